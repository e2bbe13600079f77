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
        picture.cells[i] = TermCell{cp437::glyph(character), attribute & 0x0F,
                                    (attribute >> 4) & 0x07, (attribute & 0x80) != 0};
    }
    const bool shown = screen.cursorShape() != CursorShape::hidden;
    picture.modes.cursorVisible = shown ? 1 : 0;
    if (shown) {
        picture.modes.cursorShape = screen.cursorShape() == CursorShape::underline ? 1 : 2;
        picture.cursorRow = screen.cursorRow();
        picture.cursorColumn = std::min(screen.cursorColumn(), TermPicture::kColumns);
    }
    picture.modes.autowrap = 0;
    return picture;
}

std::uint32_t paletteRgb(int colour) {
    // Two thirds of each primary for 0-7, one third more for 8-15, brown's green halved.
    static constexpr std::array<std::uint32_t, 16> kPalette{
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    return kPalette[static_cast<std::size_t>(colour)];
}

}  // namespace briq::bench
