#include "host/terminal_glyphs.hpp"

#include "console/cp437.hpp"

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
    auto put = [&out](unsigned v) { out += static_cast<char>(v); };
    if (!utf8 || glyph < 0x80) {
        put(glyph);
    } else if (glyph < 0x800) {
        put(0xC0 | (glyph >> 6));
        put(0x80 | (glyph & 0x3F));
    } else {
        put(0xE0 | (glyph >> 12));  // code page 437 lies wholly in the basic plane
        put(0x80 | ((glyph >> 6) & 0x3F));
        put(0x80 | (glyph & 0x3F));
    }
}

}  // namespace briq
