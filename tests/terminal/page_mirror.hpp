#pragma once
// A TextScreen, the renderer and a real emulator wired together: what the renderer sends is
// fed into the emulator, whose cells must then look exactly like the page.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/text_screen.hpp"
#include "host/terminal/terminal_capabilities.hpp"
#include "host/terminal/terminal_renderer.hpp"
#include "support/vterm_screen.hpp"

namespace briq::testing {

// The ways of drawing a terminal may have, as its terminfo entry tells them.
enum class DrawingWays {
    ansi,   // the set sent when there is no entry: no BS, CR or LF moves
    xterm,  // everything, BS, CR and LF included
    bare,   // cursor addressing and the blank insert the last cell needs: no relative moves,
            // no column address, no erases
};

struct Dialect {
    const char* name;
    bool utf8;
    bool trueColour;
    DrawingWays ways = DrawingWays::ansi;
    bool backgroundErase = true;  // off: the emulator erases to its own background
    ColourCount colours = ColourCount::sixteen;
    // Off: autowrap cannot be switched (GNU screen's and tmux's entries), so the page is
    // painted with the terminal's wrap, which waits for the next glyph as the emulator's does.
    bool autowrapControl = true;
    bool wrapWaits = false;  // xenl: autowrap is left on and the page painted with the wrap
    TerminalCapabilities capabilities() const;
    bool boldIsBright() const {
        return !trueColour && (!utf8 || colours == ColourCount::eight);
    }
    bool showsColours() const { return trueColour || colours != ColourCount::none; }
};

// Keeps test names readable instead of a byte dump of the struct.
inline void PrintTo(const Dialect& dialect, std::ostream* out) { *out << dialect.name; }

// UTF-8 or raw CP437, 24-bit or 16 colours, each with the ways its terminals have, and the
// bare set in both encodings; under UTF-8 also terminals without background erase, with 8
// colours and without colours.
const std::vector<Dialect>& allDialects();

class PageMirror {
public:
    explicit PageMirror(Dialect dialect, TerminalSize size = {});

    // Presents the page; returns the bytes sent.
    std::string present();
    std::string handBack();
    void resize(TerminalSize size);

    // Every visible cell shows the page's glyph in its colours (a blank only its background),
    // the cursor is where the page has it, and outside the page the terminal is blank.
    ::testing::AssertionResult mirrors() const;

    TextScreen screen;
    TerminalRenderer renderer;
    VtermScreen terminal;
    Dialect dialect;
    TerminalSize size;
    int bellsRung = 0;
    int scrolledBefore = 0;  // what the emulator itself scrolled while being resized
};

// The glyph the terminal must show for a page character.
char32_t expectedGlyph(std::uint8_t character, bool utf8);

}  // namespace briq::testing
