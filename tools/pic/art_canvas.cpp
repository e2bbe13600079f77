/*
 * Keeps a cursor that counts from 1 and stores only the cells that fall on the page. The cursor
 * may go right to the art's width and far below the last row, and each written character also
 * raises the reach, which is how cut art shows although its cells were not kept.
 */
#include "pic/art_canvas.hpp"

#include <algorithm>

namespace briq::pic {

namespace {

constexpr int kTabStop = 8;

// Upper bounds suffice, since no cursor move leaves a row or column below 1.
bool onPage(int row, int column) {
    return row <= PicturePage::kRows && column <= PicturePage::kColumns;
}

}  // namespace

ArtCanvas::ArtCanvas(int width) : width_(std::max(width, 1)) {}

void ArtCanvas::put(std::uint8_t character, std::uint8_t attribute) {
    if (onPage(row_, column_)) page_.at(row_, column_) = {character, attribute};
    rowsReached_ = std::max(rowsReached_, row_);
    columnsReached_ = std::max(columnsReached_, column_);
    // Wraps at once, so a CR LF after a character in the last column moves down a second row.
    if (++column_ > width_) {
        column_ = 1;
        lineFeed();
    }
}

void ArtCanvas::carriageReturn() { column_ = 1; }

void ArtCanvas::lineFeed() {
    column_ = 1;
    row_ = std::min(row_ + 1, kLowestRow);
}

void ArtCanvas::tab() {
    // At width 80, column 1 goes to 9 and 9 to 17, while 80 would reach 81 and stays.
    column_ = std::min(width_, (column_ - 1) / kTabStop * kTabStop + kTabStop + 1);
}

void ArtCanvas::moveBy(int rows, int columns) {
    row_ = std::clamp(row_ + rows, 1, kLowestRow);
    column_ = std::clamp(column_ + columns, 1, width_);
}

void ArtCanvas::moveTo(int row, int column) {
    row_ = std::clamp(row, 1, kLowestRow);
    column_ = std::clamp(column, 1, width_);
}

void ArtCanvas::saveCursor() {
    savedRow_ = row_;
    savedColumn_ = column_;
}

void ArtCanvas::restoreCursor() { moveTo(savedRow_, savedColumn_); }

void ArtCanvas::eraseDisplay(std::uint8_t attribute) {
    for (int row = 1; row <= PicturePage::kRows; ++row) {
        for (int column = 1; column <= PicturePage::kColumns; ++column)
            blank(row, column, attribute);
    }
    moveTo(1, 1);
}

void ArtCanvas::eraseLine(LinePart part, std::uint8_t attribute) {
    int first = part == LinePart::toEnd ? column_ : 1;
    int last = part == LinePart::toStart ? column_ : PicturePage::kColumns;
    for (int column = first; column <= last; ++column) blank(row_, column, attribute);
}

void ArtCanvas::blank(int row, int column, std::uint8_t attribute) {
    if (onPage(row, column)) page_.at(row, column) = {0x20, attribute};
}

}  // namespace briq::pic
