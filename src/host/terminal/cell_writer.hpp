#pragma once
// The single steps of a paint as bytes appended to `out`: a cursor move, a colour change, a
// glyph, the bottom-right cell, an erase. Each keeps the sent state in step with what it
// wrote, so that the next step starts from what the terminal now shows.

#include <cstddef>
#include <optional>
#include <string>

#include "host/terminal/paint_view.hpp"

namespace briq {

class CellWriter {
public:
    CellWriter(SentTerminal& sent, std::string& out, const PaintView& view,
               const PaintSetting& setting)
        : sent_(sent), out_(out), view_(view), setting_(setting) {}

    // The cursor to `to` by the shortest way: a move, or writing correct cells again; none
    // for a glyph (`forGlyph`) where the last one's wrap puts it.
    void moveTo(CursorPlace to, bool forGlyph = false);
    void changePen(const PenWish& wish);
    // The cell's glyph at its place, in a pen that fulfils `wish`.
    void putGlyph(int row, int column, const PenWish& wish);
    // The bottom-right cell, by a way that scrolls no terminal; left as it is where the
    // terminal has none.
    void putCorner(int row, int column);
    // A changed cell as it looks: the corner by its own way, any other as its glyph.
    void paintCell(int row, int column);
    // Blanks from `column` to `last` by ECH, or to the row's end by EL, in the background of
    // the cell at `column`.
    void erase(int row, int column, int last, bool toRowEnd);

    // What moving to `to` (for a glyph, or else), or changing the pen to `wish`, would cost.
    std::size_t moveCost(CursorPlace to, bool forGlyph = false) const;
    std::size_t penCost(const PenWish& wish) const;

private:
    std::optional<std::string> rewriteUpTo(CursorPlace to) const;

    SentTerminal& sent_;
    std::string& out_;
    const PaintView& view_;
    const PaintSetting& setting_;
};

}  // namespace briq
