#pragma once
// The toolbar's image strip: its pictures side by side, on the key colour that the program makes
// transparent.
#include "image/BmpFile.h"
#include "ui/Toolbar.h"

namespace samplegen {

image::RgbImage MakeToolbarStrip();

}  // namespace samplegen
