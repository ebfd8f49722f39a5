#pragma once
// The scene backdrop and the blank skin texture.
#include "BmpFile.h"

namespace samplegen {

// Small deterministic hash noise in [0, 1), the same on every machine.
float HashNoise(int x, int y, int seed);

// A soft dark blue-grey gradient, lighter towards the horizon, over a faintly lit floor.
RgbImage MakeBackdrop(int width, int height);
// Light grey with a faint woven grain, so that the mesh's shading carries the picture.
RgbImage MakeBlankTexture(int width, int height);

}  // namespace samplegen
