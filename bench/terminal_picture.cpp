/*
 * Splits the page's character and attribute byte pairs into the glyphs, colours and blink of a
 * terminal picture, and takes the cursor from the same screen.
 */
#include "terminal_picture.hpp"

#include <algorithm>

#include "console/cp437.hpp"

namespace briq::bench {

TermPicture pictureOfPage(const TextScreen& screen) {
    TermPicture picture;
    auto page = screen.page();
    for (std::size_t i = 0; i < picture.cells.size(); ++i) {
        const std::uint8_t character = page[2 * i];
        const std::uint8_t attribute = page[2 * i + 1];
        // Attribute 0x9E gives foreground 14, background 1 and blink.
        picture.cells[i] = TermCell{cp437::glyph(character), attribute & 0x0F,
                                    (attribute >> 4) & 0x07, (attribute & 0x80) != 0};
    }
    const bool shown = screen.cursorShape() != CursorShape::hidden;
    picture.modes.cursorVisible = shown ? 1 : 0;
    // A hidden cursor leaves its shape unknown (-1) and its position at 1, 1.
    if (shown) {
        picture.modes.cursorShape = screen.cursorShape() == CursorShape::underline ? 1 : 2;
        picture.cursorRow = screen.cursorRow();
        picture.cursorColumn = std::min(screen.cursorColumn(), TermPicture::kColumns);
    }
    picture.modes.autowrap = 0;
    return picture;
}

}  // namespace briq::bench
