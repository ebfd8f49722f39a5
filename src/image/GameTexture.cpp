/*
 * Brings a picture into the form of a game texture: scaled if asked, reduced to 256 colours and
 * encoded as a BMP. GameTextureBytes runs the chain, with RgbOf as the step from Qt's pixels to
 * this program's.
 */
#include "image/GameTexture.h"

#include <QImage>

namespace image {

RgbImage RgbOf(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    RgbImage out{rgb.width(), rgb.height(), {}};
    out.pixels.reserve(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()));
    // Qt keeps the top row first and RgbImage the bottom one, hence the upward walk; constScanLine
    // steps over Qt's row padding.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) out.pixels.push_back({line[3 * x], line[3 * x + 1], line[3 * x + 2]});
    }
    return out;
}

std::vector<std::uint8_t> GameTextureBytes(const QImage& picture, int side, Dither dither) {
    if (picture.isNull() || picture.width() > kMaxDibSide || picture.height() > kMaxDibSide) return {};
    // Alpha is dropped before the scaling, so the smoothing averages plain colours.
    const QImage sized =
        side > 0 && picture.size() != QSize(side, side)
            ? picture.convertToFormat(QImage::Format_RGB32).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            : picture;
    return EncodeBmp8(QuantizeTo256(RgbOf(sized), dither));
}

bool IsGameTextureSize(int width, int height) {
    if (width != height) return false;
    for (const int side : kGameTextureSides)
        if (width == side) return true;
    return false;
}

}  // namespace image
