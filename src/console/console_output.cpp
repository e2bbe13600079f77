/*
 * Sends printed text to the transcript if there is one, otherwise to the page. printText makes the
 * fit check once for the whole text, then hands its bytes to putChar.
 */
#include "console/console_output.hpp"

#include "console/text_screen.hpp"
#include "console/transcript.hpp"

namespace briq {

void ConsoleOutput::printText(std::string_view text) {
    page_.markInUse();  // printing counts as using the screen, wherever the text goes
    const int column = transcript_ ? transcript_->column() : page_.cursorColumn();
    // The room left is 81 - column: at column 78 three bytes still fit, and four start a new line.
    if (static_cast<int>(text.size()) > 81 - column && column != 1) lineEnd();
    for (char byte : text) putChar(static_cast<std::uint8_t>(byte));
}

void ConsoleOutput::printLine(std::string_view text) {
    printText(text);
    lineEnd();
}

void ConsoleOutput::putChar(std::uint8_t byte) {
    if (transcript_)
        transcript_->put(byte);
    else
        page_.putPrinted(byte);
}

void ConsoleOutput::lineEnd() {
    if (transcript_)
        transcript_->lineEnd();
    else
        page_.lineEndOnPage();
}

void ConsoleOutput::writePlain(std::string_view text) {
    if (transcript_)
        transcript_->write(text);
    else
        page_.writePlainOnPage(text);
}

}  // namespace briq
