#pragma once
// The page a run should show, built by hand from the picture file and the form's texts, and
// the check that the terminal emulator shows exactly that: every visible cell's glyph and
// colours, the cursor's place and shape.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/vterm_screen.hpp"

namespace briq::testing {

// Attributes the form writes with.
inline constexpr std::uint8_t kGrey = 0x07;   // 7 on 0
inline constexpr std::uint8_t kWhite = 0x0F;  // 15 on 0

// terminalsOwn: shown, in whatever shape the terminal had before the run.
enum class CursorLook { hidden, underline, block, terminalsOwn };

struct PageCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = kGrey;
};

class ExpectedPage {
public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    // A cleared page in 7 on 0.
    ExpectedPage() = default;
    // A cleared page with the body of a picture file stored from its target place.
    static ExpectedPage withPicture(const std::string& pictureFile);

    PageCell& at(int row, int column);
    const PageCell& at(int row, int column) const;

    void clear(std::uint8_t attribute);
    // Cells from (row, column) on, continuing at column 1 of the next row after column 80.
    void write(int row, int column, std::string_view text, std::uint8_t attribute);
    // Plain console text: the characters change, every cell keeps its colours.
    void writeKeepingColours(int row, int column, std::string_view text);
    // A line end below row 24: rows 2-24 move up, row 24 is blanked, row 25 stays.
    void scrollUp(std::uint8_t attribute);

    void cursorAt(int row, int column, CursorLook look);
    void hideCursor() { cursor_ = CursorLook::hidden; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    CursorLook cursor() const { return cursor_; }

private:
    std::array<PageCell, kRows * kColumns> cells_{};
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    CursorLook cursor_ = CursorLook::hidden;
};

// Sets the emulator's indexed colours to the PC palette and its own colours to ones the
// program never sends, so that a cell left in the terminal's colours shows as a fault.
// Call before the first output is fed in: under raw CP437 bold means bright.
void usePcPalette(VtermScreen& terminal, VtermEncoding encoding);

// Every cell the terminal has room for shows the page; a blank only its background. The
// cursor is shown exactly when the page has it shown, then in its place and shape.
::testing::AssertionResult showsPage(const VtermScreen& terminal, const ExpectedPage& page,
                                     VtermEncoding encoding);

}  // namespace briq::testing
