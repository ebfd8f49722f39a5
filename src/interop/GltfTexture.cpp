/*
 * Copies a texture texel by texel into a picture of the same size, in a format without alpha.
 */
#include "interop/GltfTexture.h"

namespace interop {

QImage PictureOfTexture(const rm::Texture& texture) {
    QImage picture(texture.GetWidth(), texture.GetHeight(), QImage::Format_RGB32);
    for (int y = 0; y < texture.GetHeight(); ++y)
        for (int x = 0; x < texture.GetWidth(); ++x) picture.setPixel(x, y, texture.Texel(x, y));
    return picture;
}

}  // namespace interop
