#include "host/terminal/terminal_glyphs.hpp"

#include "console/cp437.hpp"
#include "console/utf8.hpp"

namespace briq {

namespace {

constexpr std::array<std::uint8_t, 256> rawBytes() {
    std::array<std::uint8_t, 256> bytes{};
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<std::uint8_t>(b);
    for (auto [from, to] : kRawLookAlikes) bytes[from] = to;
    bytes[0xFF] = 0x20;  // the PC's blank; a space looks the same and means the same everywhere
    return bytes;
}

constexpr std::array<std::uint8_t, 256> kRawBytes = rawBytes();

}  // namespace

char32_t sentGlyph(std::uint8_t character, bool utf8) {
    return utf8 ? cp437::glyph(character) : kRawBytes[character];
}

void appendGlyph(std::string& out, char32_t glyph, bool utf8) {
    if (utf8)
        utf8::append(out, glyph);
    else
        out += static_cast<char>(glyph);
}

}  // namespace briq
