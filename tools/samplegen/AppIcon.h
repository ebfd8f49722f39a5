#pragma once
// The program's icon: one drawing, written as SVG for the scalable size and painted into PNGs for the
// fixed sizes desktops look up.
#include <cstdint>
#include <string>
#include <vector>

namespace samplegen {

inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

std::string AppIconSvg();
// The icon painted at size × size pixels, encoded as PNG.
std::vector<std::uint8_t> AppIconPng(int size);

}  // namespace samplegen
