/*
 * Compares the page's looks with what was sent, to find the next cell to paint and the pen it
 * needs, and picks a background for erasing the whole screen. Results follow the sent state as it
 * stands, so they change while a paint goes on.
 */
#include "host/terminal/paint_view.hpp"

#include <array>

namespace briq {

bool PaintView::looksSame(const SentCell& sent, const Look& look) {
    if (sent.glyph != look.glyph || sent.pen.background != look.pen.background) return false;
    // A space shows only its background, so a different foreground or blink is no reason to
    // repaint it.
    return look.blank() ||
           (sent.pen.foreground == look.pen.foreground && sent.pen.blink == look.pen.blink);
}

std::optional<CursorPlace> PaintView::nextChange(int row, int column) const {
    for (int c = column + 1; c <= spanOf(row).last; ++c)
        if (changed(row, c)) return CursorPlace{row, c};
    for (int r = row + 1; r <= rows_; ++r) {
        const ColumnSpan span = spanOf(r);
        for (int c = span.first; c <= span.last; ++c)
            if (changed(r, c)) return CursorPlace{r, c};
    }
    return std::nullopt;
}

PenWish PaintView::wishAt(int row, int column) const {
    const Look& cell = look(row, column);
    PenWish wish = wishFor(cell.pen, cell.blank());
    if (!cell.blank()) return wish;
    for (int c = column + 1; c <= spanOf(row).last; ++c) {
        if (!changed(row, c)) continue;
        const Look& next = look(row, c);
        if (next.blank()) continue;
        if (next.pen.background == cell.pen.background) {
            wish.foreground = next.pen.foreground;
            wish.blink = next.pen.blink;
        }
        // Only the next changed glyph counts; on another background it needs a colour change
        // anyway.
        break;
    }
    return wish;
}

int PaintView::commonBlankBackground(const std::optional<Pen>& pen) const {
    // One more than the page's 8 for the terminal's own, where the page shows no colours.
    std::array<int, 9> count{};
    auto slot = [](int background) { return static_cast<std::size_t>(background + 1); };
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            const Look& cell = look(row, column);
            if (cell.blank()) ++count[slot(cell.pen.background)];
        }
    }
    // Starting from the pen's background lets it win ties, which saves a colour change: with 40
    // blanks each on 0 and 4, a pen on 4 keeps 4.
    int best = pen && pen->background >= 0 ? pen->background : 0;
    for (int bg = Pen::kOwnColour; bg < 8; ++bg)
        if (count[slot(bg)] > count[slot(best)]) best = bg;
    return best;
}

}  // namespace briq
