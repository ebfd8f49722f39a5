/*
 * Turns bottom-up pixel arrays into complete bitmap files held in memory. Both encoders check the
 * pixel count, let Headers write the fixed 54 bytes and reject empty sizes, then append the pixel
 * rows with their padding. The 8-bit encoder puts its palette between the two, where the pixel
 * offset in the header leaves room for it.
 */
#include "BmpFile.h"

#include <stdexcept>

namespace samplegen {
namespace {

// Low byte first, whatever the byte order of the host; bits above the lowest 16 are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::vector<std::uint8_t> Headers(int width, int height, int bits, int paletteEntries) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("bitmap without pixels");
    // Rounds the row up to whole 32-bit words. Five pixels of 24 bits: (120 + 31) / 32 = 4 words,
    // so 16 bytes for 15 bytes of colour; PadRow has to add the same one byte.
    const std::uint32_t rowSize = ((static_cast<std::uint32_t>(bits) * width + 31) / 32) * 4;
    const std::uint32_t imageSize = rowSize * static_cast<std::uint32_t>(height);
    const std::uint32_t offBits = 14 + 40 + 4 * paletteEntries;
    std::vector<std::uint8_t> out;
    out.reserve(offBits + imageSize);
    Put16(out, 0x4D42);
    Put32(out, offBits + imageSize);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    // A positive height tells readers that the bottom row comes first, which is how the images are
    // stored.
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    return out;
}

void PadRow(std::vector<std::uint8_t>& out, std::size_t rowBytes) {
    while (rowBytes++ % 4 != 0) out.push_back(0);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp8(const IndexedImage& image) {
    // A 0 x 0 image without pixels passes this test and is stopped by Headers.
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        throw std::invalid_argument("pixel count does not match the size");
    std::vector<std::uint8_t> out = Headers(image.width, image.height, 8, 256);
    for (const Rgb& c : image.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = 0; y < image.height; ++y) {
        const auto* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        out.insert(out.end(), row, row + image.width);
        PadRow(out, image.width);
    }
    return out;
}

std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image) {
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        throw std::invalid_argument("pixel count does not match the size");
    std::vector<std::uint8_t> out = Headers(image.width, image.height, 24, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb& c = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        PadRow(out, static_cast<std::size_t>(image.width) * 3);
    }
    return out;
}

}  // namespace samplegen
