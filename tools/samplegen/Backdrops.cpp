#include "Backdrops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace samplegen {
namespace {

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

float Mix(float a, float b, float t) { return a + (b - a) * t; }

float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

float HashNoise(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                      static_cast<std::uint32_t>(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

image::RgbImage MakeBackdrop(int width, int height) {
    image::RgbImage image{width, height, std::vector<image::Rgb>(static_cast<std::size_t>(width) * height)};
    const float horizon = 0.34f;  // height of the floor line, from the bottom
    for (int y = 0; y < height; ++y) {
        const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);  // 0 bottom, 1 top
        for (int x = 0; x < width; ++x) {
            const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 0.5f;
            float r, g, b;
            if (t >= horizon) {
                // Wall: darkest at the top, a soft glow just above the floor line.
                const float k = (t - horizon) / (1 - horizon);
                const float glow = std::exp(-k * 5.0f) * (1 - 0.6f * s * s * 4);
                r = Mix(26, 46, glow);
                g = Mix(31, 56, glow);
                b = Mix(44, 76, glow);
            } else {
                // Floor: a little lighter near the line, darker towards the viewer, with a faint pool of
                // light in the middle where the figure stands.
                const float k = t / horizon;
                const float pool = std::exp(-(s * s * 9 + (k - 0.55f) * (k - 0.55f) * 7));
                r = Mix(22, 40, k) + 12 * pool;
                g = Mix(25, 46, k) + 13 * pool;
                b = Mix(32, 58, k) + 15 * pool;
            }
            // The floor line itself is softened over a few pixels.
            const float edge = 1 - SmoothStep(0, 0.012f, std::abs(t - horizon));
            r += 6 * edge;
            g += 7 * edge;
            b += 9 * edge;
            const float grain = (HashNoise(x, y, 7) - 0.5f) * 3;
            image.pixels[static_cast<std::size_t>(y) * width + x] = {Channel(r + grain), Channel(g + grain),
                                                                     Channel(b + grain)};
        }
    }
    return image;
}

image::RgbImage MakeBlankTexture(int width, int height) {
    image::RgbImage image{width, height, std::vector<image::Rgb>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float weave = ((x / 2 + y / 2) % 2 == 0 ? 1.5f : -1.5f);
            const float v = 212 + weave + (HashNoise(x, y, 3) - 0.5f) * 4;
            image.pixels[static_cast<std::size_t>(y) * width + x] = {Channel(v), Channel(v), Channel(v + 2)};
        }
    return image;
}

}  // namespace samplegen
