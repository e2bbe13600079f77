#pragma once
// Code page 437: the glyph of every byte as Unicode, and the way back for typed text.

#include <cstdint>
#include <optional>

namespace briq::cp437 {

// The glyph that shows byte b on a PC screen. 0x01-0x1F and 0x7F are their graphic glyphs;
// 0x00 and 0xFF are blank, as on the PC, and come out as U+0020 so that terminals show them
// as blanks too.
char32_t glyph(std::uint8_t b);

// The byte whose glyph is c, if code page 437 has it. U+0020 gives 0x20.
std::optional<std::uint8_t> fromUnicode(char32_t c);

}  // namespace briq::cp437
