/*
 * Converts a picture header to and from its seven bytes, and clips a run of body bytes to the text
 * page by intersecting two half-open address ranges.
 */
#include "form/picture_header.hpp"

#include <algorithm>

#include "console/text_screen.hpp"

namespace briq {

PictureHeader decodePictureHeader(std::span<const std::uint8_t, kPictureHeaderBytes> bytes) {
    auto word = [&](std::size_t at) {
        // Low byte first: 00 B8 gives B800h.
        return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    };
    return {bytes[0], word(1), word(3), word(5)};
}

std::array<std::uint8_t, kPictureHeaderBytes> encodePictureHeader(const PictureHeader& header) {
    auto low = [](std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); };
    auto high = [](std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); };
    return {header.marker,      low(header.segment), high(header.segment), low(header.offset),
            high(header.offset), low(header.length),  high(header.length)};
}

PagePart pagePartOf(std::uint32_t firstPlace, std::size_t count) {
    const std::uint64_t pageEnd = kPageAddress + std::uint64_t{TextScreen::kPageBytes};
    const std::uint64_t from = std::max<std::uint64_t>(firstPlace, kPageAddress);
    // The sum is taken in 64 bits so that it cannot wrap; `to` is one past the last byte.
    const std::uint64_t to = std::min<std::uint64_t>(std::uint64_t{firstPlace} + count, pageEnd);
    if (from >= to) return {};
    // A run of 10 bytes from B7FFEh gives fromRun 2, pageByte 0 and count 8.
    return {static_cast<std::size_t>(from - firstPlace),
            static_cast<std::size_t>(from - kPageAddress), static_cast<std::size_t>(to - from)};
}

}  // namespace briq
