/*
 * Converts an art file into a picture file. The format is settled from the option or the name, the
 * art is decoded in memory, its warnings are told, and the picture is written last, so malformed
 * art leaves an existing picture alone. The decoder returns malformed input as a field, whereas
 * failures to read or write travel to the caller as exceptions.
 */
#include "pic/import_command.hpp"

#include <iostream>
#include <optional>
#include <string>

#include "pic/art_import.hpp"
#include "pic/command_line.hpp"
#include "pic/file_io.hpp"
#include "pic/tool_messages.hpp"

namespace briq::pic {

namespace {

struct ImportRequest {
    std::string art;
    std::string picture = "briq-req.dat";
    // Empty when --format was not given; runImport then goes by the name.
    std::optional<ArtFormat> format;
    bool verbose = false;
};

constexpr int kFormatOption = 256;  // long only
constexpr option kLongOptions[] = {{"format", required_argument, nullptr, kFormatOption},
                                   {nullptr, 0, nullptr, 0}};

std::optional<ImportRequest> parseArguments(std::span<const std::string_view> arguments) {
    std::optional<CommandLine> line = readCommandLine("import", arguments, "o:v", kLongOptions);
    if (!line || line->operands.size() != 1) return std::nullopt;
    ImportRequest request;
    request.art = line->operands[0];
    for (const auto& [option, value] : line->options) {
        if (option == 'o') {
            request.picture = value;
        } else if (option == 'v') {
            request.verbose = true;
        } else if (option == kFormatOption) {
            request.format = formatOfWord(value);
            // A word that names no format ends in the usage message, even if the file's ending is
            // a known one.
            if (!request.format) return std::nullopt;
        }
    }
    return request;
}

// The record's texts are CP437 and are converted to UTF-8 for output. The size is what the record
// claims, not what was measured in the art.
void tellSauce(const std::optional<SauceRecord>& sauce) {
    if (!sauce) {
        std::cout << "no SAUCE record\n";
        return;
    }
    std::cout << "title:   " << utf8FromCp437(sauce->title) << "\n"
              << "author:  " << utf8FromCp437(sauce->author) << "\n"
              << "group:   " << utf8FromCp437(sauce->group) << "\n"
              << "date:    " << utf8FromCp437(sauce->date) << "\n"
              << "size:    " << sauce->tInfo1 << " x " << sauce->tInfo2 << "\n"
              << "colours: " << (sauce->iceColours() ? "iCE" : "blink") << "\n";
    for (const std::string& line : sauce->comments) {
        std::cout << "comment: " << utf8FromCp437(line) << "\n";
    }
}

}  // namespace

int runImport(std::span<const std::string_view> arguments) {
    std::optional<ImportRequest> request = parseArguments(arguments);
    if (!request) return usageError("import", kImportUsage);
    // Without a known ending the art is taken for ANSI, the commonest kind.
    const ArtFormat format =
        request->format.value_or(formatOfName(request->art).value_or(ArtFormat::ansi));

    std::vector<std::uint8_t> file = readWholeFile(request->art);
    ArtImport imported = importArt(file, format);
    // Must come before the page is used: it is blank on an error, and going on would replace the
    // picture with an empty page.
    if (imported.error) {
        complain(request->art + ", byte " + std::to_string(imported.error->offset) + ": " +
                 imported.error->message + "; nothing written");
        return 1;
    }
    // Warnings do not stop the import; the status stays 0.
    for (const std::string& warning : imported.warnings) {
        complain(request->art + ": warning: " + warning);
    }

    std::vector<std::uint8_t> picture = pictureFileBytes(imported.page);
    writeFileAtomically(request->picture, picture);
    // Comes after the write, so "wrote" is printed only once the file is in place.
    if (request->verbose) {
        tellSauce(imported.sauce);
        std::cout << "wrote " << request->picture << " (" << picture.size() << " bytes)\n";
    }
    return 0;
}

}  // namespace briq::pic
