#include "host/terminal/cell_writer.hpp"

#include "host/terminal/terminal_glyphs.hpp"

namespace briq {

namespace {

constexpr std::string_view kEraseRowRest = "\x1b[K";  // from the cursor, in the pen's background
constexpr std::string_view kEraseOne = "\x1b[X";      // n cells from the cursor, which stays
constexpr std::string_view kInsertBlank = "\x1b[@";   // shifts the rest of the row right

}  // namespace

void CellWriter::moveTo(CursorPlace to, bool forGlyph) {
    if (forGlyph && sent_.wrapsTo == to) return;  // the glyph wraps there itself
    std::string move = cursorMove(sent_.cursor, to, setting_.moves);
    if (move.empty()) return;
    if (std::optional<std::string> again = rewriteUpTo(to); again && again->size() <= move.size())
        move = *again;
    out_ += move;
    sent_.placeCursor(to);
}

// Moving forward over cells that are right already can cost less by writing them again,
// when the pen can write them as they are.
std::optional<std::string> CellWriter::rewriteUpTo(CursorPlace to) const {
    if (!sent_.cursor || !sent_.pen || sent_.cursor->row != to.row) return std::nullopt;
    if (to.column <= sent_.cursor->column) return std::nullopt;
    std::string again;
    for (int column = sent_.cursor->column; column < to.column; ++column) {
        const Look& cell = view_.look(to.row, column);
        if (view_.changed(to.row, column) || !fulfils(*sent_.pen, wishFor(cell.pen, cell.blank())))
            return std::nullopt;
        appendGlyph(again, cell.glyph, setting_.utf8);
    }
    return again;
}

void CellWriter::changePen(const PenWish& wish) {
    PenChange change = briq::changePen(sent_.pen, wish, setting_.dialect);
    out_ += change.sgr;
    sent_.pen = change.pen;
}

void CellWriter::putGlyph(int row, int column, const PenWish& wish) {
    moveTo({row, column}, true);
    changePen(wish);
    const Look& cell = view_.look(row, column);
    appendGlyph(out_, cell.glyph, setting_.utf8);
    sent_.at(row, column) = SentCell{cell.glyph, *sent_.pen};
    if (column < setting_.size.columns) {
        sent_.placeCursor(CursorPlace{row, column + 1});
    } else if (setting_.lastColumn == LastColumn::stays) {
        sent_.placeCursor(CursorPlace{row, column});
    } else {
        sent_.placeCursor(std::nullopt);
        if (row < setting_.size.rows) sent_.wrapsTo = CursorPlace{row + 1, 1};
    }
}

// Where autowrap is off, or the wrap waits for a next glyph, the corner is written like any
// cell. Elsewhere its glyph is written one cell to the left and pushed into place by
// inserting a blank before it; then the cell to the left is written again.
void CellWriter::putCorner(int row, int column) {
    if (setting_.cornerInPlace) {
        putGlyph(row, column, view_.wishAt(row, column));
        return;
    }
    if (column < 2 || !setting_.insertCharacter) return;  // left as it is, never scrolled
    const Look& corner = view_.look(row, column);
    moveTo({row, column - 1});
    changePen(wishFor(corner.pen, corner.blank()));
    appendGlyph(out_, corner.glyph, setting_.utf8);
    sent_.placeCursor(CursorPlace{row, column});
    moveTo({row, column - 1});
    out_ += kInsertBlank;
    sent_.at(row, column) = SentCell{corner.glyph, *sent_.pen};
    sent_.at(row, column - 1) = SentCell{};
    const Look& left = view_.look(row, column - 1);
    putGlyph(row, column - 1, wishFor(left.pen, left.blank()));
}

void CellWriter::paintCell(int row, int column) {
    if (view_.isCorner(row, column)) putCorner(row, column);
    else putGlyph(row, column, view_.wishAt(row, column));
}

void CellWriter::erase(int row, int column, int last, bool toRowEnd) {
    moveTo({row, column});
    changePen(PenWish{std::nullopt, view_.look(row, column).pen.background, std::nullopt});
    if (toRowEnd) {
        out_ += kEraseRowRest;
        last = view_.columns();
    } else {
        const int count = last - column + 1;
        out_ += count == 1 ? std::string(kEraseOne) : "\x1b[" + std::to_string(count) + 'X';
    }
    for (int c = column; c <= last; ++c) sent_.at(row, c) = SentCell{U' ', *sent_.pen};
}

std::size_t CellWriter::moveCost(CursorPlace to, bool forGlyph) const {
    if (forGlyph && sent_.wrapsTo == to) return 0;
    return cursorMove(sent_.cursor, to, setting_.moves).size();
}

std::size_t CellWriter::penCost(const PenWish& wish) const {
    return briq::changePen(sent_.pen, wish, setting_.dialect).sgr.size();
}

}  // namespace briq
