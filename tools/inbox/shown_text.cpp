/*
 * Turns bytes into text a terminal can print and fits it to column widths. Code page 437 bytes go
 * through a table of 256 glyphs built on first use, while UTF-8 from elsewhere is decoded,
 * filtered and encoded again. Counting and fitting look only for continuation bytes, so they rely
 * on text that is already valid UTF-8.
 */
#include "inbox/shown_text.hpp"

#include <array>

#include "console/cp437.hpp"
#include "console/utf8.hpp"

namespace briq::inbox {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The UTF-8 of each byte's glyph, made once: a list of many requests converts every byte.
struct GlyphTable {
    std::array<std::string, 256> utf8;
    GlyphTable() {
        for (int b = 0; b < 256; ++b) utf8[b] = utf8::encode(cp437::glyph(static_cast<std::uint8_t>(b)));
    }
};

const GlyphTable& glyphTable() {
    static const GlyphTable table;
    return table;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void appendGlyphs(std::string& out, std::string_view cp437) {
    const GlyphTable& table = glyphTable();
    // A char may be signed, so without the cast a byte such as 0xDB could index before the table.
    for (char c : cp437) out += table.utf8[static_cast<unsigned char>(c)];
}

std::string glyphsOf(std::string_view cp437) {
    std::string out;
    appendGlyphs(out, cp437);
    return out;
}

std::string safeUtf8(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        std::optional<char32_t> c = utf8::takeCodePoint(text);
        if (!c) {
            // Dropping the continuation bytes too makes one broken sequence one mark: 0xE2 0x82
            // before 'A' gives U+FFFD, then 'A'.
            text.remove_prefix(1);
            while (!text.empty() && isContinuation(text.front())) text.remove_prefix(1);
            c = kReplacement;
        }
        utf8::append(out, isControl(*c) ? kReplacement : *c);
    }
    return out;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += isContinuation(c) ? 0 : 1;
    return count;
}

void appendFitted(std::string& out, std::string_view text, std::size_t width) {
    std::size_t count = characterCount(text);
    if (count <= width) {
        out += text;
        out.append(width - count, ' ');
        return;
    }
    // The first width - 1 characters, then the mark of the cut.
    std::size_t kept = 0, at = 0;
    while (at < text.size()) {
        // A character counts at its first byte, so the cut never splits one: width 5 keeps "abcd"
        // of "abcdefg" and stops at 'e'.
        if (!isContinuation(text[at]) && kept++ == width - 1) break;
        ++at;
    }
    out += text.substr(0, at);
    out += '~';
}

}  // namespace briq::inbox
