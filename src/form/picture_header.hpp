#pragma once
// The picture file's header and where its body lands. briq-req.dat is an image of display
// memory: a 7-byte header (marker, segment, offset, length, little-endian words), then
// `length` body bytes stored from segment:offset on. Only the bytes whose places lie in the
// text page (B8000h to B8F9Fh) are shown. The form's loader and the picture tool both read and
// write pictures by these rules.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace briq {

inline constexpr std::size_t kPictureHeaderBytes = 7;
inline constexpr std::uint32_t kPageAddress = 0xB8000;  // display memory of the text page

// The defaults are those of a picture that fills the page from its first byte.
struct PictureHeader {
    std::uint8_t marker = 0xFD;  // never examined
    std::uint16_t segment = 0xB800;
    std::uint16_t offset = 0;
    std::uint16_t length = 0;

    std::uint32_t firstPlace() const { return segment * 16u + offset; }
};

PictureHeader decodePictureHeader(std::span<const std::uint8_t, kPictureHeaderBytes> bytes);
std::array<std::uint8_t, kPictureHeaderBytes> encodePictureHeader(const PictureHeader& header);

// The part of a run of `count` body bytes, the first at place `firstPlace`, that lies in the
// page: `count` bytes from the run's byte `fromRun` on, stored from page byte `pageByte`.
struct PagePart {
    std::size_t fromRun = 0;
    std::size_t pageByte = 0;
    std::size_t count = 0;
};
PagePart pagePartOf(std::uint32_t firstPlace, std::size_t count);

}  // namespace briq
