#pragma once
// How a cell's character goes out to the terminal: its Unicode glyph under UTF-8, else a raw
// code page 437 byte. Never as a control: blanks go out as a space, and in raw CP437 the
// bytes that BBS terminals act on go out as look-alikes.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace briq {

// {byte, the byte sent in its place} in raw CP437. Chosen by the look of the glyph in the
// PC's 8x16 font; every other byte is sent as it is.
inline constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 7> kRawLookAlikes{{
    {0x00, 0x20},  // blank         -> space
    {0x07, 0xF9},  // bullet        -> bullet operator (the same dot, a little smaller)
    {0x08, 0xDB},  // inverse dot   -> full block (a block with a small hole)
    {0x09, 0x6F},  // circle        -> 'o' (a ring of about the same size)
    {0x0A, 0xDB},  // inverse ring  -> full block (a block with a ring cut out)
    {0x0D, 0x0E},  // eighth note   -> beamed notes
    {0x1B, 0x11},  // left arrow    -> left-pointing triangle
}};

// What is sent for a cell holding `character`: a Unicode code point under UTF-8, else the
// byte value. Blanks (0x00, 0x20, 0xFF) are U+0020 in both.
char32_t sentGlyph(std::uint8_t character, bool utf8);

// Appends a sent glyph: UTF-8 encoded, or as one byte.
void appendGlyph(std::string& out, char32_t glyph, bool utf8);

}  // namespace briq
