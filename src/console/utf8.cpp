/*
 * Turns code points into UTF-8 bytes and back. Decoding takes the length from the lead byte's
 * pattern, gathers six bits from each continuation byte, and only then judges the value, stopping
 * at the first fault. decodeFront does this work and reports the fault; takeCodePoint builds on it
 * and moves the view on only when there is none.
 */
#include "console/utf8.hpp"

#include <array>

namespace briq::utf8 {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// The sequence's length by its lead's bit pattern; 0 when the byte cannot lead at all.
std::size_t lengthByPattern(std::uint8_t lead) {
    // Looks at the pattern alone, so C0 and F5 get a length here though wellFormedLength gives
    // them 0; decodeFront needs it to tell a forbidden value from a byte that cannot lead.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x06) return 2;
    if ((lead >> 4) == 0x0E) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 0;
}

bool isContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

void append(std::string& out, char32_t c) {
    auto put = [&out](char32_t v) { out += static_cast<char>(v); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        // U+00E9 gives C0 | 03 = C3 here, then 80 | 29 = A9.
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

std::string encode(char32_t c) {
    std::string out;
    append(out, c);
    return out;
}

std::size_t encodedLength(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

std::size_t wellFormedLength(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

Decoded decodeFront(std::string_view text) {
    auto byte = [text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    Decoded d;
    const std::uint8_t lead = byte(0);
    const std::size_t length = lengthByPattern(lead);
    if (length == 0) {
        d.codePoint = lead;
        d.fault = Fault::notALead;
        return d;
    }
    d.length = length;
    // Indexed by length, these keep the lead's value bits. In hex, E2 82 AC starts as 2, becomes
    // 82 and ends as 20AC.
    constexpr std::array<std::uint8_t, 5> kLeadBits{0, 0x7F, 0x1F, 0x0F, 0x07};
    d.codePoint = lead & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        // Must come before byte(i), which would otherwise read past the text's end.
        if (i == text.size()) {
            d.fault = Fault::cutShort;
            return d;
        }
        if (!isContinuation(byte(i))) {
            d.fault = Fault::badContinuation;
            return d;
        }
        d.codePoint = (d.codePoint << 6) | (byte(i) & 0x3F);
    }
    // The least value that needs each length: C0 80 holds 0, below 80, so it is overlong.
    constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
    if (d.codePoint < kSmallest[length]) {
        d.fault = Fault::overlong;
    } else if (d.codePoint >= 0xD800 && d.codePoint <= 0xDFFF) {
        d.fault = Fault::surrogate;
    } else if (d.codePoint > kLastCodePoint) {
        d.fault = Fault::beyondUnicode;
    }
    return d;
}

std::optional<char32_t> takeCodePoint(std::string_view& text) {
    const Decoded d = decodeFront(text);
    if (d.fault != Fault::none) return std::nullopt;
    text.remove_prefix(d.length);
    return d.codePoint;
}

}  // namespace briq::utf8
