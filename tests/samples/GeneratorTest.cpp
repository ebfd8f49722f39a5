// The generator's writers, and that the checked-in samples and resources are what it writes.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <iterator>
#include <string>

#include "samplegen/BmpFile.h"
#include "samplegen/Generate.h"

namespace {

TEST(Generator, CheckedInFilesAreWhatItWrites) {
    const std::string root = std::string(PLINDRA_SAMPLES_DIR) + "/..";
    for (const auto& file : samplegen::GenerateAll()) {
        std::ifstream in(root + "/" + file.path, std::ios::binary);
        ASSERT_TRUE(in) << file.path << " is missing: run make_samples";
        const std::vector<std::uint8_t> disk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(disk == file.bytes) << file.path << " differs from the generator's output: run make_samples";
    }
}

TEST(Generator, RunsTheSameTwice) {
    const auto a = samplegen::GenerateAll(), b = samplegen::GenerateAll();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].path;
}

// Rows of 3 pixels pad to 4 bytes (8 bits) and 12 bytes (24 bits); Qt must see the same pixels.
TEST(BmpFile, PadsRowsAndStoresThemBottomUp) {
    samplegen::IndexedImage indexed;
    indexed.width = 3;
    indexed.height = 2;
    indexed.pixels = {0, 1, 2, 3, 4, 5};  // bottom row 0 1 2, top row 3 4 5
    for (int i = 0; i < 256; ++i)
        indexed.palette[i] = {static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i)};
    const auto bytes8 = samplegen::EncodeBmp8(indexed);
    EXPECT_EQ(bytes8.size(), 1078u + 2 * 4);
    samplegen::RgbImage rgb;
    rgb.width = 3;
    rgb.height = 2;
    rgb.pixels = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const auto bytes24 = samplegen::EncodeBmp24(rgb);
    EXPECT_EQ(bytes24.size(), 54u + 2 * 12);

    QImage q8, q24;
    ASSERT_TRUE(q8.loadFromData(bytes8.data(), static_cast<int>(bytes8.size()), "BMP"));
    ASSERT_TRUE(q24.loadFromData(bytes24.data(), static_cast<int>(bytes24.size()), "BMP"));
    // Qt's row 0 is the top row.
    EXPECT_EQ(q8.pixelIndex(0, 0), 3);
    EXPECT_EQ(q8.pixelIndex(2, 1), 2);
    EXPECT_EQ(q8.pixel(1, 0), qRgb(4, 0, 251));
    EXPECT_EQ(q24.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(q24.pixel(2, 1), qRgb(70, 80, 90));
}

}  // namespace
