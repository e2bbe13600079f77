/*
 * Converts a screen between the cells of a PicturePage, the flat bytes of text memory and a
 * picture file. All rest on one order, row by row with character before attribute, so
 * pageFromBytes restores what pageBytes wrote.
 */
#include "pic/picture_page.hpp"

#include "form/picture_header.hpp"

namespace briq::pic {

namespace {

constexpr std::uint16_t kPageBytes = PicturePage::kRows * PicturePage::kColumns * 2;

}  // namespace

// Row 2, column 1 is index 80 and the last cell 1999. Nothing checks the range, so callers must
// keep to rows 1 to 25 and columns 1 to 80.
PictureCell& PicturePage::at(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

const PictureCell& PicturePage::at(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

// Byte 161 is the attribute of cell 80, the first of row 2.
void PicturePage::storeByte(std::size_t pageByte, std::uint8_t value) {
    PictureCell& cell = cells_[pageByte / 2];
    (pageByte % 2 == 0 ? cell.character : cell.attribute) = value;
}

std::vector<std::uint8_t> pageBytes(const PicturePage& page) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kPageBytes);
    for (int row = 1; row <= PicturePage::kRows; ++row) {
        for (int column = 1; column <= PicturePage::kColumns; ++column) {
            bytes.push_back(page.at(row, column).character);
            bytes.push_back(page.at(row, column).attribute);
        }
    }
    return bytes;
}

PicturePage pageFromBytes(std::span<const std::uint8_t> bytes) {
    PicturePage page;
    // Bytes past 4000 are ignored; a shorter input leaves the remaining cells at their default
    // blank.
    for (std::size_t i = 0; i < bytes.size() && i < kPageBytes; ++i) page.storeByte(i, bytes[i]);
    return page;
}

std::vector<std::uint8_t> pictureFileBytes(const PicturePage& page) {
    PictureHeader header;  // a whole page from its first byte
    header.length = kPageBytes;
    const auto headerBytes = encodePictureHeader(header);
    std::vector<std::uint8_t> bytes(headerBytes.begin(), headerBytes.end());
    std::vector<std::uint8_t> body = pageBytes(page);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

}  // namespace briq::pic
