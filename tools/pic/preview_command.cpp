/*
 * Carries out the preview command: parses the arguments, picks the answers, checks the picture,
 * runs the form without a terminal and renders the two screens it caught as one image. Both inputs
 * are checked before the form runs, and the image is written last, so a return of 1 means that
 * nothing was written.
 */
#include "pic/preview_command.hpp"

#include <optional>
#include <string>

#include "pic/command_line.hpp"
#include "pic/file_io.hpp"
#include "pic/input_error.hpp"
#include "pic/picture_file.hpp"
#include "pic/png_renderer.hpp"
#include "pic/preview_answers.hpp"
#include "pic/preview_host.hpp"
#include "pic/tool_messages.hpp"

namespace briq::pic {

namespace {

struct PreviewRequest {
    std::string picture;
    std::string image;
    std::optional<std::string> answers;
};

// Above any character code, so it cannot be mistaken for the letter of a short option.
constexpr int kAnswersOption = 256;  // long only
constexpr option kLongOptions[] = {{"answers", required_argument, nullptr, kAnswersOption},
                                   {nullptr, 0, nullptr, 0}};

std::optional<PreviewRequest> parseArguments(std::span<const std::string_view> arguments) {
    std::optional<CommandLine> line = readCommandLine("preview", arguments, "o:", kLongOptions);
    if (!line || line->operands.size() != 1) return std::nullopt;
    PreviewRequest request;
    request.picture = line->operands[0];
    for (const auto& [option, value] : line->options) {
        if (option == 'o') request.image = value;
        else if (option == kAnswersOption) request.answers = value;
    }
    // A missing -o and an empty name end alike, in the usage message; of repeated options the loop
    // keeps the last value.
    if (request.image.empty()) return std::nullopt;
    return request;
}

// Adds 25 whole rows, as renderPng needs complete rows of 80.
void appendScreen(std::vector<PictureCell>& cells, const TextScreen& screen) {
    PicturePage page = pageFromBytes(screen.page());
    std::vector<PictureCell> rows = cellsOf(page);
    cells.insert(cells.end(), rows.begin(), rows.end());
}

// A thin dark grey rule between the two screens.
void appendRule(std::vector<PictureCell>& cells) {
    constexpr PictureCell kRule{0xC4, 0x08};
    cells.insert(cells.end(), PicturePage::kColumns, kRule);
}

}  // namespace

int runPreview(std::span<const std::string_view> arguments) {
    std::optional<PreviewRequest> request = parseArguments(arguments);
    if (!request) return usageError("preview", kPreviewUsage);

    std::vector<std::string> answers = sampleAnswers();
    if (request->answers) {
        AnswersRead read = readAnswers(readWholeFile(*request->answers));
        if (read.error) {
            complain(*request->answers + ", byte " + std::to_string(read.errorOffset) + ", " +
                     *read.error + "; nothing written");
            return 1;
        }
        answers = read.answers;
    }
    std::vector<std::uint8_t> file = readWholeFile(request->picture);
    // Only the check matters here, since the form gets the raw bytes; a cut body would make it
    // report the picture missing and end.
    try {
        (void)readCompletePictureFile(file);
    } catch (const InputError& error) {
        complain(request->picture + ", byte " + std::to_string(error.offset()) + ": " +
                 error.what() + "; nothing written");
        return 1;
    }

    PreviewScreens screens = runFormHeadless(file, answers);
    // Each screen is set only when the run gets that far: the first before any key is taken, the
    // last just before the final Enter.
    if (!screens.firstQuestion || !screens.lastAnswer) {
        complain(request->picture + ": the form ended before the last answer; nothing written");
        return 1;
    }
    std::vector<PictureCell> cells;
    appendScreen(cells, *screens.firstQuestion);
    appendRule(cells);
    appendScreen(cells, *screens.lastAnswer);
    // The cells make 25 + 1 + 25 = 51 rows, 816 pixels high. Rendering finishes before
    // writeFileAtomically starts, so a library failure writes nothing.
    writeFileAtomically(request->image, renderPng(cells));
    return 0;
}

}  // namespace briq::pic
