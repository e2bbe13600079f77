#pragma once
// A PNG decoded with libpng into 24-bit pixels, so that tests can hold what an image shows
// against the colours it should.

#include <cstdint>
#include <span>
#include <vector>

namespace briq::testing {

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Throws std::runtime_error with libpng's reason when the bytes are no PNG it can read.
PngImage decodePng(std::span<const std::uint8_t> png);

}  // namespace briq::testing
