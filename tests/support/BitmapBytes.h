#pragma once
// Windows bitmaps made by hand, byte by byte, for the tests of the bitmap readers and checks.
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

inline void Put16(std::string& s, std::uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
inline void Set32(std::string& s, std::size_t at, std::uint32_t v) {
    std::string field;
    Put32(field, v);
    s.replace(at, 4, field);
}

// 14-byte file header, 40-byte info header, palette (0xRRGGBB entries), pixel data as given; every size
// field says what is there. A negative height stores the rows top first.
inline std::string Bitmap(int width, int height, int bits, std::uint32_t compression,
                          const std::vector<std::uint32_t>& palette, const std::string& pixels) {
    const auto offset = std::uint32_t(14 + 40 + 4 * palette.size());
    std::string s = "BM";
    Put32(s, offset + std::uint32_t(pixels.size()));
    Put32(s, 0);
    Put32(s, offset);
    Put32(s, 40);
    Put32(s, std::uint32_t(width));
    Put32(s, std::uint32_t(height));
    Put16(s, 1);
    Put16(s, std::uint32_t(bits));
    Put32(s, compression);
    Put32(s, std::uint32_t(pixels.size()));
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, std::uint32_t(palette.size()));
    Put32(s, 0);
    for (std::uint32_t c : palette) Put32(s, c);
    return s + pixels;
}

}  // namespace test_support
