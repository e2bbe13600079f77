#include "pic/picture_file.hpp"

#include <algorithm>
#include <string>

#include "pic/input_error.hpp"

namespace briq::pic {

namespace {
constexpr std::uint32_t kPageEnd = kPageAddress + PicturePage::kRows * PicturePage::kColumns * 2;

std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
}  // namespace

PictureFile readPictureFile(std::span<const std::uint8_t> file) {
    if (file.size() < kPictureHeaderBytes) {
        throw InputError(file.size(),
                         "the picture file is cut short: " + std::to_string(file.size()) +
                             " of the header's 7 bytes; the form would report it"
                             " missing");
    }
    PictureFile picture;
    picture.marker = file[0];
    picture.segment = word(file, 1);
    picture.offset = word(file, 3);
    picture.length = word(file, 5);
    const std::size_t held = file.size() - kPictureHeaderBytes;
    picture.bodyHeld = std::min<std::size_t>(picture.length, held);
    picture.trailingBytes = held - picture.bodyHeld;
    const std::uint32_t first = picture.firstPlace();
    for (std::size_t k = 0; k < picture.bodyHeld; ++k) {
        const std::uint32_t place = first + static_cast<std::uint32_t>(k);
        if (place < kPageAddress || place >= kPageEnd) continue;
        picture.page.storeByte(place - kPageAddress, file[kPictureHeaderBytes + k]);
        ++picture.bytesOnPage;
    }
    return picture;
}

PictureFile readCompletePictureFile(std::span<const std::uint8_t> file) {
    PictureFile picture = readPictureFile(file);
    if (!picture.complete()) {
        throw InputError(file.size(),
                         "the picture's body is cut short: " + std::to_string(picture.bodyHeld) +
                             " of " + std::to_string(picture.length) + " bytes");
    }
    return picture;
}

}  // namespace briq::pic
