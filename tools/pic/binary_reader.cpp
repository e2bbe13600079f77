/*
 * Checks that the art is whole pairs, then feeds them to RawCells in file order.
 */
#include "pic/binary_reader.hpp"

#include "pic/input_error.hpp"
#include "pic/raw_cells.hpp"

namespace briq::pic {

ImportedArt readBinary(std::span<const std::uint8_t> art, const BinaryOptions& options) {
    // An even size keeps art[at + 1] in range below; 5 bytes report offset 4.
    if (art.size() % 2 != 0) {
        throw InputError(art.size() - 1,
                         "the art ends inside a cell: a character without its attribute");
    }
    RawCells cells(options.width, options.iceColours);
    for (std::size_t at = 0; at < art.size(); at += 2) cells.put(art[at], art[at + 1]);
    return cells.finish({});
}

}  // namespace briq::pic
