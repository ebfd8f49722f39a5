#pragma once
// The scene backdrop and the blank skin texture.
#include "image/BmpFile.h"

namespace samplegen {

// Small deterministic hash noise in [0, 1), the same on every machine.
float HashNoise(int x, int y, int seed);

// A soft dark blue-grey gradient, lighter towards the horizon, over a faintly lit floor.
image::RgbImage MakeBackdrop(int width, int height);
// Light grey with a faint woven grain, so that the mesh's shading carries the picture.
image::RgbImage MakeBlankTexture(int width, int height);

}  // namespace samplegen
