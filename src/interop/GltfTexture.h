#pragma once
// A loaded texture as the picture glTF embeds (its pixels as seen, top row first).
#include <QImage>

#include "rm/Texture.h"

namespace interop {

[[nodiscard]] QImage PictureOfTexture(const rm::Texture& texture);

}  // namespace interop
