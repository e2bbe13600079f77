#pragma once
// A full-screen picture as the form shows it: 80 x 25 cells of character and attribute, and
// the picture file that stores them into the colour text page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace briq::pic {

struct PictureCell {
    std::uint8_t character = 0x20;
    std::uint8_t attribute = 0x07;  // light grey on black: what a cell never drawn shows
    friend bool operator==(const PictureCell&, const PictureCell&) = default;
};

class PicturePage {
public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    // Rows and columns count from 1.
    PictureCell& at(int row, int column);
    const PictureCell& at(int row, int column) const;

    // Byte `pageByte` (0 to 3999) of the page in the colour-text layout: even bytes are
    // characters, odd ones attributes.
    void storeByte(std::size_t pageByte, std::uint8_t value);

private:
    std::array<PictureCell, kRows * kColumns> cells_{};
};

// The picture file: marker FDh, segment B800h, offset 0, length 4000, then the cells in row
// order as character and attribute pairs.
std::vector<std::uint8_t> pictureFileBytes(const PicturePage& page);

// The page's 4000 bytes in the colour-text layout, and back.
std::vector<std::uint8_t> pageBytes(const PicturePage& page);
PicturePage pageFromBytes(std::span<const std::uint8_t> bytes);

}  // namespace briq::pic
