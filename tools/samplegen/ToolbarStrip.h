#pragma once
// The toolbar's image strip: its pictures side by side, on the key colour that the program makes
// transparent.
#include "image/BmpFile.h"
#include "ui/Toolbar.h"

namespace samplegen {

// scale 2 draws the same pictures at twice the pixels, for screens of twice the density.
image::RgbImage MakeToolbarStrip(int scale = 1);

}  // namespace samplegen
