#pragma once
// The rasterizer's per-point maths: lights, texture sampling, quantisation of lighting. Internal to rm.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rm/Rasterizer.h"

namespace rm::raster {

// A light ready for one item: what the light's record and placement give in the form the shading
// reads. Parallel point lights have become directional ones for that item's origin, directions are unit,
// spot cones are cosines of the half angles; position, range and attenuation are read from the source.
struct ShadingLight {
    const RasterLight* source = nullptr;
    D3DRMLIGHTTYPE type = D3DRMLIGHT_DIRECTIONAL;
    float red = 0, green = 0, blue = 0;  // the record's colour, 0..1 a channel
    Vector3 towardsLight;  // directional: -direction
    Vector3 direction;     // spot: where it shines
    float cosUmbra = 1, cosPenumbra = 1;
    const Vector3& Position() const { return source->position; }
    const LightRecord& Record() const { return *source->light; }
};

struct LightSet {
    float ambient[3] = {0, 0, 0};
    std::vector<ShadingLight> lights;
};

inline LightSet ResolveLights(float ar, float ag, float ab, const std::vector<RasterLight>& lights,
                              Vector3 originCamera) {
    LightSet set;
    set.ambient[0] = ar;
    set.ambient[1] = ag;
    set.ambient[2] = ab;
    for (const RasterLight& l : lights) {
        if (!l.light) continue;
        const LightRecord& record = *l.light;
        ShadingLight s;
        s.source = &l;
        s.type = record.type;
        s.red = ColorGetRed(record.color);
        s.green = ColorGetGreen(record.color);
        s.blue = ColorGetBlue(record.color);
        switch (record.type) {
            case D3DRMLIGHT_AMBIENT:
                set.ambient[0] += s.red;
                set.ambient[1] += s.green;
                set.ambient[2] += s.blue;
                continue;
            case D3DRMLIGHT_PARALLELPOINT:
                // Shines from the light's position along the line to the item, the same for every point.
                s.type = D3DRMLIGHT_DIRECTIONAL;
                s.towardsLight = Normalize(l.position - originCamera);
                break;
            case D3DRMLIGHT_DIRECTIONAL:
                s.towardsLight = -Normalize(l.direction);
                break;
            case D3DRMLIGHT_SPOT: {
                s.direction = Normalize(l.direction);
                float umbra = std::max(0.0f, record.umbra), penumbra = std::max(0.0f, record.penumbra);
                if (penumbra < umbra) std::swap(umbra, penumbra);
                s.cosUmbra = std::cos(umbra * 0.5f);
                s.cosPenumbra = std::cos(penumbra * 0.5f);
                break;
            }
            case D3DRMLIGHT_POINT:
                break;
            default:
                continue;  // an unknown kind lights nothing
        }
        set.lights.push_back(s);
    }
    return set;
}

// ambient + sum of the lights at camera-space point p with unit normal n, clamped per channel to 0..1.
inline void Illuminate(const LightSet& set, Vector3 p, Vector3 n, float out[3]) {
    float r = set.ambient[0], g = set.ambient[1], b = set.ambient[2];
    for (const ShadingLight& l : set.lights) {
        float f;
        if (l.type == D3DRMLIGHT_DIRECTIONAL) {
            f = Dot(n, l.towardsLight);
            if (f <= 0) continue;
        } else {
            const LightRecord& record = l.Record();
            const Vector3 toLight = l.Position() - p;
            const float d = Modulus(toLight);
            if (record.range > 0 && d > record.range) continue;
            if (d <= 0) continue;
            const Vector3 dir = toLight * (1.0f / d);
            f = Dot(n, dir);
            if (f <= 0) continue;
            const float den = record.constant + record.linear * d + record.quadratic * d * d;
            if (den > 1e-12f) f /= den;
            if (l.type == D3DRMLIGHT_SPOT) {
                const float c = -Dot(dir, l.direction);
                if (c <= l.cosPenumbra) continue;
                if (c < l.cosUmbra) {
                    const float t = (c - l.cosPenumbra) / (l.cosUmbra - l.cosPenumbra);
                    f *= t * t * (3.0f - 2.0f * t);
                }
            }
        }
        r += f * l.red;
        g += f * l.green;
        b += f * l.blue;
    }
    out[0] = std::clamp(r, 0.0f, 1.0f);
    out[1] = std::clamp(g, 0.0f, 1.0f);
    out[2] = std::clamp(b, 0.0f, 1.0f);
}

inline float Luminance(const float c[3]) { return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]; }

// Ordered-dither thresholds of the 4x4 Bayer matrix, (index + 0.5) / 16.
inline float BayerThreshold(int x, int y) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (float(kBayer[y & 3][x & 3]) + 0.5f) * (1.0f / 16.0f);
}

// Lighting level v (0..1) on a scale of `steps` + 1 levels: rounded, or with a dither threshold t in
// (0, 1) floored after adding t, which never strays more than one level from the rounded value.
inline float Quantise(float v, float steps, float t) {
    const float q = std::floor(v * steps + t);
    return std::clamp(q, 0.0f, steps) / steps;
}

// floor for |f| < 2^31, without a library call.
inline int FloorToInt(float f) {
    const int i = int(f);
    return i - (float(i) > f ? 1 : 0);
}

inline int Wrap(int i, int size) {
    if ((size & (size - 1)) == 0) return i & (size - 1);
    const int r = i % size;
    return r < 0 ? r + size : r;
}

inline int WrapIndex(float f, int size) {
    if (!(f > -1e7f && f < 1e7f)) f = 0;  // NaN or absurd coordinates sample texel 0
    return Wrap(FloorToInt(f), size);
}

inline void Unpack(std::uint32_t c, float out[4]) {
    out[0] = float((c >> 16) & 0xFF) * (1.0f / 255.0f);
    out[1] = float((c >> 8) & 0xFF) * (1.0f / 255.0f);
    out[2] = float(c & 0xFF) * (1.0f / 255.0f);
    out[3] = float(c >> 24) * (1.0f / 255.0f);
}

// Texture coordinate (u, v) with wrap addressing; (0, 0) is the outer corner of texel (0, 0).
inline std::uint32_t NearestTexel(const RasterTexture& t, float u, float v) {
    const int x = WrapIndex(u * float(t.width), t.width);
    const int y = WrapIndex(v * float(t.height), t.height);
    return t.texels[std::size_t(y) * std::size_t(t.width) + std::size_t(x)];
}

inline void SampleNearest(const RasterTexture& t, float u, float v, float out[4]) { Unpack(NearestTexel(t, u, v), out); }

// Bilinear filtering in 8.8 fixed point on packed texels, the reference every faster loop matches bit for
// bit: the sample point in 1/256 texels (rounded), its texel and 8-bit weights, then per channel a
// rounded blend across and a rounded blend down. Coordinates past kBilinearLimit texels (or NaN) sample
// at 0, which keeps the scaled point within 32 bits.
constexpr float kBilinearLimit = 4e6f;

inline int BilinearFixed(float uv, int size) {
    float f = uv * float(size) - 0.5f;
    if (!(f > -kBilinearLimit && f < kBilinearLimit)) f = 0;
    return FloorToInt(f * 256.0f + 0.5f);
}

// (a (256 - w) + b w + 128) / 256 on each byte of a and b, four channels at once in two 16-bit pairs.
inline std::uint32_t BlendTexels(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t ga = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return rb | ga;
}

inline std::uint32_t BilinearTexel(const RasterTexture& t, float u, float v) {
    const int fx = BilinearFixed(u, t.width), fy = BilinearFixed(v, t.height);
    const int x0 = Wrap(fx >> 8, t.width), y0 = Wrap(fy >> 8, t.height);
    const int x1 = x0 + 1 == t.width ? 0 : x0 + 1, y1 = y0 + 1 == t.height ? 0 : y0 + 1;
    const std::size_t w = std::size_t(t.width);
    const std::uint32_t* top = t.texels + std::size_t(y0) * w;
    const std::uint32_t* bottom = t.texels + std::size_t(y1) * w;
    const auto wx = std::uint32_t(fx & 255), wy = std::uint32_t(fy & 255);
    return BlendTexels(BlendTexels(top[x0], top[x1], wx), BlendTexels(bottom[x0], bottom[x1], wx), wy);
}

inline void SampleBilinear(const RasterTexture& t, float u, float v, float out[4]) {
    Unpack(BilinearTexel(t, u, v), out);
}

// A texel times a colour in fixed point, the reference every pixel loop matches bit for bit: each channel
// of the colour (clamped to 0..1, NaN as 0) becomes a weight of 0..256, and each of the texel's bytes
// becomes (byte x weight + 128) / 256, rounded down; a weight of 256 keeps the texel's byte as it is.
inline std::uint32_t ModulationWeight(float v) {
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<std::uint32_t>(c * 256.0f + 0.5f);
}

inline std::uint32_t ModulateTexel(std::uint32_t texel, float r, float g, float b) {
    auto channel = [](std::uint32_t byte, float c) { return (byte * ModulationWeight(c) + 128) >> 8; };
    return 0xFF000000u | (channel((texel >> 16) & 0xFF, r) << 16) | (channel((texel >> 8) & 0xFF, g) << 8) |
           channel(texel & 0xFF, b);
}

}  // namespace rm::raster
