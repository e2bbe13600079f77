#pragma once
// What a paint still has to change: the cells whose looks differ from what was sent, within
// the rows' changed spans and the terminal's size, and what each of them needs of the pen.
// It only reads; the cell writer changes the sent state as it writes.

#include <algorithm>
#include <optional>

#include "host/terminal/page_looks.hpp"
#include "host/terminal/paint_setting.hpp"
#include "host/terminal/sent_terminal.hpp"

namespace briq {

class PaintView {
public:
    PaintView(const SentTerminal& sent, const PageLooks& looks, TerminalSize size,
              const RowSpans& spans)
        : sent_(sent), looks_(looks), size_(size),
          rows_(std::min(size.rows, TextScreen::kRows)),
          columns_(std::min(size.columns, TextScreen::kColumns)), spans_(spans) {}

    int rows() const { return rows_; }        // of the page, within the terminal
    int columns() const { return columns_; }
    const Look& look(int row, int column) const { return looks_.at(row, column); }

    // The cells of `row` that may differ from what was sent, within the terminal.
    ColumnSpan spanOf(int row) const {
        const ColumnSpan span = spans_[static_cast<std::size_t>(row - 1)];
        return {span.first, std::min(span.last, columns_)};
    }

    bool changed(int row, int column) const {
        return !looksSame(sent_.at(row, column), look(row, column));
    }

    // The terminal's bottom-right cell, which no terminal lets be written in place alike.
    bool isCorner(int row, int column) const {
        return row == size_.rows && column == size_.columns;
    }

    // The next cell to paint after `row`, `column`, in row order.
    std::optional<CursorPlace> nextChange(int row, int column) const;

    // What the cell needs of the pen. A blank's foreground is open; taking the next glyph's
    // saves a colour change there.
    PenWish wishAt(int row, int column) const;

    // The background most blanks of the page have: an erase in it leaves least to paint.
    int commonBlankBackground(const std::optional<Pen>& pen) const;

    static bool looksSame(const SentCell& sent, const Look& look);

private:
    const SentTerminal& sent_;
    const PageLooks& looks_;
    TerminalSize size_;
    int rows_;
    int columns_;
    RowSpans spans_;
};

}  // namespace briq
