/*
 * Runs a page through the renderer into an emulator and judges the emulator's cells against the
 * page. A Dialect becomes the capabilities the renderer is built with, and the same Dialect sets
 * the emulator's encoding, palette, bold and erase behaviour, so both ends agree on the terminal
 * being imitated. Tests change the screen, call present() to send the difference through, then ask
 * mirrors() for a verdict. The bell and scroll counts run on across calls, so mirrors() judges the
 * whole session and not just the last step.
 */
#include "page_mirror.hpp"

#include <algorithm>
#include <sstream>

#include "console/cp437.hpp"
#include "console/page_palette.hpp"
#include "console/utf8.hpp"
#include "host/terminal/terminal_glyphs.hpp"
#include "host/terminal/terminal_pen.hpp"

namespace briq::testing {

namespace {

// Colours nothing the renderer sends can produce: a cell left in the terminal's own colours
// shows up as a mismatch.
constexpr Rgb kOwnForeground{1, 2, 3};
constexpr Rgb kOwnBackground{4, 5, 6};

// The PC palette number behind each ANSI colour number.
int ansiIndexOf(int pc) {
    // ANSI numbers swap the red and blue bits of the PC's, while bit 3 (bright) stays where it is:
    // PC 1 (blue) becomes 4, and PC 12 (bright red) becomes 1 + 8 = 9.
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[pc & 7] + (pc & 8);
}

std::string utf8Of(char32_t c) { return utf8::encode(c); }

std::uint32_t pagePaletteRgb(int colour) { return kPagePalette[static_cast<std::size_t>(colour)].packed(); }

}  // namespace

TerminalCapabilities Dialect::capabilities() const {
    TerminalCapabilities caps;
    caps.utf8 = utf8;
    caps.trueColour = trueColour;
    caps.term = "xterm";
    caps.backgroundErase = backgroundErase;
    caps.colours = colours;
    caps.autowrapControl = autowrapControl;
    caps.wrapWaits = wrapWaits;
    if (!utf8) {
        // A door's caller: an ANSI-BBS terminal wraps after the last column at once,
        // whatever it is told, and the emulator does so too; LF moves straight down.
        caps.autowrapControl = false;
        caps.wrapWaits = false;
        caps.lineFeedDown = true;
    }
    // Runs after the encoding's settings and touches only its own fields, so a raw CP437 dialect
    // with the bare set still has lineFeedDown.
    switch (ways) {
        case DrawingWays::ansi:
            break;
        case DrawingWays::xterm:
            caps.backspaceLeft = caps.carriageReturn = caps.lineFeedDown = true;
            break;
        case DrawingWays::bare:
            caps.relativeMoves = caps.columnAddress = caps.eraseCharacters = false;
            caps.eraseLine = false;
            break;
    }
    return caps;
}

const std::vector<Dialect>& allDialects() {
    // Fields left out of a row take the defaults in Dialect. After the drawing ways come
    // backgroundErase, colours, autowrapControl and wrapWaits, so "false, true" at a row's end
    // means that autowrap cannot be switched and the wrap waits.
    static const std::vector<Dialect> dialects{
        {"utf8_truecolour", true, true, DrawingWays::xterm},
        {"utf8_16", true, false, DrawingWays::xterm},
        {"cp437_16", false, false, DrawingWays::ansi},
        {"cp437_truecolour", false, true, DrawingWays::ansi},
        {"utf8_16_ansi", true, false, DrawingWays::ansi},
        {"cp437_16_xterm", false, false, DrawingWays::xterm},
        {"utf8_16_bare", true, false, DrawingWays::bare},
        {"cp437_16_bare", false, false, DrawingWays::bare},
        {"utf8_16_nobce", true, false, DrawingWays::xterm, false},
        {"utf8_truecolour_nobce", true, true, DrawingWays::xterm, false},
        {"utf8_16_ansi_nobce", true, false, DrawingWays::ansi, false},
        {"utf8_8", true, false, DrawingWays::xterm, true, ColourCount::eight},
        {"utf8_8_nobce", true, false, DrawingWays::ansi, false, ColourCount::eight},
        {"utf8_mono_nobce", true, false, DrawingWays::xterm, false, ColourCount::none},
        {"utf8_16_screen", true, false, DrawingWays::xterm, false, ColourCount::sixteen, false, true},
        {"utf8_16_xenl", true, false, DrawingWays::xterm, true, ColourCount::sixteen, true, true},
        {"utf8_truecolour_xenl", true, true, DrawingWays::ansi, true, ColourCount::sixteen, true, true},
        {"utf8_8_xenl_nobce", true, false, DrawingWays::bare, false, ColourCount::eight, true, true},
    };
    return dialects;
}

// Under UTF-8 the code page's glyph is expected as it is. In raw CP437 the characters listed in
// kRawLookAlikes are expected as their substitute's glyph, and 0xFF as a plain blank.
char32_t expectedGlyph(std::uint8_t character, bool utf8) {
    if (utf8) return cp437::glyph(character);
    if (character == 0xFF) return U' ';
    for (auto [from, to] : kRawLookAlikes) {
        if (from == character) return cp437::glyph(to);
    }
    return cp437::glyph(character);
}

// The members are initialised in the order the class declares them, renderer and terminal before
// dialect and size, so the initialisers read the parameters and not the members.
PageMirror::PageMirror(Dialect d, TerminalSize s)
    : renderer(d.capabilities(), s),
      terminal(s.rows, s.columns, d.utf8 ? VtermEncoding::utf8 : VtermEncoding::cp437),
      dialect(d), size(s) {
    terminal.setDefaultColours(kOwnForeground, kOwnBackground);
    // Gives the emulator's 16 colours the page's RGB values, so mirrors() can compare colours the
    // same way whether they were sent as palette numbers or as 24-bit values.
    for (int pc = 0; pc < 16; ++pc) terminal.setPaletteColour(ansiIndexOf(pc), Rgb::of(pagePaletteRgb(pc)));
    terminal.setBoldIsBright(d.boldIsBright());
    terminal.setBackgroundErase(d.backgroundErase);
}

std::string PageMirror::present() {
    // Taking the bells comes first because the count is needed twice: three pending bells are
    // passed on as 3 but raise bellsRung by 1.
    int bells = screen.takeBells();
    if (bells > 0) ++bellsRung;  // the bells of one sync sound as one
    std::string bytes = renderer.present(screen, bells);
    terminal.feed(bytes);
    return bytes;
}

std::string PageMirror::handBack() {
    std::string bytes = renderer.handBack(screen, screen.takeBells());
    terminal.feed(bytes);
    return bytes;
}

void PageMirror::resize(TerminalSize s) {
    size = s;
    terminal.resize(s.rows, s.columns);
    // Must follow the emulator's resize and come before more bytes are fed: rows the resize itself
    // pushed off are then not blamed on the renderer, and later scrolling still is.
    scrolledBefore = terminal.rowsScrolledOff();
    renderer.resize(s);
}

::testing::AssertionResult PageMirror::mirrors() const {
    std::ostringstream faults;
    int count = 0;
    auto fault = [&](int row, int column, const std::string& what) {
        // Only the first eight cell faults are spelled out, but all are counted, so a page that is
        // wrong throughout still gives a readable message with the true total.
        if (++count <= 8) faults << "\n  (" << row << ", " << column << "): " << what;
    };
    const bool boldIsBright = dialect.boldIsBright();
    const bool colours = dialect.showsColours();
    for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column) {
            VtermCell shown = terminal.cell(row, column);
            // A terminal larger than the page has cells with no counterpart in it; these are
            // checked for their character only, not their colours.
            if (row > TextScreen::kRows || column > TextScreen::kColumns) {
                if (shown.character != U' ') fault(row, column, "outside the page, not blank");
                continue;
            }
            ScreenCell cell = screen.cell(row, column);
            char32_t glyph = expectedGlyph(cell.character, dialect.utf8);
            // Without colours every cell is in the terminal's own, and nothing blinks.
            Pen pen = colours ? penOf(cell.attribute) : Pen{};
            // The width matters as well as the glyph: a character the emulator took as two cells
            // wide would push the rest of the row along.
            if (shown.character != glyph || shown.width != 1) {
                fault(row, column, "glyph " + utf8Of(shown.character) + " instead of " + utf8Of(glyph));
            }
            Rgb background = colours ? Rgb::of(pagePaletteRgb(pen.background)) : kOwnBackground;
            if (shown.background != background) {
                fault(row, column, "background " + describe(shown.background) + " instead of " +
                                       describe(background));
            }
            // Has to come after the background check, since a blank in the wrong background is a
            // visible fault.
            if (glyph == U' ') continue;  // a blank shows nothing of its foreground
            Rgb foreground = colours ? Rgb::of(pagePaletteRgb(pen.foreground)) : kOwnForeground;
            if (shown.foreground != foreground) {
                fault(row, column, "foreground " + describe(shown.foreground) + " instead of " +
                                       describe(foreground));
            }
            if (shown.blink != pen.blink) fault(row, column, "blink wrong");
            // Bold is expected only where it stands for brightness: foreground 14 must be bold in
            // cp437_16, but not in utf8_16, where bold would be a stray attribute.
            if (shown.bold != (boldIsBright && colours && pen.foreground >= 8))
                fault(row, column, "bold wrong");
            if (shown.underline || shown.reverse) fault(row, column, "underline or reverse");
        }
    }
    bool cursorShown = screen.cursorShape() != CursorShape::hidden;
    if (terminal.cursorVisible() != cursorShown) {
        // Names what the terminal does, not what the page wants.
        faults << "\n  cursor " << (cursorShown ? "hidden" : "shown");
        ++count;
    }
    if (cursorShown) {
        // A cursor beyond the terminal's edge is expected at the nearest cell inside it: page
        // column 70 on a 60-column terminal means column 60.
        int row = std::min(screen.cursorRow(), size.rows);
        int column = std::min({screen.cursorColumn(), TextScreen::kColumns, size.columns});
        if (terminal.cursorRow() != row || terminal.cursorColumn() != column) {
            faults << "\n  cursor at (" << terminal.cursorRow() << ", " << terminal.cursorColumn()
                   << ") instead of (" << row << ", " << column << ")";
            ++count;
        }
        // Every visible shape other than underline is expected as a block, and neither may blink.
        VtermCursorShape shape = screen.cursorShape() == CursorShape::underline
                                     ? VtermCursorShape::underline
                                     : VtermCursorShape::block;
        if (terminal.cursorShape() != shape || terminal.cursorBlinking()) {
            faults << "\n  cursor shape wrong";
            ++count;
        }
    }
    // Compared with the count at the last resize, so a scroll is reported even if later painting
    // has put every cell right again.
    if (terminal.rowsScrolledOff() != scrolledBefore) {
        faults << "\n  the terminal scrolled";
        ++count;
    }
    if (terminal.bells() != bellsRung) {
        faults << "\n  " << terminal.bells() << " bells instead of " << bellsRung;
        ++count;
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " faults:" << faults.str() << "\nterminal:\n"
                                         << terminal.dump();
}

}  // namespace briq::testing
