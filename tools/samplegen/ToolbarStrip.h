#pragma once
// The toolbar's image strip: 26 pictures of 20 x 20 pixels side by side, on the key colour that the
// program makes transparent.
#include "BmpFile.h"

namespace samplegen {

inline constexpr Rgb kToolbarKeyColor{255, 0, 255};

RgbImage MakeToolbarStrip();

}  // namespace samplegen
