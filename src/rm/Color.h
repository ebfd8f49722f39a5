/*
 * Packs four float channels into one 32-bit value and unpacks them again, clamping out-of-range
 * input on the way in and dividing each byte by 255 on the way out.
 */
#pragma once
// Packed colours 0xAARRGGBB; channels as floats 0..1.
#include <algorithm>
#include <cstdint>

namespace rm {

using Color = std::uint32_t;

// Not a number gives 0: both comparisons fail.
inline std::uint32_t ChannelByte(float v) {
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 128, and 1.0 becomes
    // 255.5, cut to 255.
    return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}
inline Color CreateColorRGBA(float r, float g, float b, float a) {
    return (ChannelByte(a) << 24) | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
}
inline Color CreateColorRGB(float r, float g, float b) { return CreateColorRGBA(r, g, b, 1.0f); }
inline float ColorGetAlpha(Color c) { return float((c >> 24) & 0xFF) / 255.0f; }
inline float ColorGetRed(Color c) { return float((c >> 16) & 0xFF) / 255.0f; }
inline float ColorGetGreen(Color c) { return float((c >> 8) & 0xFF) / 255.0f; }
inline float ColorGetBlue(Color c) { return float(c & 0xFF) / 255.0f; }

}  // namespace rm
