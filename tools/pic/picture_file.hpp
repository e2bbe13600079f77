#pragma once
// Reads a picture file the way the form loads it: the 7-byte header (marker, segment,
// offset, length, little-endian), then the body, each byte stored at its place when that
// place lies in the text page (B8000h to B8F9Fh) and dropped when not.

#include <cstddef>
#include <cstdint>
#include <span>

#include "pic/picture_page.hpp"

namespace briq::pic {

inline constexpr std::uint32_t kPageAddress = 0xB8000;
inline constexpr std::size_t kPictureHeaderBytes = 7;

struct PictureFile {
    std::uint8_t marker = 0;
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
    std::size_t bodyHeld = 0;       // body bytes the file holds: `length`, or fewer when cut
    std::size_t trailingBytes = 0;  // bytes after the body, which the form never reads
    std::size_t bytesOnPage = 0;    // body bytes whose place lies in the page
    // The page as the form shows it after loading: the stored bytes over the blank cells in
    // light grey on black that its first clear leaves.
    PicturePage page;

    std::uint32_t firstPlace() const { return segment * 16u + offset; }
    bool complete() const { return bodyHeld == length; }
};

// Throws InputError when the file is too short for its header. A body cut short is read as
// far as it goes; `complete()` tells.
PictureFile readPictureFile(std::span<const std::uint8_t> file);

// The same, but a body cut short throws InputError too: for commands that need all of it.
PictureFile readCompletePictureFile(std::span<const std::uint8_t> file);

}  // namespace briq::pic
