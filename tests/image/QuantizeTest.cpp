// The texture quantiser: pictures of few colours kept exactly, a palette spent where the picture's colours
// are, error diffusion keeping local averages, and the PSNR it is measured by.
#include "image/Quantize.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <set>

#include "image/GameTexture.h"

namespace {

using image::Dither;
using image::RgbImage;

RgbImage Picture(int w, int h, auto colourAt) {
    RgbImage p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.pixels.push_back(colourAt(x, y));
    return p;
}

std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

TEST(Quantize, PicturesOfAtMost256ColoursKeepEveryPixelExactly) {
    const struct {
        const char* what;
        RgbImage picture;
    } cases[] = {
        {"one colour", Picture(5, 3, [](int, int) { return image::Rgb{10, 20, 30}; })},
        {"exactly 256 colours", Picture(16, 16, [](int x, int y) { return image::Rgb{Byte(x * 16), Byte(y * 16), Byte(x ^ y)}; })},
        {"one pixel", Picture(1, 1, [](int, int) { return image::Rgb{255, 0, 128}; })},
    };
    for (const auto& c : cases) {
        for (const Dither d : {Dither::None, Dither::FloydSteinberg}) {
            const image::IndexedImage q = image::QuantizeTo256(c.picture, d);
            ASSERT_EQ(q.width, c.picture.width) << c.what;
            ASSERT_EQ(q.height, c.picture.height) << c.what;
            EXPECT_EQ(image::Expand(q).pixels, c.picture.pixels) << c.what;
        }
    }
}

// 250 colours far apart that fill the picture, and 100 more each one step from one of them on a single
// pixel: a palette spent on the pixels puts an entry on every large colour, so the error is the strays' only.
TEST(Quantize, EntriesGoWhereThePixelsAre) {
    auto big = [](int k) { return image::Rgb{Byte(k * 37), Byte(k * 91 + 7), Byte(k * 53 + 3)}; };
    RgbImage p = Picture(250, 40, [&](int x, int) { return big(x); });
    for (int k = 0; k < 100; ++k) {
        image::Rgb stray = big(k * 2);
        stray.r = stray.r < 255 ? Byte(stray.r + 1) : Byte(254);
        p.pixels[static_cast<std::size_t>(k) * 3] = stray;  // row 0
    }
    const image::IndexedImage q = image::QuantizeTo256(p, Dither::None);
    const RgbImage back = image::Expand(q);
    std::size_t exact = 0;
    for (std::size_t i = 0; i < p.pixels.size(); ++i) exact += back.pixels[i] == p.pixels[i];
    EXPECT_GE(exact, p.pixels.size() - 100);
    EXPECT_GT(image::Psnr(p, back), 60.0);
}

// A gradient of 65536 colours: the quantised one stays close everywhere, and diffusion keeps 8 x 8 averages
// nearer the source than nearest colours alone do.
TEST(Quantize, DiffusionKeepsLocalAveragesOfASmoothPicture) {
    const RgbImage p = Picture(256, 256, [](int x, int y) { return image::Rgb{Byte(x), Byte(y), Byte((x + y) / 2)}; });
    const RgbImage plain = image::Expand(image::QuantizeTo256(p, Dither::None));
    const RgbImage diffused = image::Expand(image::QuantizeTo256(p, Dither::FloydSteinberg));
    EXPECT_GT(image::Psnr(p, plain), 35.0);
    EXPECT_GT(image::Psnr(p, diffused), 30.0);
    auto blockError = [&](const RgbImage& q) {
        double sum = 0;
        for (int by = 0; by < 256; by += 8)
            for (int bx = 0; bx < 256; bx += 8) {
                double d[3] = {0, 0, 0};
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x) {
                        const auto i = static_cast<std::size_t>(y * 256 + x);
                        d[0] += p.pixels[i].r - q.pixels[i].r;
                        d[1] += p.pixels[i].g - q.pixels[i].g;
                        d[2] += p.pixels[i].b - q.pixels[i].b;
                    }
                sum += (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / (64.0 * 64.0);
            }
        return sum;
    };
    EXPECT_LT(blockError(diffused), blockError(plain) / 2);
}

TEST(Quantize, PsnrOfKnownDifferences) {
    const RgbImage black = Picture(4, 4, [](int, int) { return image::Rgb{0, 0, 0}; });
    const RgbImage red = Picture(4, 4, [](int, int) { return image::Rgb{255, 0, 0}; });
    EXPECT_TRUE(std::isinf(image::Psnr(black, black)));
    // One channel of three off by the full range: MSE is 255² / 3.
    EXPECT_NEAR(image::Psnr(black, red), 10 * std::log10(3.0), 1e-9);
}

TEST(GameTexture, ScalesToTheSideAskedAndKeepsTheTopOnTop) {
    QImage picture(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) picture.setPixel(x, y, y < 100 ? qRgb(250, 10, 10) : qRgb(10, 10, 250));
    for (const int side : {0, 64}) {
        const std::vector<std::uint8_t> bytes = image::GameTextureBytes(picture, side, Dither::None);
        ASSERT_GT(bytes.size(), 54u);
        EXPECT_EQ(bytes[28], 8) << "bits per pixel";
        EXPECT_EQ(bytes[30], 0) << "no compression";
        const QImage back = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), side ? QSize(side, side) : picture.size());
        EXPECT_EQ(back.pixel(3, 3), qRgb(250, 10, 10)) << side;
        EXPECT_EQ(back.pixel(3, back.height() - 3), qRgb(10, 10, 250)) << side;
    }
    EXPECT_TRUE(image::GameTextureBytes(QImage(), 0, Dither::None).empty());
}

}  // namespace
