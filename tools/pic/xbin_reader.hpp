#pragma once
// Reads XBin art (.XB): an 11-byte header ("XBIN", 1Ah, width, height, font height, flags),
// an optional palette of 16 colours, an optional font, then the cells, plain or compressed
// in runs. The page shows the PC's own palette and font, so the file's are told as ignored.

#include <cstdint>
#include <span>

#include "pic/ansi_reader.hpp"

namespace briq::pic {

// Throws InputError at the offending byte for a header, palette, font or image that is cut
// short or malformed. Offsets count from the first byte of `file`.
ImportedArt readXBin(std::span<const std::uint8_t> file);

}  // namespace briq::pic
