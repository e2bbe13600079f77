#pragma once
// The 16 colours of the colour text page as 6-bit levels (0-63), the way XBin palettes and
// the PC's colour registers hold them: the low colours at two thirds, the bright ones one
// third more, brown instead of dark yellow. 8-bit levels are (v << 2) | (v >> 4): AAh, 55h, FFh.

#include <array>
#include <cstdint>

namespace briq::pic {

inline constexpr std::array<std::array<std::uint8_t, 3>, 16> kPagePalette{{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

}  // namespace briq::pic
