#pragma once
// Textures between the game's bitmaps and glTF's pictures: a loaded texture as a picture to embed, and an
// embedded picture as the 8-bit palettised bitmap the game takes (it shows other depths as a white figure).
#include <QImage>

#include "image/BmpFile.h"
#include "rm/Texture.h"

namespace interop {

[[nodiscard]] QImage PictureOfTexture(const rm::Texture& texture);

// The picture in 256 colours or fewer: its own colours exactly when it has no more, else Qt's palette with
// dithering. Alpha is dropped (the game's textures are opaque). A null picture gives an empty image.
[[nodiscard]] image::IndexedImage PalettedBitmap(const QImage& picture);

}  // namespace interop
