#pragma once
// Paints rows of the page where the terminal shows something else, as bytes appended to
// `out`, keeping the sent state in step with every byte. Within a row: only the cells that
// look different, colour changes only where the colour changes, the shortest cursor moves
// (writing cells again where that is shorter), and each run of blanks written, erased (ECH)
// or erased to the row end (EL), whichever costs least with what follows; erases only where
// they give the blanks' background. The bottom-right cell is never written in a way that
// scrolls the terminal.
//
// The parts: PaintView (what still differs), CellWriter (one step as bytes), paintBlankRun
// (the cheapest way over a run of blanks); this file walks the rows.

#include <string>
#include <string_view>

#include "host/terminal/page_looks.hpp"
#include "host/terminal/paint_setting.hpp"
#include "host/terminal/sent_terminal.hpp"

namespace briq {

inline constexpr std::string_view kEraseScreen = "\x1b[2J";  // in the pen's background

class RowPainter {
public:
    RowPainter(SentTerminal& sent, std::string& out, const PageLooks& looks,
               PaintSetting setting)
        : sent_(sent), out_(out), looks_(looks), setting_(setting) {}

    // The whole terminal erased in the background most of the page's blanks have (on a
    // terminal without background erase, in its own, and only where something lies beyond
    // the page to be erased); what it showed is unknown afterwards, and so is the cursor.
    void eraseAll();
    // The cells `spans` holds, where they differ from what was sent. Every other cell must
    // show already what the looks say (it did not change since it was painted).
    void paintRows(const RowSpans& spans = wholeRows());
    // The cursor to `to` by the shortest way.
    void moveTo(CursorPlace to);

private:
    SentTerminal& sent_;
    std::string& out_;
    const PageLooks& looks_;
    PaintSetting setting_;
};

}  // namespace briq
