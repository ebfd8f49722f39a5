// The BMP writer: header fields and row layout at the edge sizes, colour-table sizes, the piecewise
// write, and the file written whole or not at all.
#include "image/BmpFile.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "../support/ScratchDir.h"
#include "skin/SaveFile.h"

namespace {

namespace fs = std::filesystem;

// Reads two bytes low byte first, so 0x42 followed by 0x4D gives 0x4D42. The index is not checked,
// so callers first make sure that at + 1 lies inside the vector.
std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
// The low half comes first. U16 returns an unsigned 32-bit value, so shifting the high half left
// by 16 cannot run into a sign bit.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// Pixel (x, y), y from the bottom, gets a value that tells it apart from its neighbours.
image::Rgb Marked(int x, int y) { return {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + 7 * y + 1)}; }

// The expected sizes depend on each other. rowSize is the row's pixel bytes rounded up to a
// multiple of 4, imageSize is rowSize times height, offBits is 14 + 40 bytes of headers plus 1024
// of palette at 8 bits, and fileSize is offBits + imageSize. For 101 x 50 at 24 bits that is 303
// rounded to 304, 15200, 54 and 15254.
struct LayoutCase {
    int bits, width, height;
    std::uint32_t rowSize, imageSize, offBits, fileSize;
};

TEST(BmpLayout, HeaderFieldsAndPaddedRowsAtTheEdgeSizes) {
    const LayoutCase cases[] = {
        {24, 101, 50, 304, 15200, 54, 15254},  // 303 pixel bytes and 1 zero byte a row
        {8, 256, 256, 256, 65536, 1078, 66614},
        {24, 1, 1, 4, 4, 54, 58},
        {24, 4, 2, 12, 24, 54, 78},  // no padding
        {8, 3, 2, 4, 8, 1078, 1086},
        {8, 768, 768, 768, 589824, 1078, 590902},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits " + std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<std::uint8_t> file;
        if (c.bits == 24) {
            image::RgbImage img{c.width, c.height, {}};
            // Pixels are pushed with the bottom row first, which is also the row order in the
            // file, so the checks below find row y without flipping it.
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) img.pixels.push_back(Marked(x, y));
            file = image::EncodeBmp24(img);
        } else {
            image::IndexedImage img{c.width, c.height, {}, {}};
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) img.pixels.push_back(std::uint8_t(x + 3 * y));
            // Red counts up, green counts down and blue stays at 9, so a swapped channel shows.
            // Entry 200 is red 200, green 55, blue 9.
            for (int i = 0; i < 256; ++i) img.palette[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(255 - i), 9};
            file = image::EncodeBmp8(img);
        }
        // This has to be fatal: the reads below index the vector unchecked, and a short file would
        // be read past its end.
        ASSERT_EQ(file.size(), c.fileSize);
        // The letters "BM" read as a little-endian word.
        EXPECT_EQ(U16(file, 0), 0x4D42u);
        EXPECT_EQ(U32(file, 2), c.fileSize);
        EXPECT_EQ(U32(file, 6), 0u) << "both reserved words";
        EXPECT_EQ(U32(file, 10), c.offBits);
        EXPECT_EQ(U32(file, 14), 40u);
        EXPECT_EQ(U32(file, 18), std::uint32_t(c.width));
        // A positive height is what marks the rows as stored bottom first; a top-down bitmap would
        // have a negative one.
        EXPECT_EQ(U32(file, 22), std::uint32_t(c.height));
        EXPECT_EQ(U16(file, 26), 1u);
        EXPECT_EQ(U16(file, 28), std::uint32_t(c.bits));
        EXPECT_EQ(U32(file, 30), 0u);
        EXPECT_EQ(U32(file, 34), c.imageSize);
        // Four fields remain: the two resolutions, the colours used and the important colours.
        // Zero colours used at 8 bits means a full table of 256, which agrees with the offset of
        // 1078.
        for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(U32(file, at), 0u) << "offset " << at;
        EXPECT_EQ(image::DibRowSize(std::uint32_t(c.bits), std::uint32_t(c.width)), c.rowSize);
        if (c.bits == 8) {
            // Entry 200: blue, green, red, 0.
            EXPECT_EQ(file[54 + 800], 9);
            EXPECT_EQ(file[54 + 801], 55);
            EXPECT_EQ(file[54 + 802], 200);
            EXPECT_EQ(file[54 + 803], 0);
        }
        const std::size_t bytesPerPixel = std::size_t(c.bits / 8);
        for (int y = 0; y < c.height; ++y) {
            // Rows are rowSize apart, not width times pixel size; with 101 pixels, row 1 starts at
            // 54 + 304.
            const std::size_t row = c.offBits + std::size_t(y) * c.rowSize;
            // Samples a few columns to keep the large cases quick: 768 wide gives a step of 153
            // and six columns. For widths below 5 the division gives 0, and max keeps the loop
            // moving.
            for (int x = 0; x < c.width; x += std::max(1, c.width / 5)) {
                const std::size_t at = row + std::size_t(x) * bytesPerPixel;
                if (c.bits == 24) {
                    const image::Rgb want = Marked(x, y);
                    ASSERT_EQ(file[at], want.b) << x << "," << y;
                    ASSERT_EQ(file[at + 1], want.g) << x << "," << y;
                    ASSERT_EQ(file[at + 2], want.r) << x << "," << y;
                } else {
                    // The cast wraps at 256 just as it did when the picture was built, so large x
                    // and y still compare equal.
                    ASSERT_EQ(file[at], std::uint8_t(x + 3 * y)) << x << "," << y;
                }
            }
            // Runs from the end of the pixel bytes to the end of the row: one byte at 303 for the
            // 101-pixel row, none for 4 pixels at 24 bits, where both are 12.
            for (std::size_t pad = std::size_t(c.width) * bytesPerPixel; pad < c.rowSize; ++pad)
                ASSERT_EQ(file[row + pad], 0) << "padding of row " << y;
        }
    }
}

// Qt reads both depths back with the same pixels (its row 0 is the top row).
TEST(BmpLayout, AnotherReaderSeesTheSamePixels) {
    image::IndexedImage indexed{3, 2, {0, 1, 2, 3, 4, 5}, {}};  // bottom row 0 1 2, top row 3 4 5
    for (int i = 0; i < 256; ++i) indexed.palette[std::size_t(i)] = {std::uint8_t(i), 0, std::uint8_t(255 - i)};
    const auto bytes8 = image::EncodeBmp8(indexed);
    const image::RgbImage rgb{3, 2, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    const auto bytes24 = image::EncodeBmp24(rgb);
    QImage q8, q24;
    ASSERT_TRUE(q8.loadFromData(bytes8.data(), int(bytes8.size()), "BMP"));
    ASSERT_TRUE(q24.loadFromData(bytes24.data(), int(bytes24.size()), "BMP"));
    // Qt's top left pixel is the first of the second stored row, index 3, and its bottom right
    // pixel is the last of the first stored row, index 2.
    EXPECT_EQ(q8.pixelIndex(0, 0), 3);
    EXPECT_EQ(q8.pixelIndex(2, 1), 2);
    // The pixel at (1, 0) has index 4, whose palette entry is red 4, green 0, blue 255 - 4 = 251.
    EXPECT_EQ(q8.pixel(1, 0), qRgb(4, 0, 251));
    EXPECT_EQ(q24.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(q24.pixel(2, 1), qRgb(70, 80, 90));
}

// A colour buffer (0xAARRGGBB, top row first) goes in bottom row first, alpha dropped.
TEST(BmpLayout, ColourBufferIsStoredBottomRowFirst) {
    // The alpha values differ (FF, 00 and 80), so a packer that blended or kept alpha would give
    // other bytes.
    const std::vector<std::uint32_t> pixels = {0xFF102030, 0xFF405060,   // top row
                                               0x00708090, 0x80A0B0C0};  // bottom row
    const image::DibBlock block = image::PackDib24(pixels, 2, 2);
    // Two pixels take 6 bytes and are padded to 8, so two rows add 16 bytes to the 40-byte header.
    ASSERT_EQ(block.size(), 40u + 2 * 8);
    const std::vector<std::uint8_t> rows(block.begin() + 40, block.end());
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{0x90, 0x80, 0x70, 0xC0, 0xB0, 0xA0, 0, 0,  //
                                               0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0, 0}));
}

TEST(BmpLayout, NoBlockForSizesWithoutPixelsOrOfTheWrongCount) {
    EXPECT_TRUE(image::PackDib24({}, 0, 0).empty());
    EXPECT_TRUE(image::PackDib24(std::vector<std::uint32_t>(6), 2, 2).empty());
    // The product of -2 and -2 is 4 and matches the pixel count, so the sign of each side has to
    // be checked by itself.
    EXPECT_TRUE(image::PackDib24(std::vector<std::uint32_t>(4), -2, -2).empty());
    EXPECT_TRUE(image::PackDib(image::IndexedImage{2, 2, std::vector<std::uint8_t>(3), {}}).empty());
    EXPECT_TRUE(image::PackDib(image::RgbImage{image::kMaxDibSide + 1, 1, std::vector<image::Rgb>(16385)}).empty());
    EXPECT_TRUE(image::EncodeBmp24(image::RgbImage{}).empty());
    EXPECT_TRUE(image::BmpFileBytes({}).empty());
    // A block whose header claims more bytes than it has.
    EXPECT_TRUE(image::BmpFileBytes(std::vector<std::uint8_t>{40, 0, 0, 0, 1, 2}).empty());
}

// Builds a bare header with no palette or pixels behind it. The 12-byte form has 16-bit width and
// height, which puts its depth at offset 10, and it has no colours-used field, so `used` is
// ignored there. Other sizes must reach at least offset 36, since `put` does not check bounds.
std::vector<std::uint8_t> Header(std::uint32_t size, std::uint32_t bits, std::uint32_t used) {
    std::vector<std::uint8_t> h(size, 0);
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) h[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    put(0, size, 4);
    if (size == 12) {
        put(10, bits, 2);
    } else {
        put(14, bits, 2);
        put(32, used, 4);
    }
    return h;
}

// With no colours used given, depths up to 8 bits have 2 to the power of the depth entries and
// deeper ones have none. An entry takes 4 bytes, but 3 after a 12-byte header: 256 entries are
// 1024 or 768 bytes. For 0x10005 the low half is 5, so 20 bytes.
TEST(DibColorTable, EntriesAndBytesByDepthAndColoursUsed) {
    struct Case {
        std::uint32_t size, bits, used, count, bytes;
    } cases[] = {
        {40, 1, 0, 2, 8},          {40, 4, 0, 16, 64},      {40, 8, 0, 256, 1024},
        {40, 16, 0, 0, 0},         {40, 24, 0, 0, 0},       {40, 32, 0, 0, 0},
        {40, 8, 7, 7, 28},         {40, 24, 3, 3, 12},      {40, 8, 0x10005, 5, 20},
        {40, 8, 0x10000, 0, 0},    // only the low 16 bits count, even when they are 0
        {12, 8, 0, 256, 768},      {12, 4, 0, 16, 48},      {12, 24, 0, 0, 0},
        {108, 8, 0, 256, 1024},    // a longer header counts like the 40-byte one
    };
    for (const Case& c : cases) {
        const auto h = Header(c.size, c.bits, c.used);
        EXPECT_EQ(image::DibColorCount(h), c.count) << c.size << "/" << c.bits << "/" << c.used;
        EXPECT_EQ(image::DibPaletteSize(h), c.bytes) << c.size << "/" << c.bits << "/" << c.used;
    }
    const auto full = Header(40, 8, 0);
    EXPECT_EQ(image::DibColorCount(std::span(full).first(39)), 0u) << "a cut header is not read past its end";
    // Two bytes do not even hold the four-byte size field that tells the header kinds apart.
    EXPECT_EQ(image::DibColorCount(std::span(full).first(2)), 0u);
}

// A size that is an exact multiple of 32768 gets no empty piece at the end, while empty data still
// makes one call with an empty piece.
TEST(WriteChunked, PiecesOf32768ThenTheRestAndTheSameBytesAsOneWrite) {
    struct Case {
        std::size_t size;
        std::vector<std::size_t> pieces;
    } cases[] = {
        {2 * 32768 + 5, {32768, 32768, 5}},
        {32768, {32768}},
        {32769, {32768, 1}},
        {10, {10}},
        {0, {0}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data(c.size);
        // i * 31 alone repeats after 256 bytes, so all full pieces would look the same. Adding i /
        // 251 makes them differ (byte 0 is 0, byte 32768 is 130), and a repeated or swapped piece
        // fails the comparison.
        for (std::size_t i = 0; i < c.size; ++i) data[i] = std::uint8_t(i * 31 + i / 251);
        std::vector<std::size_t> pieces;
        std::vector<std::uint8_t> out;
        const std::size_t n = image::WriteChunked(
            [&](std::span<const std::uint8_t> piece) {
                pieces.push_back(piece.size());
                out.insert(out.end(), piece.begin(), piece.end());
                return piece.size();
            },
            data);
        // For empty data the result is 0, the same value a failed write gives, so the return value
        // alone does not tell the two apart.
        EXPECT_EQ(n, c.size);
        EXPECT_EQ(pieces, c.pieces) << c.size;
        EXPECT_TRUE(out == data) << c.size;
    }
}

TEST(WriteChunked, AShortPieceStopsTheWriteWithZero) {
    const std::vector<std::uint8_t> data(3 * 32768 + 1, 7);
    std::vector<std::size_t> pieces;
    const std::size_t n = image::WriteChunked(
        [&](std::span<const std::uint8_t> piece) {
            pieces.push_back(piece.size());
            // The second piece reports 32767 of 32768 bytes. The result is then 0 and not the
            // 65535 bytes taken so far, and the other two pieces are not offered.
            return pieces.size() == 2 ? piece.size() - 1 : piece.size();
        },
        data);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(pieces, (std::vector<std::size_t>{32768, 32768})) << "nothing is written after the short piece";
    std::size_t calls = 0;
    EXPECT_EQ(image::WriteChunked([&](std::span<const std::uint8_t>) { return ++calls, std::size_t(0); },
                                  std::vector<std::uint8_t>(5, 1)),
              0u);
}

class BmpFileOnDisk : public ::testing::Test {
protected:
    // The fault setting is not part of the fixture and would outlast it, so it is cleared here
    // even when a fatal check ends a test early.
    void TearDown() override { skin::SetSaveFaultForTesting(std::nullopt); }
    // A file that cannot be opened reads as empty, so callers compare contents or size and do not
    // rely on an error.
    static std::vector<std::uint8_t> Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    const test::ScratchDir dir{"plindra-bmp"};
};

TEST_F(BmpFileOnDisk, WritesTheFileHeaderAndTheBlock) {
    const image::RgbImage img{200, 100, std::vector<image::Rgb>(20000, image::Rgb{1, 2, 3})};
    const image::DibBlock block = image::PackDib(img);
    const fs::path path = dir / "shot.bmp";
    const skin::SaveOutcome saved = image::WriteBmpFile(path.string(), block);
    ASSERT_TRUE(saved.ok) << saved.error;
    const auto disk = Read(path);
    EXPECT_TRUE(disk == image::EncodeBmp24(img));
    // Must come before the comparison below, which reads as many bytes from the disk copy as the
    // block has and does not check where that copy ends.
    ASSERT_EQ(disk.size(), 14 + block.size());
    EXPECT_TRUE(std::equal(block.begin(), block.end(), disk.begin() + 14));
}

TEST_F(BmpFileOnDisk, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    const fs::path path = dir / "old.bmp";
    { std::ofstream(path, std::ios::binary) << "old contents"; }
    const image::DibBlock block = image::PackDib(image::RgbImage{64, 64, std::vector<image::Rgb>(4096)});
    // Makes the write stage fail as a full disk would, after a good file already stands under the
    // name.
    skin::SetSaveFaultForTesting(skin::SaveFault{skin::SaveStage::Write, ENOSPC, 1000});
    const skin::SaveOutcome full = image::WriteBmpFile(path.string(), block);
    // Cleared before the saves below, so that those fail for their own reasons.
    skin::SetSaveFaultForTesting(std::nullopt);
    EXPECT_FALSE(full.ok);
    EXPECT_NE(full.error.find("old.bmp"), std::string::npos) << full.error;
    const auto disk = Read(path);
    EXPECT_EQ(std::string(disk.begin(), disk.end()), "old contents");

    const skin::SaveOutcome none = image::WriteBmpFile((dir / "none.bmp").string(), {});
    EXPECT_FALSE(none.ok);
    EXPECT_FALSE(none.error.empty());
    EXPECT_FALSE(fs::exists(dir / "none.bmp"));
    // The folder "gone" does not exist; the block is a good one, so the path alone makes this save
    // fail.
    const skin::SaveOutcome vanished = image::WriteBmpFile((dir / "gone" / "a.bmp").string(), block);
    EXPECT_FALSE(vanished.ok);
}

}  // namespace
