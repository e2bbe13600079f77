/*
 * Reads the emulator's screen back cell by cell into a terminal picture, so that it can be
 * compared with one made from the page. Colours arrive as an index, an RGB value or the default,
 * and are brought to PC palette numbers before the bold rule is applied.
 */
#include "vterm_picture.hpp"

#include <algorithm>

#include "console/page_palette.hpp"

namespace briq::bench {

namespace {

// ANSI order (red first) to PC palette order (blue first).
constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// ANSI 1 becomes 4 and ANSI 9 becomes 12. Other indexes are matched by exact RGB against the page
// palette, and a colour found nowhere there counts as the terminal's own.
int paletteOf(int index, const testing::Rgb& rgb, bool isDefault) {
    if (isDefault) return kOwnColour;
    if (index >= 0 && index < 8) return kPcOfAnsi[index];
    if (index >= 8 && index < 16) return kPcOfAnsi[index - 8] + 8;
    for (int c = 0; c < 16; ++c)
        if (testing::Rgb::of(kPagePalette[static_cast<std::size_t>(c)].packed()) == rgb) return c;
    return kOwnColour;
}

}  // namespace

TermPicture pictureOfTerminal(const testing::VtermScreen& terminal, bool boldIsBright) {
    TermPicture picture;
    for (int row = 1; row <= TermPicture::kRows; ++row) {
        for (int column = 1; column <= TermPicture::kColumns; ++column) {
            testing::VtermCell cell = terminal.cell(row, column);
            TermCell& out = picture.at(row, column);
            out.glyph = cell.character == 0 ? U' ' : cell.character;
            out.foreground = paletteOf(cell.foregroundIndex, cell.foreground, cell.defaultForeground);
            // Works on PC numbers, so bold ANSI red goes 1, 4, 12; the default colour, -1, is left
            // alone.
            if (boldIsBright && cell.bold && out.foreground >= 0 && out.foreground < 8) out.foreground += 8;
            out.background = paletteOf(cell.backgroundIndex, cell.background, cell.defaultBackground);
            out.blink = cell.blink;
        }
    }
    picture.modes.cursorVisible = terminal.cursorVisible() ? 1 : 0;
    switch (terminal.cursorShape()) {
        case testing::VtermCursorShape::underline: picture.modes.cursorShape = 1; break;
        case testing::VtermCursorShape::block:
            picture.modes.cursorShape = terminal.cursorBlinking() ? 0 : 2;  // blinking block: its own
            break;
        case testing::VtermCursorShape::barLeft: picture.modes.cursorShape = 3; break;
    }
    picture.modes.autowrap = terminal.autowrap() ? 1 : 0;
    // Keeps the position within the 1-based range that at() accepts.
    picture.cursorRow = std::clamp(terminal.cursorRow(), 1, TermPicture::kRows);
    picture.cursorColumn = std::clamp(terminal.cursorColumn(), 1, TermPicture::kColumns);
    return picture;
}

}  // namespace briq::bench
