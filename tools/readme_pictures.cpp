// The README's pictures of what a caller sees: the first question and the closing screen,
// each the shipped picture with the form run over it headless on the sample answers, as the
// picture tool's preview runs it, and rendered by the tool's PNG renderer. The closing screen
// has the sample settings that make run gives the form.
// Usage: briq_readme_pictures PICTURE SETTINGS FIRST_QUESTION.png CLOSING_SCREEN.png

#include <exception>
#include <optional>
#include <string>

#include "console/text_screen.hpp"
#include "form/upload_settings.hpp"
#include "pic/file_io.hpp"
#include "pic/picture_page.hpp"
#include "pic/png_renderer.hpp"
#include "pic/preview_answers.hpp"
#include "pic/preview_host.hpp"
#include "pic/tool_messages.hpp"

namespace {

using namespace briq::pic;

void writeScreen(const std::string& image, const briq::TextScreen& screen) {
    writeFileAtomically(image, renderPng(cellsOf(pageFromBytes(screen.page()))));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        complain("usage: briq_readme_pictures PICTURE SETTINGS FIRST_QUESTION.png CLOSING_SCREEN.png");
        return 2;
    }
    try {
        const std::vector<std::uint8_t> picture = readWholeFile(argv[1]);
        const std::vector<std::uint8_t> settingsFile = readWholeFile(argv[2]);
        const briq::UploadSettingsResult settings = briq::parseUploadSettings(
            std::string(settingsFile.begin(), settingsFile.end()), argv[2]);
        if (!settings.ok()) {
            complain(settings.error);
            return 1;
        }
        const PreviewScreens screens = runFormHeadless(picture, sampleAnswers());
        const std::optional<briq::TextScreen> closing =
            closingScreenHeadless(picture, sampleAnswers(), settings.settings);
        if (!screens.firstQuestion || !closing) {
            complain(std::string(argv[1]) + ": the form ended before the closing screen");
            return 1;
        }
        writeScreen(argv[3], *screens.firstQuestion);
        writeScreen(argv[4], *closing);
        return 0;
    } catch (const std::exception& error) {
        complain(error.what());
        return 1;
    }
}
