#pragma once
// The one 80 x 25 text page of the run: cells in the colour-text byte layout, the current
// colour, the cursor and its shape, and what each printed byte does there. Everything the
// form shows goes through here; the display only mirrors it. The page writes no transcript:
// its printing calls hand the text to a ConsoleOutput, which sends it onto the page or, while
// standard output is redirected, to the transcript there.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/console_output.hpp"
#include "console/transcript.hpp"

namespace briq {

class ConsoleStream;

enum class CursorShape : std::uint8_t { hidden, underline, halfBlock };

struct ScreenCell {
    std::uint8_t character = 32;
    std::uint8_t attribute = 7;
    friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

class TextScreen {
public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;
    static constexpr int kScrollRows = 24;  // rows 1-24 scroll, row 25 never does
    static constexpr int kPageBytes = kRows * kColumns * 2;

    struct Streams {
        bool outputRedirected = false;  // standard output was not the console at start
        bool inputRedirected = false;   // standard input was not the console at start
        ConsoleStream* output = nullptr;  // standard output: the transcript, while it is redirected
    };

    TextScreen() = default;
    explicit TextScreen(Streams streams);

    // --- what the form uses -------------------------------------------------------------
    void clear();
    // Either argument may be omitted. Raises failure 5 and changes nothing when out of range.
    void setColour(std::optional<int> foreground, std::optional<int> background);
    void locate(std::optional<int> row, std::optional<int> column);
    void storeBytes(std::uint16_t offset, std::span<const std::uint8_t> bytes);
    // Printing, through output(): onto the page, or to the transcript while standard output
    // is redirected. Printed text starts on a new line when it does not fit the rest of this
    // one; its bytes 7, 9-13 and 28-31 act as controls, every other byte is a glyph.
    void printText(std::string_view text) { output().printText(text); }
    void printLine(std::string_view text) { output().printLine(text); }
    void lineEnd() { output().lineEnd(); }
    // Plain console text, as reports and the end-of-run pause write it: no fit check, no
    // controls but '\n' (a line end), each cell's colours kept.
    void writePlain(std::string_view text) { output().writePlain(text); }

    // --- what the line editor writes: on the page, wherever printed text goes ------------
    // A typed byte's echo: its glyph, whatever its value.
    void putGlyph(std::uint8_t byte);
    // One control: 7 the bell, 8 back and blank, 9 tab, 10 and 13 a line end, 11 home, 12
    // clear, 28-31 cursor right, left, up, down.
    void putControl(std::uint8_t code);
    void setCursorShape(CursorShape shape);
    void toggleKeyLine();
    // Set by the keyboard once an answer's cursor has been shown, until the answer ends:
    // the display then keeps the terminal's cursor on while the echo changes the page. Any
    // other change is painted with it off, so it is never seen racing through the page.
    void setAnswerTyped(bool typed) { answerTyped_ = typed; }

    // Where printed text goes: this page, or the transcript while output is redirected.
    ConsoleOutput output() { return ConsoleOutput(*this, transcript_ ? &*transcript_ : nullptr); }

    // A function-key line still shown on row 25 is blanked; every other cell stays. The run
    // does this as it ends.
    void switchOffKeyLine();

    // --- what the display and the keyboard read ------------------------------------------
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    std::uint8_t attribute() const { return attribute_; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    CursorShape cursorShape() const { return cursorShape_; }
    bool answerTyped() const { return answerTyped_; }
    bool keyLineShown() const { return keyLineShown_; }
    bool outputRedirected() const { return streams_.outputRedirected; }
    bool inputRedirected() const { return streams_.inputRedirected; }
    // True once the first screen operation other than storeBytes has run; until then the
    // display is left as it was found.
    bool inUse() const { return inUse_; }

    ScreenCell cell(int row, int column) const;
    std::span<const std::uint8_t, kPageBytes> page() const { return page_; }

    // Changes whenever a byte of the row (1-25) is written, so a display that noted it can
    // tell the rows it must look at again without comparing their bytes. Stamps come from
    // one counter for every screen: two rows with the same stamp hold the same bytes.
    std::uint64_t rowStamp(int row) const { return rowStamps_[static_cast<std::size_t>(row - 1)]; }

    // Bells rung since the display last took them.
    int takeBells();

private:
    // The page alone, as the console output writes on it.
    friend class ConsoleOutput;
    // The page is in use from now on; the first time, the cursor is hidden. Every screen
    // operation but storeBytes does this.
    void markInUse();
    // A printed byte: 7, 9-13 and 28-31 act as controls, every other byte is a glyph.
    void putPrinted(std::uint8_t byte);
    void lineEndOnPage();
    // Each character into the next cell keeping that cell's colours; '\n' is a line end.
    void writePlainOnPage(std::string_view text);

    void setCell(int row, int column, std::uint8_t character, std::uint8_t attribute);
    void blankRow(int row);
    void scrollUp();
    void pageLineEnd();
    void showKeyLine();
    void stamp(int row);
    static std::array<std::uint64_t, kRows> freshStamps();

    Streams streams_{};
    std::optional<Transcript> transcript_;  // while standard output is redirected
    std::array<std::uint8_t, kPageBytes> page_ = blankPage();
    std::array<std::uint64_t, kRows> rowStamps_ = freshStamps();
    int cursorRow_ = 1;
    int cursorColumn_ = 1;  // 81: just past column 80, until the next character or line end
    int foreground_ = 7;
    int background_ = 0;
    std::uint8_t attribute_ = 7;
    CursorShape cursorShape_ = CursorShape::underline;
    bool keyLineShown_ = false;
    bool answerTyped_ = false;
    bool inUse_ = false;
    int bells_ = 0;

    static std::array<std::uint8_t, kPageBytes> blankPage();
};

}  // namespace briq
