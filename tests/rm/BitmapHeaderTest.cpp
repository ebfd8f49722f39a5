/*
 * Builds small bitmaps in memory and checks what the header reader and the whole-file check make
 * of them. Sound files come from the shared Bitmap helper or from Core, pass through Bytes as a
 * view, and must satisfy both functions. Damaged ones must be refused by both.
 */
#include "rm/BitmapHeader.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/BitmapBytes.h"

namespace {

using test_support::Bitmap;
using test_support::Put16;
using test_support::Put32;

// The span borrows the string's storage, so the string has to outlive it; the callers pass named
// strings.
std::span<const unsigned char> Bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// The oldest layout: a 12-byte info header with 16-bit sizes and 3-byte palette entries.
std::string Core(int width, int height, int bits, const std::string& palette, const std::string& pixels) {
    std::string s = "BM";
    Put32(s, std::uint32_t(14 + 12 + palette.size() + pixels.size()));
    Put32(s, 0);
    // Pixels start after the 14-byte file header, the 12-byte info header and the palette: with
    // 256 entries of 3 bytes that is 26 + 768 = 794.
    Put32(s, std::uint32_t(14 + 12 + palette.size()));
    Put32(s, 12);
    Put16(s, std::uint32_t(width));
    Put16(s, std::uint32_t(height));
    Put16(s, 1);
    Put16(s, std::uint32_t(bits));
    return s + palette + pixels;
}

TEST(BitmapHeader, ReadsTheFieldsOfEitherHeader) {
    struct Case {
        const char* what;
        std::string bytes;
        std::uint32_t infoSize, width, height, bits, compression;
        bool topDown;
    };
    const Case cases[] = {
        {"info header", Bitmap(3, 2, 8, 0, {0, 0}, std::string(8, '\0')), 40, 3, 2, 8, rm::kBitmapRgb, false},
        {"rows top first", Bitmap(4, -5, 24, 0, {}, std::string(60, '\0')), 40, 4, 5, 24, rm::kBitmapRgb, true},
        {"run-length", Bitmap(2, 2, 4, rm::kBitmapRle4, {0, 0}, std::string("\0\1", 2)), 40, 2, 2, 4, rm::kBitmapRle4,
         false},
        {"core header", Core(2, 3, 8, std::string(3 * 256, '\0'), std::string(12, '\0')), 12, 2, 3, 8, rm::kBitmapRgb,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto h = rm::ReadBitmapHeader(Bytes(c.bytes));
        ASSERT_TRUE(h);
        EXPECT_EQ(h->infoSize, c.infoSize);
        EXPECT_EQ(h->width, c.width);
        EXPECT_EQ(h->height, c.height);
        EXPECT_EQ(h->bits, c.bits);
        EXPECT_EQ(h->compression, c.compression);
        EXPECT_EQ(h->topDown, c.topDown);
        EXPECT_TRUE(rm::BitmapFitsFile(Bytes(c.bytes)));
    }
}

TEST(BitmapHeader, RefusesBytesWithoutAWholeHeader) {
    const std::string whole = Bitmap(3, 2, 8, 0, {0, 0}, std::string(8, '\0'));
    std::string zeroWidth = whole;
    test_support::Set32(zeroWidth, 18, 0);
    // A whole header takes 14 + 40 = 54 bytes, so the third case stops one byte short. The fourth
    // swaps the two signature letters, and the last has its width, at offset 14 + 4, set to zero.
    const std::string cases[] = {"", "BM", whole.substr(0, 14 + 39), "MB" + whole.substr(2), zeroWidth};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(rm::ReadBitmapHeader(Bytes(bytes)));
        EXPECT_FALSE(rm::BitmapFitsFile(Bytes(bytes)));
    }
}

}  // namespace
