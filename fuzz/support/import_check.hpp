#pragma once
// The promises of the picture tool's import, for any bytes in any of its formats: malformed
// art is refused with its place in the file and leaves nothing behind; art that is taken
// gives a picture file that the form loads back into exactly the picture's cells.

#include <cstdint>
#include <span>

#include "pic/art_import.hpp"

namespace briq::fuzzing {

void checkImport(std::span<const std::uint8_t> file, pic::ArtFormat format);

}  // namespace briq::fuzzing
