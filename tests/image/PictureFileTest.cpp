// Pictures saved as BMP or PNG by their names: the same pixels either way, and a failed save leaves the file.
#include "image/PictureFile.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <QImage>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "../support/ScratchDir.h"
#include "image/BmpFile.h"
#include "skin/SaveFile.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QImage Decode(const std::vector<std::uint8_t>& bytes) {
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size())).convertToFormat(QImage::Format_RGB32);
}

TEST(PictureFile, TheNameChoosesTheKindAndThePixelsStayTheSame) {
    const test::ScratchDir dir("plindra_picture");
    // 3 × 2, top row first: an odd width pads the BMP's rows, which the PNG must not carry over.
    const std::uint32_t topFirst[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
    const image::DibBlock block = image::PackDib24(topFirst, 3, 2);
    ASSERT_FALSE(block.empty());
    QImage expected(3, 2, QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i) expected.setPixel(i % 3, i / 3, 0xFF000000u | topFirst[i]);

    struct Case {
        const char* name;
        const char* signature;  // the file's first bytes
    };
    const Case cases[] = {{"a.png", "\x89PNG"}, {"b.PNG", "\x89PNG"}, {"c.bmp", "BM"}, {"d.BMP", "BM"}, {"e", "BM"}};
    for (const Case& c : cases) {
        const fs::path path = dir / c.name;
        ASSERT_TRUE(image::WritePictureFile(path.string(), block)) << c.name;
        const std::vector<std::uint8_t> bytes = ReadAll(path);
        const std::string start(bytes.begin(), bytes.begin() + static_cast<long>(std::strlen(c.signature)));
        EXPECT_EQ(start, c.signature) << c.name;
        EXPECT_TRUE(Decode(bytes) == expected) << c.name;
    }

    // A PNG that does not fit leaves the old file and says why; so does a block with no picture.
    const fs::path kept = dir / "a.png";
    const std::vector<std::uint8_t> before = ReadAll(kept);
    skin::SetSaveFaultForTesting(skin::SaveFault{skin::SaveStage::Write, ENOSPC, 8});
    const skin::SaveOutcome full = image::WritePictureFile(kept.string(), block);
    skin::SetSaveFaultForTesting(std::nullopt);
    EXPECT_FALSE(full);
    EXPECT_NE(full.error.find(kept.string()), std::string::npos) << full.error;
    const skin::SaveOutcome none = image::WritePictureFile(kept.string(), {});
    EXPECT_FALSE(none);
    EXPECT_FALSE(none.error.empty());
    EXPECT_EQ(ReadAll(kept), before);
}

// Each kind of picture comes back from its PNG pixel for pixel, in the PNG colour type that holds it
// without loss: a palette stays a palette, alpha stays, anything else is 8-bit RGB. Widths that pad Qt's
// rows (5 x 3 bytes) must not carry the padding into the file.
TEST(PictureFile, PngKeepsEveryPixelInTheSmallestFittingColourType) {
    QImage opaque(5, 3, QImage::Format_RGB32);
    QImage alpha(5, 3, QImage::Format_ARGB32);
    QImage palette(5, 3, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(0, 0, 0), qRgb(255, 10, 20), qRgb(30, 200, 40), qRgb(7, 8, 250)});
    QImage grey(5, 3, QImage::Format_Grayscale8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            opaque.setPixel(x, y, qRgb(x * 50, y * 100, (x * 37 + y * 11) & 0xFF));
            alpha.setPixel(x, y, qRgba(x * 50, y * 100, 77, x * 60 + y));
            palette.setPixel(x, y, uint((x + y) % 4));
            grey.setPixel(x, y, qRgb(x * 60, x * 60, x * 60));
        }
    struct Case {
        const char* name;
        const QImage& picture;
        int colourType;  // PNG: 2 RGB, 3 palette, 6 RGBA
        QImage::Format compareAs;
    } cases[] = {
        {"opaque", opaque, 2, QImage::Format_RGB32},
        {"alpha", alpha, 6, QImage::Format_ARGB32},
        {"palette", palette, 3, QImage::Format_RGB32},
        {"grey", grey, 2, QImage::Format_RGB32},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::vector<std::uint8_t> png = image::EncodePicture(c.picture, image::PictureFormat::Png, &why);
        ASSERT_GT(png.size(), 33u) << c.name << ": " << why;
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << c.name;
        EXPECT_EQ(int(png[25]), c.colourType) << c.name;  // the header chunk's colour type byte
        QImage back;
        ASSERT_TRUE(back.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) << c.name;
        EXPECT_TRUE(back.convertToFormat(c.compareAs) == c.picture.convertToFormat(c.compareAs)) << c.name;
    }
    std::string why;
    EXPECT_TRUE(image::EncodePicture(QImage(), image::PictureFormat::Png, &why).empty());
    EXPECT_FALSE(why.empty());
}

}  // namespace
