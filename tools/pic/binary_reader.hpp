#pragma once
// Reads .BIN art: nothing but cells, character and attribute pairs, row after row. The file
// does not say its width; SAUCE may, else a row is 160 bytes (80 cells).

#include <cstdint>
#include <span>

#include "pic/ansi_reader.hpp"

namespace briq::pic {

struct BinaryOptions {
    int width = PicturePage::kColumns;  // cells a row
    bool iceColours = false;            // attribute bit 7 is a bright background, not blink
};

// Throws InputError when the art ends inside a cell. Offsets count from the first byte of
// `art`.
ImportedArt readBinary(std::span<const std::uint8_t> art, const BinaryOptions& options);

}  // namespace briq::pic
