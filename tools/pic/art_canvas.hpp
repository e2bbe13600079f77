#pragma once
// The surface that ANSI art draws on: a cursor over rows that go on downwards and columns up
// to the art's width, of which the top left 80 x 25 cells are kept as the picture. It
// remembers how far the art reached, so that what was cut can be told.

#include <cstdint>

#include "pic/picture_page.hpp"

namespace briq::pic {

class ArtCanvas {
public:
    // `width`: the column after which text wraps to the next row (80, or wider art's own).
    explicit ArtCanvas(int width);

    // Writes a character at the cursor and moves right, to the next row after the last column.
    void put(std::uint8_t character, std::uint8_t attribute);
    void carriageReturn();
    void lineFeed();  // also back to column 1: art saved with bare line feeds means that
    void tab();

    // Moves stop at the top, left and right edges; downwards the art may go on.
    void moveBy(int rows, int columns);
    void moveTo(int row, int column);
    void saveCursor();
    void restoreCursor();

    // Erased cells become blanks in the given attribute.
    void eraseDisplay(std::uint8_t attribute);  // and the cursor goes home
    enum class LinePart { toEnd, toStart, whole };
    void eraseLine(LinePart part, std::uint8_t attribute);

    const PicturePage& page() const { return page_; }
    int rowsReached() const { return rowsReached_; }        // lowest row written, 0 if none
    int columnsReached() const { return columnsReached_; }  // rightmost column written

private:
    static constexpr int kLowestRow = 1'000'000;  // keeps row arithmetic far from overflow

    void blank(int row, int column, std::uint8_t attribute);

    PicturePage page_;
    int width_;
    int row_ = 1;
    int column_ = 1;
    int savedRow_ = 1;
    int savedColumn_ = 1;
    int rowsReached_ = 0;
    int columnsReached_ = 0;
};

}  // namespace briq::pic
