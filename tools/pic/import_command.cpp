#include "pic/import_command.hpp"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "pic/ansi_reader.hpp"
#include "pic/file_io.hpp"
#include "pic/input_error.hpp"
#include "pic/sauce.hpp"
#include "pic/tool_messages.hpp"

namespace briq::pic {

namespace {

struct ImportRequest {
    std::string art;
    std::string picture = "briq-req.dat";
    bool verbose = false;
};

std::optional<ImportRequest> parseArguments(std::span<const std::string_view> arguments) {
    ImportRequest request;
    bool haveArt = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "-o" && i + 1 < arguments.size()) {
            request.picture = arguments[++i];
        } else if (argument == "-v") {
            request.verbose = true;
        } else if (!argument.starts_with("-") && !haveArt) {
            request.art = argument;
            haveArt = true;
        } else {
            return std::nullopt;
        }
    }
    if (!haveArt) return std::nullopt;
    return request;
}

bool isCharacterArt(const SauceRecord& sauce) {
    constexpr std::uint8_t kAnsiMation = 2;
    return sauce.dataType == SauceRecord::kCharacterData && sauce.fileType <= kAnsiMation;
}

AnsiOptions optionsFor(const std::optional<SauceRecord>& sauce, std::vector<std::string>& notes) {
    AnsiOptions options;
    if (!sauce) return options;
    if (!isCharacterArt(*sauce)) {
        notes.push_back("the SAUCE record says data type " + std::to_string(sauce->dataType) +
                        ", file type " + std::to_string(sauce->fileType) +
                        ", not ANSI art; reading it as ANSI all the same");
        return options;
    }
    options.iceColours = sauce->iceColours();
    options.width = std::max<int>(options.width, sauce->tInfo1);
    return options;
}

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

    std::vector<std::uint8_t> file = readWholeFile(request->art);
    std::vector<std::string> warnings;
    ImportedArt imported;
    std::optional<SauceRecord> sauce;
    try {
        SplitArt split = splitSauce(file);
        sauce = split.sauce;
        AnsiOptions options = optionsFor(sauce, warnings);
        imported = readAnsi(split.art, options);
    } catch (const InputError& error) {
        complain(request->art + ", byte " + std::to_string(error.offset()) + ": " + error.what() +
                 "; nothing written");
        return 1;
    }
    warnings.insert(warnings.end(), imported.warnings.begin(), imported.warnings.end());
    for (const std::string& warning : warnings) complain(request->art + ": warning: " + warning);

    std::vector<std::uint8_t> picture = pictureFileBytes(imported.page);
    writeFileAtomically(request->picture, picture);
    if (request->verbose) {
        tellSauce(sauce);
        std::cout << "wrote " << request->picture << " (" << picture.size() << " bytes)\n";
    }
    return 0;
}

}  // namespace briq::pic
