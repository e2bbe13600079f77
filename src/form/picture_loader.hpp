#pragma once
// The background picture: briq-req.dat, an image of display memory with a 7-byte header
// (marker, segment, offset, length, little-endian) and the body stored into the page.

#include <cstdint>
#include <string_view>

namespace briq {

class FileSystem;
class TextScreen;

inline constexpr std::string_view kPictureFileName = "briq-req.dat";

struct PictureHeader {
    std::uint8_t marker = 0xFD;  // never examined
    std::uint16_t segment = 0xB800;
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
};

inline constexpr std::uint32_t kPageAddress = 0xB8000;  // display memory of the text page

// Reads the picture from the current directory into the page. Raises a failure when the
// file cannot be opened or does not hold its header and the whole body; what it did hold is
// stored by then. Bytes aimed outside the page are read and dropped.
void loadPicture(FileSystem& files, TextScreen& screen);

}  // namespace briq
