#pragma once
// The 16 colours of the colour text page as 6-bit levels (0-63), the way XBin palettes and
// the PC's colour registers hold them: the low colours at two thirds, the bright ones one
// third more, brown instead of dark yellow. 8-bit levels are (v << 2) | (v >> 4): AAh, 55h, FFh.

#include <array>
#include <cstdint>

namespace briq::pic {

inline constexpr std::array<std::array<std::uint8_t, 3>, 16> kPagePalette{{
    {0, 0, 0},       //  0 black
    {0, 0, 42},      //  1 blue
    {0, 42, 0},      //  2 green
    {0, 42, 42},     //  3 cyan
    {42, 0, 0},      //  4 red
    {42, 0, 42},     //  5 magenta
    {42, 21, 0},     //  6 brown
    {42, 42, 42},    //  7 light grey
    {21, 21, 21},    //  8 dark grey
    {21, 21, 63},    //  9 light blue
    {21, 63, 21},    // 10 light green
    {21, 63, 63},    // 11 light cyan
    {63, 21, 21},    // 12 light red
    {63, 21, 63},    // 13 light magenta
    {63, 63, 21},    // 14 yellow
    {63, 63, 63},    // 15 white
}};

}  // namespace briq::pic
