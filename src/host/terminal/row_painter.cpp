#include "host/terminal/row_painter.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "host/terminal/terminal_glyphs.hpp"

namespace briq {

namespace {

constexpr std::string_view kEraseRowRest = "\x1b[K";  // from the cursor, in the pen's background
constexpr std::string_view kEraseOne = "\x1b[X";      // n cells from the cursor, which stays
constexpr std::string_view kInsertBlank = "\x1b[@";   // shifts the rest of the row right

bool looksSame(const SentCell& sent, const Look& look) {
    if (sent.glyph != look.glyph || sent.pen.background != look.pen.background) return false;
    return look.blank() ||
           (sent.pen.foreground == look.pen.foreground && sent.pen.blink == look.pen.blink);
}

}  // namespace

PaintSetting paintSettingFor(const TerminalCapabilities& caps, TerminalSize size) {
    MoveWays moves = moveWaysOf(caps);
    // LF is straight down only while autowrap is off (and raw mode has output processing
    // off): with autowrap on, a cursor parked after the last column may take it as a wrap.
    moves.lineFeed = moves.lineFeed && caps.autowrapControl;
    return PaintSetting{size,
                        caps.utf8,
                        caps.utf8 && caps.autowrapControl,
                        PenDialect{caps.trueColour, caps.utf8},
                        moves,
                        caps.eraseCharacters,
                        caps.eraseLine,
                        caps.insertCharacter,
                        std::nullopt};
}

class RowPainter::Work {
public:
    Work(SentTerminal& sent, std::string& out, const PageLooks& looks, const PaintSetting& setting)
        : sent_(sent), out_(out), looks_(looks), size_(setting.size),
          rows_(std::min(size_.rows, TextScreen::kRows)),
          columns_(std::min(size_.columns, TextScreen::kColumns)), utf8_(setting.utf8),
          cursorStays_(setting.cursorStaysInLastColumn),
          dialect_(setting.dialect), setting_(setting) {}

    void eraseAll() {
        changePen(PenWish{std::nullopt, commonBlankBackground(), std::nullopt});
        out_ += kEraseScreen;
        sent_.cells.fill(SentCell{U' ', *sent_.pen});
        sent_.cursor.reset();  // some terminals home the cursor, others leave it
        sent_.outsideBackground = sent_.pen->background;
    }

    void paintRows(const RowSpans& spans) {
        spans_ = spans;
        for (int row = 1; row <= rows_; ++row)
            if (!spanOf(row).empty()) paintRow(row);
    }

    void moveTo(CursorPlace to) {
        std::string move = cursorMove(sent_.cursor, to, setting_.moves);
        if (move.empty()) return;
        if (std::optional<std::string> again = rewriteUpTo(to); again && again->size() <= move.size())
            move = *again;
        out_ += move;
        sent_.cursor = to;
    }

private:
    const Look& look(int row, int column) const { return looks_.at(row, column); }

    // The cells of `row` that may differ from what was sent, within the terminal.
    ColumnSpan spanOf(int row) const {
        const ColumnSpan span = spans_[static_cast<std::size_t>(row - 1)];
        return {span.first, std::min(span.last, columns_)};
    }

    bool changed(int row, int column) { return !looksSame(sent_.at(row, column), look(row, column)); }

    bool isCorner(int row, int column) const {
        return row == size_.rows && column == size_.columns;
    }

    void changePen(const PenWish& wish) {
        PenChange change = briq::changePen(sent_.pen, wish, dialect_);
        out_ += change.sgr;
        sent_.pen = change.pen;
    }

    // Moving forward over cells that are right already can cost less by writing them again,
    // when the pen can write them as they are.
    std::optional<std::string> rewriteUpTo(CursorPlace to) {
        if (!sent_.cursor || !sent_.pen || sent_.cursor->row != to.row) return std::nullopt;
        if (to.column <= sent_.cursor->column) return std::nullopt;
        std::string again;
        for (int column = sent_.cursor->column; column < to.column; ++column) {
            Look cell = look(to.row, column);
            if (!looksSame(sent_.at(to.row, column), cell) ||
                !fulfils(*sent_.pen, wishFor(cell.pen, cell.blank())))
                return std::nullopt;
            appendGlyph(again, cell.glyph, utf8_);
        }
        return again;
    }

    void putGlyph(int row, int column, const PenWish& wish) {
        moveTo({row, column});
        changePen(wish);
        Look cell = look(row, column);
        appendGlyph(out_, cell.glyph, utf8_);
        sent_.at(row, column) = SentCell{cell.glyph, *sent_.pen};
        if (column < size_.columns) {
            sent_.cursor = CursorPlace{row, column + 1};
        } else if (cursorStays_) {
            sent_.cursor = CursorPlace{row, column};
        } else {
            sent_.cursor.reset();  // a BBS terminal may wrap regardless
        }
    }

    // The bottom-right cell cannot be written without some terminal scrolling. So its glyph
    // is written one cell to the left and pushed into place by inserting a blank before it;
    // then the cell to the left is written again.
    void putCorner(int row, int column) {
        if (column < 2 || !setting_.insertCharacter) return;  // left as it is, never scrolled
        Look corner = look(row, column);
        moveTo({row, column - 1});
        changePen(wishFor(corner.pen, corner.blank()));
        appendGlyph(out_, corner.glyph, utf8_);
        sent_.cursor = CursorPlace{row, column};
        moveTo({row, column - 1});
        out_ += kInsertBlank;
        sent_.at(row, column) = SentCell{corner.glyph, *sent_.pen};
        sent_.at(row, column - 1) = SentCell{};
        Look left = look(row, column - 1);
        putGlyph(row, column - 1, wishFor(left.pen, left.blank()));
    }

    // A blank's foreground is open; taking the next glyph's saves a colour change there.
    PenWish wishAt(int row, int column) {
        Look cell = look(row, column);
        PenWish wish = wishFor(cell.pen, cell.blank());
        if (!cell.blank()) return wish;
        for (int c = column + 1; c <= spanOf(row).last; ++c) {
            if (!changed(row, c)) continue;
            Look next = look(row, c);
            if (next.blank()) continue;
            if (next.pen.background == cell.pen.background) {
                wish.foreground = next.pen.foreground;
                wish.blink = next.pen.blink;
            }
            break;
        }
        return wish;
    }

    void paintCells(int row, const std::vector<int>& columns) {
        for (int column : columns) {
            if (!changed(row, column)) continue;
            if (isCorner(row, column)) {
                putCorner(row, column);
            } else {
                putGlyph(row, column, wishAt(row, column));
            }
        }
    }

    bool mayEraseRowRest(int background) const {
        return setting_.eraseLine &&
               (size_.columns <= TextScreen::kColumns || background == sent_.outsideBackground);
    }

    void erase(int row, int column, int last, bool toRowEnd) {
        moveTo({row, column});
        changePen(PenWish{std::nullopt, look(row, column).pen.background, std::nullopt});
        if (toRowEnd) {
            out_ += kEraseRowRest;
            last = columns_;
        } else {
            const int count = last - column + 1;
            out_ += count == 1 ? std::string(kEraseOne) : "\x1b[" + std::to_string(count) + 'X';
        }
        for (int c = column; c <= last; ++c) sent_.at(row, c) = SentCell{U' ', *sent_.pen};
    }

    struct Target {
        CursorPlace place;
        bool cell;  // a cell to paint; else the place the cursor must end at
    };

    // Where the cursor goes after `row`, `column`: the next cell to paint, else the place
    // the cursor must end at.
    std::optional<Target> nextTarget(int row, int column) {
        for (int c = column + 1; c <= spanOf(row).last; ++c)
            if (changed(row, c)) return Target{{row, c}, true};
        for (int r = row + 1; r <= rows_; ++r) {
            const ColumnSpan span = spanOf(r);
            for (int c = span.first; c <= span.last; ++c)
                if (changed(r, c)) return Target{{r, c}, true};
        }
        if (setting_.finalCursor) return Target{*setting_.finalCursor, false};
        return std::nullopt;
    }

    // What it costs from here to go on at `target`: the move, and the colour change its
    // cell needs.
    std::size_t costOnTo(const Target& target) {
        std::size_t cost = moveCost(target.place);
        if (target.cell) {
            const PenWish wish = wishAt(target.place.row, target.place.column);
            cost += briq::changePen(sent_.pen, wish, dialect_).sgr.size();
        }
        return cost;
    }

    std::size_t moveCost(CursorPlace to) const {
        return cursorMove(sent_.cursor, to, setting_.moves).size();
    }

    // A run of blanks of one background from `column`, of which `last` is the last cell that
    // changed: written as spaces, erased with ECH, or erased to the end of the row with EL,
    // whichever costs least together with the move and the colour change for what follows.
    void paintBlankRun(int row, int column, int last, bool reachesRowEnd) {
        std::vector<int> columns;
        for (int c = column; c <= last; ++c)
            if (changed(row, c)) columns.push_back(c);
        const std::optional<Target> next = nextTarget(row, last);
        const SentTerminal::RowState before = sent_.saveRow(row);
        const std::size_t start = out_.size();
        std::optional<std::string> bestBytes;
        std::optional<SentTerminal::RowState> bestState;
        std::size_t bestCost = 0;
        auto consider = [&] {
            std::size_t cost = out_.size() - start + (next ? costOnTo(*next) : 0);
            if (!bestBytes || cost < bestCost) {
                bestCost = cost;
                bestBytes = out_.substr(start);
                bestState = sent_.saveRow(row);
            }
            out_.resize(start);
            sent_.restoreRow(before);
        };
        paintCells(row, columns);
        consider();
        const int background = look(row, column).pen.background;
        if (setting_.eraseCharacters) {
            erase(row, column, last, false);
            consider();
        }
        if (reachesRowEnd && mayEraseRowRest(background)) {
            erase(row, column, last, true);
            consider();
        }
        out_ += *bestBytes;
        sent_.restoreRow(*bestState);
    }

    void paintRow(int row) {
        const ColumnSpan span = spanOf(row);
        for (int column = span.first; column <= span.last;) {
            if (!changed(row, column)) {
                ++column;
                continue;
            }
            const Look cell = look(row, column);
            if (!cell.blank()) {
                if (isCorner(row, column)) {
                    putCorner(row, column);
                } else {
                    putGlyph(row, column, wishAt(row, column));
                }
                ++column;
                continue;
            }
            int last = column;   // the last changed cell of the run
            int reach = column;  // the last blank of this background
            while (reach < columns_ && look(row, reach + 1).blank() &&
                   look(row, reach + 1).pen.background == cell.pen.background) {
                ++reach;
                if (reach <= span.last && changed(row, reach)) last = reach;
            }
            paintBlankRun(row, column, last, reach == columns_);
            column = last + 1;
        }
    }

    // The background most blanks of the page have: an erase in it leaves least to paint.
    int commonBlankBackground() const {
        std::array<int, 8> count{};
        for (int row = 1; row <= rows_; ++row) {
            for (int column = 1; column <= columns_; ++column) {
                Look cell = look(row, column);
                if (cell.blank()) ++count[static_cast<std::size_t>(cell.pen.background)];
            }
        }
        int best = sent_.pen && sent_.pen->background >= 0 ? sent_.pen->background : 0;
        for (int bg = 0; bg < 8; ++bg) {
            if (count[static_cast<std::size_t>(bg)] > count[static_cast<std::size_t>(best)])
                best = bg;
        }
        return best;
    }

    SentTerminal& sent_;
    std::string& out_;
    const PageLooks& looks_;
    TerminalSize size_;
    int rows_;
    int columns_;
    bool utf8_;
    bool cursorStays_;
    PenDialect dialect_;
    const PaintSetting& setting_;
    RowSpans spans_ = wholeRows();
};

void RowPainter::eraseAll() { Work(sent_, out_, looks_, setting_).eraseAll(); }

void RowPainter::paintRows(const RowSpans& spans) {
    Work(sent_, out_, looks_, setting_).paintRows(spans);
}

void RowPainter::moveTo(CursorPlace to) { Work(sent_, out_, looks_, setting_).moveTo(to); }

}  // namespace briq
