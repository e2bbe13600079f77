#include "host/terminal/row_painter.hpp"

#include "host/terminal/blank_run.hpp"
#include "host/terminal/cell_writer.hpp"
#include "host/terminal/paint_view.hpp"

namespace briq {

namespace {

// One row's changed cells, left to right: each glyph on its own, each run of blanks of one
// background by the cheapest way over it.
void paintRow(int row, SentTerminal& sent, std::string& out, const PaintView& view,
              const PaintSetting& setting) {
    CellWriter writer(sent, out, view, setting);
    const ColumnSpan span = view.spanOf(row);
    for (int column = span.first; column <= span.last;) {
        if (!view.changed(row, column)) {
            ++column;
            continue;
        }
        const Look& cell = view.look(row, column);
        if (!cell.blank()) {
            writer.paintCell(row, column);
            ++column;
            continue;
        }
        int last = column;   // the last changed cell of the run
        int reach = column;  // the last blank of this background
        while (reach < view.columns() && view.look(row, reach + 1).blank() &&
               view.look(row, reach + 1).pen.background == cell.pen.background) {
            ++reach;
            if (reach <= span.last && view.changed(row, reach)) last = reach;
        }
        paintBlankRun(BlankRun{row, column, last, reach == view.columns()}, sent, out, view,
                      setting);
        column = last + 1;
    }
}

}  // namespace

void RowPainter::eraseAll() {
    const PaintView view(sent_, looks_, setting_.size, wholeRows());
    int background = view.commonBlankBackground(sent_.pen);
    if (!setting_.mayEraseTo(background)) {
        // The terminal erases to its own background, which no cell of the page shows: an
        // erase serves only what lies beyond the page.
        const bool beyondPage = setting_.size.rows > TextScreen::kRows ||
                                setting_.size.columns > TextScreen::kColumns;
        if (!beyondPage) {
            sent_.cells.fill(SentCell{});
            return;
        }
        background = Pen::kOwnColour;
    }
    CellWriter(sent_, out_, view, setting_).changePen(PenWish{std::nullopt, background, std::nullopt});
    out_ += kEraseScreen;
    sent_.cells.fill(SentCell{U' ', *sent_.pen});
    sent_.placeCursor(std::nullopt);  // some terminals home the cursor, others leave it
    sent_.outsideBackground = sent_.pen->background;
}

void RowPainter::paintRows(const RowSpans& spans) {
    const PaintView view(sent_, looks_, setting_.size, spans);
    for (int row = 1; row <= view.rows(); ++row)
        if (!view.spanOf(row).empty()) paintRow(row, sent_, out_, view, setting_);
}

void RowPainter::moveTo(CursorPlace to) {
    const PaintView view(sent_, looks_, setting_.size, wholeRows());
    CellWriter(sent_, out_, view, setting_).moveTo(to);
}

}  // namespace briq
