/*
 * Builds packed DIB blocks from pixels and wraps them into BMP files. The packers check the size,
 * let Header write the fixed part and then append padded rows; BmpFileBytes works out from a
 * block's own header where its pixels start and puts the file header in front. Failure travels as
 * an empty vector: a packer that refuses its input yields an empty block, which BmpFileBytes turns
 * into an empty file and WriteBmpFile into an error.
 */
#include "image/BmpFile.h"

#include <string_view>

namespace image {
namespace {

// Low byte first, with bits above the sixteenth dropped: 0x4D42 goes out as 42 4D, the letters
// "BM".
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Does no bounds check: the caller makes sure that at + 2 bytes exist, and at + 4 for Get32.
std::uint32_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}
std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

// Both sides are bounded before the product is formed, and the exact pixel count lets the packers
// index rows without further checks.
bool SizeFits(int width, int height, std::size_t pixelCount) {
    return width > 0 && height > 0 && width <= kMaxDibSide && height <= kMaxDibSide &&
           pixelCount == std::size_t(width) * std::size_t(height);
}

// The info header and, when given, the table; the pixel rows follow.
DibBlock Header(int width, int height, std::uint32_t bits, std::span<const Rgb> palette) {
    // With sides up to kMaxDibSide this fits the 32-bit size field: 16384 x 16384 at 24 bits is
    // 49152 * 16384 = 805306368 bytes.
    const std::uint64_t imageSize = DibRowSize(bits, std::uint32_t(width)) * std::uint64_t(height);
    DibBlock out;
    out.reserve(kInfoHeaderSize + 4 * palette.size() + imageSize);
    Put32(out, kInfoHeaderSize);
    Put32(out, std::uint32_t(width));
    // A positive height declares the rows as bottom row first, the order in which each packer must
    // append them.
    Put32(out, std::uint32_t(height));
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);  // uncompressed
    Put32(out, std::uint32_t(imageSize));
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // no resolution, every table entry counts
    // Table entries are stored blue, green, red and a zero byte, the reverse of Rgb's member
    // order.
    for (const Rgb& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    return out;
}

// Expects the row's bytes to be in out already; rowBytes is their unpadded count. A row of 5 bytes
// gets 3 zeros, one of 8 none.
void PadRow(DibBlock& out, std::size_t rowBytes) {
    while (rowBytes++ % 4 != 0) out.push_back(0);
}

}  // namespace

// Rounds the row's bits up to whole 32-bit words, in 64 bits so that the product cannot wrap. Five
// pixels at 24 bits: (120 + 31) / 32 = 4 words, 16 bytes, of which 15 are pixels.
std::uint64_t DibRowSize(std::uint32_t bitsPerPixel, std::uint32_t width) {
    return (std::uint64_t(bitsPerPixel) * width + 31) / 32 * 4;
}

std::uint32_t DibColorCount(std::span<const std::uint8_t> header) {
    if (header.size() < 4) return 0;
    const std::uint32_t size = Get32(header, 0);
    // The two headers keep the bit depth at different offsets, 10 here and 14 in the info header,
    // and the core header has no colour count to read.
    if (size == kCoreHeaderSize) {
        if (header.size() < kCoreHeaderSize) return 0;
        const std::uint32_t bits = Get16(header, 10);
        return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    }
    if (size < kInfoHeaderSize || header.size() < kInfoHeaderSize) return 0;
    if (const std::uint32_t used = Get32(header, 32); used != 0) return used & 0xFFFF;
    const std::uint32_t bits = Get16(header, 14);
    return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
}

std::uint32_t DibPaletteSize(std::span<const std::uint8_t> header) {
    const bool core = header.size() >= 4 && Get32(header, 0) == kCoreHeaderSize;
    return DibColorCount(header) * (core ? 3 : 4);
}

// The whole palette is written whatever the pixels use, so the pixels start at byte 40 + 1024 of
// the block. A 5 x 2 picture makes 1064 + 2 * 8 = 1080 bytes.
DibBlock PackDib(const IndexedImage& image) {
    if (!SizeFits(image.width, image.height, image.pixels.size())) return {};
    DibBlock out = Header(image.width, image.height, 8, image.palette);
    for (int y = 0; y < image.height; ++y) {
        const auto* row = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
        out.insert(out.end(), row, row + image.width);
        PadRow(out, std::size_t(image.width));
    }
    return out;
}

DibBlock PackDib(const RgbImage& image) {
    if (!SizeFits(image.width, image.height, image.pixels.size())) return {};
    DibBlock out = Header(image.width, image.height, 24, {});
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb& c = image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        PadRow(out, std::size_t(image.width) * 3);
    }
    return out;
}

DibBlock PackDib24(std::span<const std::uint32_t> pixels, int width, int height) {
    if (!SizeFits(width, height, pixels.size())) return {};
    DibBlock out = Header(width, height, 24, {});
    // The source has its top row first, so it is walked from the last row up; taking each pixel's
    // low byte first gives blue, green, red and leaves the top byte out.
    for (int y = height - 1; y >= 0; --y) {
        const std::uint32_t* row = pixels.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            out.push_back(static_cast<std::uint8_t>(row[x]));
            out.push_back(static_cast<std::uint8_t>(row[x] >> 8));
            out.push_back(static_cast<std::uint8_t>(row[x] >> 16));
        }
        PadRow(out, std::size_t(width) * 3);
    }
    return out;
}

std::size_t WriteChunked(const PieceWriter& write, std::span<const std::uint8_t> data) {
    std::span<const std::uint8_t> rest = data;
    // Strictly greater, so data of exactly one piece goes out once, in the final write. 70000
    // bytes make pieces of 32768, 32768 and 4464.
    while (rest.size() > kWritePiece) {
        if (write(rest.first(kWritePiece)) != kWritePiece) return 0;
        rest = rest.subspan(kWritePiece);
    }
    if (write(rest) != rest.size()) return 0;
    return data.size();
}

std::vector<std::uint8_t> BmpFileBytes(std::span<const std::uint8_t> block) {
    if (block.size() < 4) return {};
    const std::uint32_t headerSize = Get32(block, 0);
    if (headerSize < kCoreHeaderSize || headerSize > block.size()) return {};
    // The pixel offset is 14 + 40 + 1024 = 1078 for an 8-bit block from PackDib and 54 for a
    // 24-bit one.
    const std::uint64_t offBits = std::uint64_t(kFileHeaderSize) + headerSize + DibPaletteSize(block);
    const std::uint64_t fileSize = std::uint64_t(kFileHeaderSize) + block.size();
    // Refuses a colour table that would reach past the block's end, and a file whose length does
    // not fit the 32-bit size field.
    if (offBits > fileSize || fileSize > 0xFFFFFFFFu) return {};
    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    Put16(out, 0x4D42);  // "BM"
    Put32(out, std::uint32_t(fileSize));
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, std::uint32_t(offBits));
    const std::size_t written = WriteChunked(
        [&out](std::span<const std::uint8_t> piece) {
            out.insert(out.end(), piece.begin(), piece.end());
            return piece.size();
        },
        block);
    if (written != block.size()) return {};
    return out;
}

skin::SaveOutcome WriteBmpFile(const std::string& path, std::span<const std::uint8_t> block) {
    const std::vector<std::uint8_t> bytes = BmpFileBytes(block);
    if (bytes.empty()) return {false, "Could not write " + path + ": there is no bitmap to write", "there is no bitmap to write"};
    return skin::SaveFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> EncodeBmp8(const IndexedImage& image) { return BmpFileBytes(PackDib(image)); }
std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image) { return BmpFileBytes(PackDib(image)); }

}  // namespace image
