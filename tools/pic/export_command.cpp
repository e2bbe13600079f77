/*
 * Exports a picture's page as art or an image. The arguments are settled first, then the picture
 * is read and parsed, the page is rendered in memory, and the output is written last, so a failure
 * before that leaves an existing output file alone. Malformed pictures are reported here with
 * their byte offset, while failures to read or write pass to the caller as exceptions.
 */
#include "pic/export_command.hpp"

#include <optional>
#include <string>

#include "console/ascii_case.hpp"
#include "pic/art_writers.hpp"
#include "pic/command_line.hpp"
#include "pic/file_io.hpp"
#include "pic/input_error.hpp"
#include "pic/picture_file.hpp"
#include "pic/png_renderer.hpp"
#include "pic/tool_messages.hpp"

namespace briq::pic {

namespace {

enum class ExportFormat { binary, ansi, png };

// Lowercases first, so "PNG" from a file name and "png" from --format both match.
std::optional<ExportFormat> exportFormatOfWord(std::string_view word) {
    const std::string lower = ascii::lowerCase(word);
    if (lower == "bin") return ExportFormat::binary;
    if (lower == "ans") return ExportFormat::ansi;
    if (lower == "png") return ExportFormat::png;
    return std::nullopt;
}

// "page.PNG" gives png; a name without a dot or with another ending gives nothing.
std::optional<ExportFormat> exportFormatOfName(std::string_view name) {
    const auto ending = fileNameEnding(name);
    return ending ? exportFormatOfWord(*ending) : std::nullopt;
}

struct ExportRequest {
    std::string picture;
    std::string output;
    // parseArguments overwrites this default before it returns a request.
    ExportFormat format = ExportFormat::png;
};

// Lies above the letters' codes, so it cannot be mistaken for 'o'.
constexpr int kFormatOption = 256;  // long only
constexpr option kLongOptions[] = {{"format", required_argument, nullptr, kFormatOption},
                                   {nullptr, 0, nullptr, 0}};

std::optional<ExportRequest> parseArguments(std::span<const std::string_view> arguments) {
    std::optional<CommandLine> line = readCommandLine("export", arguments, "o:", kLongOptions);
    if (!line || line->operands.size() != 1) return std::nullopt;
    ExportRequest request;
    request.picture = line->operands[0];
    std::optional<ExportFormat> format;
    // Options are applied in the order given, so the last -o or --format wins.
    for (const auto& [option, value] : line->options) {
        if (option == 'o') {
            request.output = value;
        } else if (option == kFormatOption) {
            format = exportFormatOfWord(value);
            // An unknown word is refused at once instead of falling back to the output's ending.
            if (!format) return std::nullopt;
        }
    }
    // Catches both a missing -o and one with an empty value.
    if (request.output.empty()) return std::nullopt;
    if (!format) format = exportFormatOfName(request.output);
    if (!format) return std::nullopt;
    request.format = *format;
    return request;
}

WrittenArt render(const PicturePage& page, ExportFormat format) {
    switch (format) {
        case ExportFormat::binary:
            return binaryArt(page);
        case ExportFormat::ansi:
            return ansiArt(page);
        case ExportFormat::png:
            break;
    }
    // PNG leaves the switch to reach this return; the empty braces are its list of warnings.
    return {renderPng(cellsOf(page)), {}};
}

}  // namespace

int runExport(std::span<const std::string_view> arguments) {
    std::optional<ExportRequest> request = parseArguments(arguments);
    if (!request) return usageError("export", kExportUsage);

    std::vector<std::uint8_t> file = readWholeFile(request->picture);
    PictureFile picture;
    try {
        picture = readCompletePictureFile(file);
    } catch (const InputError& error) {
        complain(request->picture + ", byte " + std::to_string(error.offset()) + ": " +
                 error.what() + "; nothing written");
        return 1;
    }
    // 25 rows of 80 cells at two bytes make 4000. A picture with fewer on the page still exports
    // with status 0, after a warning.
    constexpr std::size_t kPageBytes = PicturePage::kRows * PicturePage::kColumns * 2;
    if (picture.bytesOnPage < kPageBytes) {
        complain(request->picture + ": warning: only " + std::to_string(picture.bytesOnPage) +
                 " of the page's " + std::to_string(kPageBytes) +
                 " bytes come from the picture; the rest is blank, as the form shows it");
    }
    WrittenArt art = render(picture.page, request->format);
    for (const std::string& warning : art.warnings) {
        complain(request->output + ": warning: " + warning);
    }
    writeFileAtomically(request->output, art.bytes);
    return 0;
}

}  // namespace briq::pic
