#pragma once
// Writes a page as art that editors and viewers open: .BIN (the cells as they are) and
// ANSI-BBS (.ANS), each with a SAUCE record that says 80 x 25 and blink, not iCE colours,
// so that importing the file again gives the same page.

#include <cstdint>
#include <string>
#include <vector>

#include "pic/picture_page.hpp"

namespace briq::pic {

struct WrittenArt {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> warnings;  // what the format could not carry
};

WrittenArt binaryArt(const PicturePage& page);

// Characters that ANSI art uses as controls (07h, 09h, 0Ah, 0Dh, 1Ah, 1Bh) cannot stand in
// it as glyphs; they are written as look-alikes, with a warning.
WrittenArt ansiArt(const PicturePage& page);

}  // namespace briq::pic
