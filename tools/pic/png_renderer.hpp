#pragma once
// Renders cells as a PNG with libansilove: 80 columns of 8 x 16 pixel cells in the PC's
// code page 437 font and the page's own 16 colours, so that anyone can look at a picture
// without running the form.

#include <cstdint>
#include <span>
#include <vector>

#include "pic/picture_page.hpp"

namespace briq::pic {

inline constexpr int kCellWidthPixels = 8;
inline constexpr int kCellHeightPixels = 16;

// `cells`: whole rows of 80, top row first. Blinking cells are drawn as they look while
// shown. Throws std::runtime_error when the library fails.
std::vector<std::uint8_t> renderPng(std::span<const PictureCell> cells);

// The cells of a page, row by row, for renderPng.
std::vector<PictureCell> cellsOf(const PicturePage& page);

}  // namespace briq::pic
