#pragma once
// The 16 colours of the colour text page: each primary at two thirds for 0-7, one third more
// for 8-15, and brown's green halved instead of dark yellow. 8-bit levels 00h, 55h, AAh, FFh;
// XBin palettes and the PC's colour registers hold the same colours as 6-bit levels (0-63).

#include <array>
#include <cstdint>

namespace briq {

struct PageColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    // 0xRRGGBB.
    constexpr std::uint32_t packed() const {
        return (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
    }
    // Red, green, blue as 6-bit levels: 00h, 55h, AAh, FFh are 0, 21, 42, 63.
    constexpr std::array<std::uint8_t, 3> sixBitLevels() const {
        return {static_cast<std::uint8_t>(red >> 2), static_cast<std::uint8_t>(green >> 2),
                static_cast<std::uint8_t>(blue >> 2)};
    }
};

inline constexpr std::array<PageColour, 16> kPagePalette{{
    {0x00, 0x00, 0x00},  //  0 black
    {0x00, 0x00, 0xAA},  //  1 blue
    {0x00, 0xAA, 0x00},  //  2 green
    {0x00, 0xAA, 0xAA},  //  3 cyan
    {0xAA, 0x00, 0x00},  //  4 red
    {0xAA, 0x00, 0xAA},  //  5 magenta
    {0xAA, 0x55, 0x00},  //  6 brown
    {0xAA, 0xAA, 0xAA},  //  7 light grey
    {0x55, 0x55, 0x55},  //  8 dark grey
    {0x55, 0x55, 0xFF},  //  9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

// The 6-bit levels widen back to the same 8-bit ones as (v << 2) | (v >> 4).
static_assert(PageColour{0x55, 0xAA, 0xFF}.sixBitLevels() == std::array<std::uint8_t, 3>{21, 42, 63});
static_assert(kPagePalette[6].packed() == 0xAA5500);

}  // namespace briq
