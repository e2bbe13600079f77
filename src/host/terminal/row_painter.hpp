#pragma once
// Paints rows of the page where the terminal shows something else, as bytes appended to
// `out`, keeping the sent state in step with every byte. Within a row: only the cells that
// look different, colour changes only where the colour changes, the shortest cursor moves
// (writing cells again where that is shorter), and each run of blanks written, erased (ECH)
// or erased to the row end (EL), whichever costs least with what follows. The bottom-right
// cell is never written in place, so no terminal scrolls.

#include <optional>
#include <string>
#include <string_view>

#include "host/terminal/page_looks.hpp"
#include "host/terminal/sent_terminal.hpp"
#include "host/terminal/terminal_capabilities.hpp"
#include "host/terminal/terminal_moves.hpp"
#include "host/terminal/terminal_pen.hpp"

namespace briq {

inline constexpr std::string_view kEraseScreen = "\x1b[2J";  // in the pen's background

// The ways of drawing a paint may use on a terminal of a size.
struct PaintSetting {
    TerminalSize size;
    bool utf8;
    // Autowrap is off, so a glyph in the last column leaves the cursor there; otherwise (a
    // BBS terminal wraps whatever it is told) the cursor is unknown after it.
    bool cursorStaysInLastColumn;
    PenDialect dialect;
    MoveWays moves;
    bool eraseCharacters;  // ECH
    bool eraseLine;        // EL
    bool insertCharacter;  // ICH, for the bottom-right cell
    // Where the cursor must stand after the paint, if anywhere: the last blanks of a paint
    // are erased or written, whichever leaves the shorter way there.
    std::optional<CursorPlace> finalCursor;
};

PaintSetting paintSettingFor(const TerminalCapabilities& capabilities, TerminalSize size);

class RowPainter {
public:
    RowPainter(SentTerminal& sent, std::string& out, const PageLooks& looks,
               PaintSetting setting)
        : sent_(sent), out_(out), looks_(looks), setting_(setting) {}

    // The whole terminal erased in the background most of the page's blanks have; the
    // cursor is unknown afterwards.
    void eraseAll();
    // The cells `spans` holds, where they differ from what was sent. Every other cell must
    // show already what the looks say (it did not change since it was painted).
    void paintRows(const RowSpans& spans = wholeRows());
    // The cursor to `to` by the shortest way.
    void moveTo(CursorPlace to);

private:
    class Work;  // one paint's steps and choices

    SentTerminal& sent_;
    std::string& out_;
    const PageLooks& looks_;
    PaintSetting setting_;
};

}  // namespace briq
