#include "rm/Texture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <unistd.h>

#include "rm/SearchPath.h"
#include "../support/BitmapBytes.h"
#include "../support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

using test_support::Bitmap;
using test_support::Set32;

std::string Set32Height(std::string s, int height) {
    Set32(s, 22, std::uint32_t(height));
    return s;
}

// Palette indices 0 black, 1 red, 2 green, 3 blue.
const std::vector<std::uint32_t> kFour = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// 4 x 2, 8 bits a pixel: red along the bottom, green blue green blue along the top (stored bottom first).
std::string Eight(const std::string& pixels = std::string("\1\1\1\1\2\3\2\3", 8)) {
    return Bitmap(4, 2, 8, 0, kFour, pixels);
}
// The same picture run-length coded, 8 bits (compression 1) or 4 bits (compression 2).
std::string Runs8(const std::string& runs) { return Bitmap(4, 2, 8, 1, kFour, runs); }
std::string Runs4(const std::string& runs) { return Bitmap(4, 2, 4, 2, kFour, runs); }
const std::string kRuns8(
    "\x04\x01\x00\x00"           // four red, end of row
    "\x00\x04\x02\x03\x02\x03"   // four written out
    "\x00\x01",                  // end of picture
    12);

class TextureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "sub");
        rm::SearchPath::Reset();
        rm::SearchPath::SetStartDirectory(dir_);
    }
    void TearDown() override {
        rm::SearchPath::Reset();
    }
    // 3 x 2: red, green, blue on top; white, black, grey below.
    static QImage Picture(QImage::Format format) {
        QImage img(3, 2, QImage::Format_RGB32);
        const QRgb px[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                               {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128)}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) img.setPixel(x, y, px[y][x]);
        return img.convertToFormat(format);
    }
    const test::ScratchDir dir_{"plindra_texture"};
};

// The rasterizer's texels go bottom row first (row 0 is tv = 0), as the original platform kept them.
TEST_F(TextureFiles, LoadsBitmapsByNameOrPathBottomRowFirst) {
    ASSERT_TRUE(Picture(QImage::Format_RGB888).save(QString::fromStdString((dir_ / "rgb.bmp").string()), "BMP"));
    ASSERT_TRUE(Picture(QImage::Format_Indexed8).save(QString::fromStdString((dir_ / "sub" / "pal.bmp").string()), "BMP"));
    // A 32-bit picture whose alpha is zero still draws opaque.
    QImage clear = Picture(QImage::Format_ARGB32);
    clear.fill(qRgba(10, 20, 30, 0));
    ASSERT_TRUE(clear.save(QString::fromStdString((dir_ / "alpha.bmp").string()), "BMP"));

    struct Case {
        std::string name;
        std::uint32_t topLeft, bottomLeft, bottomRight;
    } cases[] = {{"rgb.bmp", 0xFFFF0000u, 0xFFFFFFFFu, 0xFF808080u},
                 {(dir_ / "sub" / "pal.bmp").string(), 0xFFFF0000u, 0xFFFFFFFFu, 0xFF808080u},
                 {"alpha.bmp", 0xFF0A141Eu, 0xFF0A141Eu, 0xFF0A141Eu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<rm::Texture> t;
        ASSERT_EQ(rm::Texture::Load(c.name, &t), D3DRM_OK);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetWidth(), 3);
        EXPECT_EQ(t->GetHeight(), 2);
        EXPECT_EQ(t->Texel(0, 0), c.topLeft);
        EXPECT_EQ(t->Texel(2, 1), c.bottomRight);
        EXPECT_EQ(t->Raster().texels[0], c.bottomLeft);
        EXPECT_EQ(t->Raster().texels[3], c.topLeft);
        EXPECT_EQ(t->Raster().width, 3);
    }
}

// Bitmaps made whole by hand load with their pixels where the picture has them: palettised, run-length
// coded (with or without the end mark after the last row) and stored top row first.
TEST_F(TextureFiles, LoadsWholeBitmapsOfEveryLayout) {
    const std::string topDown24 = Bitmap(2, 2, 24, 0, {}, std::string("\0\0\xFF\0\xFF\0\0\0\xFF\0\0\0\0\0\0\0", 16));
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t topLeft, bottomLeft;
    } cases[] = {
        {"8 bits", Eight(), 0xFF00FF00u, 0xFFFF0000u},
        {"runs of 8 bits", Runs8(kRuns8), 0xFF00FF00u, 0xFFFF0000u},
        {"runs of 8 bits, last row closed, no end mark", Runs8(kRuns8.substr(0, 10) + std::string("\0\0", 2)),
         0xFF00FF00u, 0xFFFF0000u},
        {"runs of 8 bits, last row full, no end mark", Runs8(kRuns8.substr(0, 10)), 0xFF00FF00u, 0xFFFF0000u},
        {"runs of 4 bits", Runs4(std::string("\x04\x11\x00\x00\x00\x04\x23\x23\x00\x01", 10)), 0xFF00FF00u,
         0xFFFF0000u},
        {"24 bits, top row first", Set32Height(topDown24, -2), 0xFFFF0000u, 0xFF0000FFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir_ / "whole.bmp", std::ios::binary) << c.bytes;
        std::shared_ptr<rm::Texture> t;
        ASSERT_EQ(rm::Texture::Load("whole.bmp", &t), D3DRM_OK);
        EXPECT_EQ(t->Texel(0, 0), c.topLeft);
        EXPECT_EQ(t->Texel(0, t->GetHeight() - 1), c.bottomLeft);
        EXPECT_EQ(t->Raster().texels[0], c.bottomLeft) << "tv = 0 is the bottom row, whatever the file's row order";
    }
}

// QImage takes most of these without a word (a cut file comes back with its missing rows blank, runs past
// the picture are clipped); the texture loader refuses them all, so the caller falls back to the blank
// texture.
TEST_F(TextureFiles, RefusesBitmapsCutShortOrPaintingPastThePicture) {
    auto cut = [](std::string s, std::size_t n) { return s.substr(0, s.size() - n); };
    auto set = [](std::string s, std::size_t at, std::uint32_t v) {
        Set32(s, at, v);
        return s;
    };
    const std::string eight = Eight();
    ASSERT_TRUE(Picture(QImage::Format_RGB888).save(QString::fromStdString((dir_ / "qt.bmp").string()), "BMP"));
    std::string qt;
    {
        std::ifstream in(dir_ / "qt.bmp", std::ios::binary);
        qt.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::pair<const char*, std::string> cases[] = {
        {"24 bits, last byte cut", cut(qt, 1)},
        {"24 bits, last row cut", cut(qt, 12)},
        {"8 bits, pixels cut to the headers", eight.substr(0, 54 + 16)},
        {"8 bits, palette cut", eight.substr(0, 54 + 10)},
        {"file size past the end", set(eight, 2, std::uint32_t(eight.size() + 1))},
        {"image size past the end", set(eight, 34, 9)},
        {"pixels past the end", set(eight, 10, std::uint32_t(eight.size() + 4))},
        {"pixels inside the headers", set(eight, 10, 20)},
        {"height past the pixels", set(eight, 22, 3)},
        {"runs end after the first row", Runs8(kRuns8.substr(0, 4))},
        {"runs end inside the last row", Runs8(kRuns8.substr(0, 4) + std::string("\x03\x02", 2))},
        {"written-out run cut short", Runs8(kRuns8.substr(0, 8))},
        {"run past the row", Runs8(std::string("\x05\x01\x00\x00\x04\x02\x00\x01", 8))},
        {"written-out run past the row", Runs8(std::string("\x00\x06\x01\x01\x01\x01\x01\x01\x00\x01", 10))},
        {"jump past the picture", Runs8(std::string("\x00\x02\x05\x00\x00\x01", 6))},
        {"rows past the picture", Runs8(std::string("\0\0\0\0\0\0\x01\x01\x00\x01", 10))},
        {"4-bit runs past the row", Runs4(std::string("\x06\x11\x00\x00\x04\x22\x00\x01", 8))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::ofstream(dir_ / "bad.bmp", std::ios::binary) << bytes;
        std::shared_ptr<rm::Texture> t;
        EXPECT_EQ(rm::Texture::Load("bad.bmp", &t), D3DRMERR_BADFILE);
        EXPECT_EQ(t, nullptr);
    }
}

TEST_F(TextureFiles, FailuresGiveResultCodesAndNoTexture) {
    std::ofstream(dir_ / "text.bmp") << "not a bitmap at all";
    ASSERT_TRUE(Picture(QImage::Format_RGB888).save(QString::fromStdString((dir_ / "whole.bmp").string()), "BMP"));
    {
        std::ifstream in(dir_ / "whole.bmp", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(dir_ / "cut.bmp", std::ios::binary) << bytes.substr(0, 20);
    }
    struct Case {
        std::string name;
        rm::Result expected;
    } cases[] = {{"missing.bmp", D3DRMERR_FILENOTFOUND},
                 {(dir_ / "sub" / "missing.bmp").string(), D3DRMERR_FILENOTFOUND},
                 {"sub", D3DRMERR_FILENOTFOUND},  // a folder is no file
                 {"text.bmp", D3DRMERR_BADFILE},
                 {"cut.bmp", D3DRMERR_BADFILE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<rm::Texture> t;
        EXPECT_EQ(rm::Texture::Load(c.name, &t), c.expected);
        EXPECT_EQ(t, nullptr);
    }
    EXPECT_EQ(rm::Texture::Load("whole.bmp", nullptr), D3DRMERR_BADVALUE);
}

}  // namespace
