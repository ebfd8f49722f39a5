#pragma once
// The toolbar's image strip: its pictures side by side, on the key colour that the program makes
// transparent.
#include "BmpFile.h"
#include "ui/Toolbar.h"

namespace samplegen {

RgbImage MakeToolbarStrip();

}  // namespace samplegen
