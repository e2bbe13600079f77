#include "pic/picture_page.hpp"

namespace briq::pic {

namespace {

constexpr std::uint8_t kMarker = 0xFD;
constexpr std::uint16_t kColourTextSegment = 0xB800;
constexpr std::uint16_t kPageBytes = PicturePage::kRows * PicturePage::kColumns * 2;

void appendWord(std::vector<std::uint8_t>& bytes, std::uint16_t word) {
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
}

}  // namespace

PictureCell& PicturePage::at(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

const PictureCell& PicturePage::at(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
}

std::vector<std::uint8_t> pictureFileBytes(const PicturePage& page) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(7 + kPageBytes);
    bytes.push_back(kMarker);
    appendWord(bytes, kColourTextSegment);
    appendWord(bytes, 0);
    appendWord(bytes, kPageBytes);
    for (int row = 1; row <= PicturePage::kRows; ++row) {
        for (int column = 1; column <= PicturePage::kColumns; ++column) {
            bytes.push_back(page.at(row, column).character);
            bytes.push_back(page.at(row, column).attribute);
        }
    }
    return bytes;
}

}  // namespace briq::pic
