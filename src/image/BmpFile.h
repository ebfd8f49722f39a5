#pragma once
// Uncompressed Windows bitmaps: the packed DIB block (40-byte info header, colour table, pixel rows bottom
// row first, each padded with zeros to a multiple of 4 bytes) and the BMP file (the 14-byte file header,
// then the block). All integers little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "skin/SaveFile.h"

namespace image {

inline constexpr std::uint32_t kFileHeaderSize = 14;
inline constexpr std::uint32_t kInfoHeaderSize = 40;
// The old OS/2 core header, whose colour table has 3-byte entries.
inline constexpr std::uint32_t kCoreHeaderSize = 12;
// WriteChunked's piece size.
inline constexpr std::size_t kWritePiece = 32768;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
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

// A packed DIB block; empty means none.
using DibBlock = std::vector<std::uint8_t>;

// Bytes of one stored row: ((bits * width + 31) / 32) * 4.
[[nodiscard]] std::uint64_t DibRowSize(std::uint32_t bitsPerPixel, std::uint32_t width);

// Colour-table entries of an info or core header: biClrUsed's low 16 bits when biClrUsed is not 0, else
// 2, 16 or 256 for 1, 4 or 8 bits per pixel and 0 for any other depth. 0 for a header too short to read.
[[nodiscard]] std::uint32_t DibColorCount(std::span<const std::uint8_t> header);
// The colour table's bytes: entries times 4, times 3 for a core header.
[[nodiscard]] std::uint32_t DibPaletteSize(std::span<const std::uint8_t> header);

// The largest side the packers take: a block of it stays far below 4 GiB at 24 bits.
inline constexpr int kMaxDibSide = 16384;

// The 8-bit block with its 256-entry table, or the 24-bit block. None when a side is not in
// 1..kMaxDibSide or the pixels do not match the size.
[[nodiscard]] DibBlock PackDib(const IndexedImage& image);
[[nodiscard]] DibBlock PackDib(const RgbImage& image);
// The 24-bit block of 0x??RRGGBB pixels given top row first (a device's colour buffer); none as above.
[[nodiscard]] DibBlock PackDib24(std::span<const std::uint32_t> pixels, int width, int height);

// Writes one piece and says how many of its bytes went out.
using PieceWriter = std::function<std::size_t(std::span<const std::uint8_t> piece)>;
// Hands data over in pieces of kWritePiece bytes and then the rest in one; data.size() when every piece
// went out whole, else 0 (at the first short piece).
[[nodiscard]] std::size_t WriteChunked(const PieceWriter& write, std::span<const std::uint8_t> data);

// The file: bfSize = 14 + block size, bfOffBits = 14 + biSize + DibPaletteSize. Empty for no block or a
// block too short for the header it claims.
[[nodiscard]] std::vector<std::uint8_t> BmpFileBytes(std::span<const std::uint8_t> block);

// Saves the file through skin::SaveFileAtomically: whole or not at all.
[[nodiscard]] skin::SaveOutcome WriteBmpFile(const std::string& path, std::span<const std::uint8_t> block);

// PackDib then BmpFileBytes; empty when there is no block.
[[nodiscard]] std::vector<std::uint8_t> EncodeBmp8(const IndexedImage& image);
[[nodiscard]] std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image);

}  // namespace image
