#include "interop/GltfTexture.h"

#include <unordered_map>

namespace interop {

QImage PictureOfTexture(const rm::Texture& texture) {
    QImage picture(texture.GetWidth(), texture.GetHeight(), QImage::Format_RGB32);
    for (int y = 0; y < texture.GetHeight(); ++y)
        for (int x = 0; x < texture.GetWidth(); ++x) picture.setPixel(x, y, texture.Texel(x, y));
    return picture;
}

image::IndexedImage PalettedBitmap(const QImage& source) {
    image::IndexedImage out;
    if (source.isNull()) return out;
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    out.width = rgb.width();
    out.height = rgb.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    std::unordered_map<QRgb, std::uint8_t> colours;
    bool few = true;
    for (int y = 0; y < rgb.height() && few; ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y) | 0xFF000000u;
            auto [it, added] = colours.try_emplace(c, static_cast<std::uint8_t>(colours.size()));
            if (added && colours.size() > 256) {
                few = false;
                break;
            }
            out.pixels[static_cast<std::size_t>(out.height - 1 - y) * static_cast<std::size_t>(out.width) +
                       static_cast<std::size_t>(x)] = it->second;
        }
    if (few) {
        for (const auto& [c, i] : colours)
            out.palette[i] = {static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                              static_cast<std::uint8_t>(qBlue(c))};
        return out;
    }
    const QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    const QList<QRgb> table = indexed.colorTable();
    for (qsizetype i = 0; i < table.size() && i < 256; ++i)
        out.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(qRed(table[i])),
                                                    static_cast<std::uint8_t>(qGreen(table[i])),
                                                    static_cast<std::uint8_t>(qBlue(table[i]))};
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x)
            out.pixels[static_cast<std::size_t>(out.height - 1 - y) * static_cast<std::size_t>(out.width) +
                       static_cast<std::size_t>(x)] = line[x];
    }
    return out;
}

}  // namespace interop
