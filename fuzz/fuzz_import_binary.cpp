// .BIN art (bare cells) as the picture tool may be given it: any bytes, with or without a
// SAUCE record.

#include <cstddef>
#include <cstdint>
#include <span>

#include "support/import_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    briq::fuzzing::checkImport(std::span(data, size), briq::pic::ArtFormat::binary);
    return 0;
}
