#pragma once
// What a terminal shows, as the benchmarks compare it: every cell's glyph and colours, the
// cursor and the modes that cost bytes to change. Filled from the page model or read back
// from an emulator, so a bound can be computed for either.

#include <array>
#include <cstdint>
#include <optional>

#include "console/text_screen.hpp"

namespace briq::bench {

inline constexpr char32_t kUnknownGlyph = 0;  // a cell whose content nobody knows
inline constexpr int kOwnColour = -1;          // the terminal's default colour

struct TermCell {
    char32_t glyph = kUnknownGlyph;  // U+0020 for every blank
    int foreground = kOwnColour;     // 0-15, PC palette order
    int background = kOwnColour;     // 0-7
    bool blink = false;
    bool blank() const { return glyph == U' '; }
};

// -1 in these fields means "not known" (a terminal just taken over).
struct TermModes {
    int cursorVisible = -1;  // 0 hidden, 1 shown
    int cursorShape = -1;    // 0 the terminal's own, 1 underline, 2 block
    int autowrap = -1;       // 0 off, 1 on
};

struct TermPicture {
    static constexpr int kRows = TextScreen::kRows;
    static constexpr int kColumns = TextScreen::kColumns;
    std::array<TermCell, kRows * kColumns> cells{};
    int cursorRow = 1;     // where the cursor is shown, when it is
    int cursorColumn = 1;
    TermModes modes;
    bool coloursReset = false;  // the pen must end as the terminal's own (a hand-back)
    // The change to this picture is the form's painting, not the echo of typing: the cursor
    // is off while the cells are written, whatever it shows before and after.
    bool paintedWithCursorHidden = false;

    TermCell& at(int row, int column) {
        return cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
    }
    const TermCell& at(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
    }
};

// The page as a terminal should show it: CP437 glyphs, attribute bits as colours and blink.
// The cursor is shown where the page shows it; the terminal's autowrap is off, as it must be
// while the page is on it.
TermPicture pictureOfPage(const TextScreen& screen);

}  // namespace briq::bench
