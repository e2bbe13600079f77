#include "pic/png_renderer.hpp"

#include <ansilove.h>
#include <sys/mman.h>

#include <array>
#include <stdexcept>
#include <string>

#include "console/page_palette.hpp"

namespace briq::pic {

namespace {

constexpr std::uint8_t kPaletteFlag = 0x01;
constexpr std::uint8_t kBlinkBit = 0x80;

// The cells as an XBin that carries the page's palette, so that the colours are exactly the
// form's and not the library's idea of them; without a font of its own the library draws
// the PC's 80 x 25 font.
std::vector<std::uint8_t> xbinOf(std::span<const PictureCell> cells) {
    const auto rows = static_cast<std::uint16_t>(cells.size() / PicturePage::kColumns);
    std::vector<std::uint8_t> xbin = {'X', 'B', 'I', 'N', 0x1A};
    xbin.push_back(PicturePage::kColumns);
    xbin.push_back(0);
    xbin.push_back(static_cast<std::uint8_t>(rows & 0xFF));
    xbin.push_back(static_cast<std::uint8_t>(rows >> 8));
    xbin.push_back(kCellHeightPixels);
    xbin.push_back(kPaletteFlag);
    for (const PageColour& colour : kPagePalette) {
        const std::array<std::uint8_t, 3> levels = colour.sixBitLevels();
        xbin.insert(xbin.end(), levels.begin(), levels.end());
    }
    for (const PictureCell& cell : cells) {
        xbin.push_back(cell.character);
        // An XBin takes bit 7 for a bright background; on the page it is blink.
        xbin.push_back(static_cast<std::uint8_t>(cell.attribute & ~kBlinkBit));
    }
    return xbin;
}

class AnsiloveContext {
public:
    AnsiloveContext() {
        if (ansilove_init(&context_, &options_) != 0)
            throw std::runtime_error("cannot start libansilove");
    }
    ~AnsiloveContext() {
        context_.buffer =
            static_cast<std::uint8_t*>(MAP_FAILED);  // the input is ours, not a mapping
        ansilove_clean(&context_);
    }
    AnsiloveContext(const AnsiloveContext&) = delete;
    AnsiloveContext& operator=(const AnsiloveContext&) = delete;

    std::vector<std::uint8_t> renderXBin(std::vector<std::uint8_t>& xbin) {
        context_.buffer = xbin.data();
        context_.length = xbin.size();
        options_.columns = PicturePage::kColumns;
        options_.font = ANSILOVE_FONT_CP437;
        if (ansilove_xbin(&context_, &options_) != 0) {
            throw std::runtime_error(std::string("libansilove cannot render the picture: ") +
                                     ansilove_error(&context_));
        }
        const std::uint8_t* png = context_.png.buffer;
        return std::vector<std::uint8_t>(png, png + context_.png.length);
    }

private:
    ansilove_ctx context_{};
    ansilove_options options_{};
};

}  // namespace

std::vector<std::uint8_t> renderPng(std::span<const PictureCell> cells) {
    std::vector<std::uint8_t> xbin = xbinOf(cells);
    AnsiloveContext context;
    return context.renderXBin(xbin);
}

std::vector<PictureCell> cellsOf(const PicturePage& page) {
    std::vector<PictureCell> cells;
    for (int row = 1; row <= PicturePage::kRows; ++row) {
        for (int column = 1; column <= PicturePage::kColumns; ++column)
            cells.push_back(page.at(row, column));
    }
    return cells;
}

}  // namespace briq::pic
