#include "form/closing_screen.hpp"

#include "console/keyboard.hpp"
#include "console/text_screen.hpp"
#include "form/upload_settings.hpp"

namespace briq {

namespace {

std::string blanks(std::size_t count) { return std::string(count, ' '); }

}  // namespace

std::string instructionLine(int line, const UploadSettings& settings) {
    switch (line) {
        case 1:
            return blanks(16) + "now upload this to " + settings.boardName + " " +
                   settings.boardNumber;
        case 2:
            return blanks(28) + "logon as:" + settings.logonName;
        case 3:
            return blanks(28) + "password:" + settings.password;
        case 4:
            return blanks(30) + "DoB:00/00/00  ";
        default:
            // Reached for 5, and also for a number outside 1 to 5.
            return blanks(24) + "Phone Number: 000.000.0000";
    }
}

void showClosingScreen(TextScreen& screen, Keyboard& keyboard, const UploadSettings& settings) {
    for (int line = 1; line <= 5; ++line) screen.printLine(instructionLine(line, settings));
    // Any key ends the wait, one typed ahead included: the queue is not emptied first.
    while (keyboard.pollKey().empty()) {
    }
    // Comes after the wait, so the instructions stay readable until then.
    screen.clear();
    screen.printLine("Coded by: sKELDRA.BRiQ");
}

}  // namespace briq
