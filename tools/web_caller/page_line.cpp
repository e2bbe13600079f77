/*
 * Packs three bytes at a time into 24 bits and writes them as four characters of six bits; no
 * newline is among these, so the result stays one line.
 */
#include "page_line.hpp"

namespace web_caller {

std::string pageLine(std::string_view bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string line;
    line.reserve((bytes.size() + 2) / 3 * 4 + 1);
    size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        // Without the unsigned casts a byte from 0x80 up could be sign-extended over its
        // neighbours.
        const unsigned group = static_cast<unsigned char>(bytes[at]) << 16 |
                               static_cast<unsigned char>(bytes[at + 1]) << 8 |
                               static_cast<unsigned char>(bytes[at + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) line += digits[(group >> shift) & 63];
    }
    const size_t left = bytes.size() - at;
    if (left > 0) {
        // One byte left, 0x41, gives QQ==; two give three characters and one '='.
        unsigned group = static_cast<unsigned char>(bytes[at]) << 16;
        if (left == 2) group |= static_cast<unsigned char>(bytes[at + 1]) << 8;
        line += digits[group >> 18 & 63];
        line += digits[group >> 12 & 63];
        line += left == 2 ? digits[group >> 6 & 63] : '=';
        line += '=';
    }
    line += '\n';
    return line;
}

}  // namespace web_caller
