#pragma once
// A picture made into a texture the game shows: square sides it uses when asked (256 for bodies, 128 for
// heads, 64 and 32 for hands and accessories), an 8-bit palette, an uncompressed bitmap file. One place for
// the command-line tool and the program's Texture menu.
#include <cstdint>
#include <vector>

#include "image/BmpFile.h"
#include "image/Quantize.h"

class QImage;

namespace image {

// The sides the game's textures come in.
inline constexpr int kGameTextureSides[] = {256, 128, 64, 32};

// The picture's pixels, bottom row first; alpha is dropped (the game's textures have none).
[[nodiscard]] RgbImage RgbOf(const QImage& picture);

// The picture scaled smoothly to side x side (side 0: as it is), quantised and encoded as an 8-bit BMP
// file; empty when the picture is empty or larger than a bitmap side may be.
[[nodiscard]] std::vector<std::uint8_t> GameTextureBytes(const QImage& picture, int side, Dither dither);

// Whether a picture of this size is one the game takes: square, a power of two from 32 to 256.
[[nodiscard]] bool IsGameTextureSize(int width, int height);

}  // namespace image
