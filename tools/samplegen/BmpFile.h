#pragma once
// Uncompressed Windows bitmaps (14-byte file header + 40-byte info header, rows bottom-up, each padded
// to a multiple of 4 bytes), written into a byte buffer so that the caller decides where they go.
#include <array>
#include <cstdint>
#include <vector>

namespace samplegen {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// Row 0 is the BOTTOM row, as the file stores it; pixel (x, y) is at y * width + x.
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::array<Rgb, 256> palette{};
};

struct RgbImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // bottom row first, as above
};

std::vector<std::uint8_t> EncodeBmp8(const IndexedImage& image);
std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image);

}  // namespace samplegen
