#pragma once
// Where the form's printed text goes: onto the page, or to the transcript while standard
// output is redirected; the page is then left as it is. The rule of printing that holds for
// both (a text that does not fit the rest of the line starts on a new one, unless the line
// is still empty) is kept here, by the column of wherever the text goes.

#include <cstdint>
#include <string_view>

namespace briq {

class TextScreen;
class Transcript;

class ConsoleOutput {
public:
    // Without a transcript, everything goes onto the page.
    ConsoleOutput(TextScreen& page, Transcript* transcript) : page_(page), transcript_(transcript) {}

    void printText(std::string_view text);
    void printLine(std::string_view text);
    // One printed byte, without the fit check: on the page the controls act.
    void putChar(std::uint8_t byte);
    void lineEnd();
    // Plain console text, as reports and the end-of-run pause write it; '\n' is a line end.
    void writePlain(std::string_view text);

private:
    TextScreen& page_;
    Transcript* transcript_;
};

}  // namespace briq
