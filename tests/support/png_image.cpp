/*
 * Decodes PNG bytes through libpng's simplified API in two steps, header first and then pixels,
 * and packs each pixel into one number.
 */
#include "support/png_image.hpp"

#include <png.h>

#include <stdexcept>
#include <string>

namespace briq::testing {

PngImage decodePng(std::span<const std::uint8_t> png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        throw std::runtime_error(std::string("not a PNG: ") + image.message);
    // Set between the two steps: libpng converts to this format, and PNG_IMAGE_SIZE reckons with
    // it, giving 18 bytes for 3 by 2 pixels.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error(std::string("PNG unreadable: ") + image.message);
    }
    PngImage decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    decoded.pixels.reserve(rgb.size() / 3);
    // The bytes 0x12, 0x34, 0x56 become 0x123456.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        decoded.pixels.push_back(static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 |
                                                            rgb[i + 2]));
    return decoded;
}

}  // namespace briq::testing
