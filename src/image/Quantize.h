#pragma once
// Reducing a true-colour picture to the 8-bit palettised bitmap the game takes as a texture: a palette of at
// most 256 colours chosen for the least squared error in RGB (a variance-splitting median cut, then k-means
// refinement on the picture's distinct colours), and each pixel mapped to its nearest entry, or with
// Floyd-Steinberg error diffusion.
#include "image/BmpFile.h"

namespace image {

enum class Dither { None, FloydSteinberg };

// The picture with its own palette; a picture of 256 colours or fewer keeps its colours exactly. Unused
// palette entries are black. A picture without pixels gives an empty one of the same size.
[[nodiscard]] IndexedImage QuantizeTo256(const RgbImage& picture, Dither dither);

// The colour the index stands for at each pixel.
[[nodiscard]] RgbImage Expand(const IndexedImage& image);

// Peak signal-to-noise ratio of b against a in dB over the three channels; infinity when they are equal.
// Both must have the same size.
[[nodiscard]] double Psnr(const RgbImage& a, const RgbImage& b);

}  // namespace image
