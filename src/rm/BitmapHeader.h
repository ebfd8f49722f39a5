#pragma once
// The headers of a Windows bitmap file as stored: the 14-byte file header and an info header of any
// version (the 12-byte core header with 16-bit sizes, or 40 bytes and longer), read without decoding.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rm {

enum BitmapCompression : std::uint32_t {
    kBitmapRgb = 0,
    kBitmapRle8 = 1,
    kBitmapRle4 = 2,
    kBitmapBitFields = 3,
    kBitmapAlphaBitFields = 6,
};

struct BitmapHeader {
    std::uint32_t declaredSize = 0;  // the file size the header gives; 0 from some writers
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;      // 12 for the core header
    std::uint32_t width = 0;         // pixels; the core header's are 16-bit
    std::uint32_t height = 0;        // pixels, without the sign
    bool topDown = false;            // a negative stored height: rows top first
    std::uint32_t planes = 1;        // colour planes; a bitmap has one
    std::uint32_t bits = 0;          // per pixel
    std::uint32_t compression = kBitmapRgb;
    std::uint32_t imageSize = 0;     // bytes of pixel data; 0 when not given
    std::uint32_t colours = 0;       // palette entries given; 0 means the full 2^bits
};

// The headers, or nullopt when the bytes do not begin with "BM" and a whole info header, or the info
// header gives a width that is not positive.
[[nodiscard]] std::optional<BitmapHeader> ReadBitmapHeader(std::span<const unsigned char> file);

// Whether the palette and the pixels the headers promise lie inside the file, and a run-length picture
// paints only inside the picture. False for anything ReadBitmapHeader refuses, for an empty picture and
// for pixel formats a bitmap can hold but no bitmap reader here decodes.
[[nodiscard]] bool BitmapFitsFile(std::span<const unsigned char> file);

// Why the headers describe no bitmap a reader decodes, in a few words ("the header gives 0 colour planes;
// a bitmap has one"); empty when they do and the palette and pixels lie inside the file (BitmapFitsFile).
// A part of Texture's decision whether a bitmap is readable (BitmapUnreadableReason there).
[[nodiscard]] std::string BitmapHeaderProblem(std::span<const unsigned char> file);

}  // namespace rm
