// Spans and fragments: takes a band of rows and the primitives binned under it, gives pixels. Triangles
// are walked by their edge functions, lines and points one pixel a step; each pixel is depth-tested,
// its attributes perspective-corrected, lit per mode, textured, and written or blended.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "rm/RasterCoverage.h"
#include "rm/RasterInternal.h"

namespace rm {

using namespace raster;

// Each band is one task and no two bands share a row, so the color and depth rows y0 to y1 - 1 are
// read and written here without a lock.
void Rasterizer::Impl::DrawPrims(const Chunk& c, unsigned band, int y0, int y1, bool blend) {
    if (band >= c.bins.size()) return;
    for (const std::uint32_t offset : c.bins[band]) {
        const void* at = c.arena.get() + offset;
        // The kind is read before the primitive's type is known, so every primitive must begin
        // with its PrimHeader.
        switch (static_cast<const PrimHeader*>(at)->kind) {
            case PrimKind::kTriangle: DrawTriangle(*static_cast<const TrianglePrim*>(at), y0, y1, blend); break;
            case PrimKind::kLine: DrawLine(*static_cast<const LinePrim*>(at), y0, y1, blend); break;
            case PrimKind::kPoint: DrawPoint(*static_cast<const PointPrim*>(at), y0, y1, blend); break;
        }
    }
}

void Rasterizer::Impl::DrawTriangle(const TrianglePrim& p, int y0, int y1, bool blend) {
    const ItemInfo& it = infos[p.h.item];
    if (!blend && it.plain) {
        DrawPlainTriangle(p, y0, y1);
        return;
    }
#if defined(__SSE2__)
    if (!blend && it.litFour && path != RasterPath::kScalar) {
        DrawLitTriangle(p, y0, y1);
        return;
    }
#endif
    // The general loop takes what the two faster ones above leave, and every blended triangle.
    ForEachCovered(p, y0, y1,
                   [&](std::int64_t i, int x, int y, float fr) { TrianglePixel(it, p, i, x, y, fr, blend); });
}

void Rasterizer::Impl::DrawLine(const LinePrim& p, int y0, int y1, bool blend) {
    const ItemInfo& it = infos[p.h.item];
    // The attributes lie right behind the struct, in pairs: vals[2k] at the start of the line,
    // vals[2k + 1] at its end.
    const float* vals = reinterpret_cast<const float*>(&p + 1);
    const float dx = p.x1 - p.x0, dy = p.y1 - p.y0;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const float d = xMajor ? dx : dy;
    // Both extents are near zero here; dividing by d below would blow up.
    if (std::fabs(d) < 1e-6f) return;
    const float start = xMajor ? p.x0 : p.y0;
    const float ea = start + d * p.t0, eb = start + d * p.t1;
    // Keeps the pixels whose centers lie on the part from t0 to t1: for 2.3 to 5.6, first =
    // ceil(1.8) = 2 and last = floor(5.1) = 5.
    int first = int(std::ceil(std::min(ea, eb) - 0.5f)), last = int(std::floor(std::max(ea, eb) - 0.5f));
    if (xMajor) {
        first = std::max(first, rect.x0);
        last = std::min(last, rect.x1 - 1);
    } else {
        first = std::max(first, y0);
        last = std::min(last, y1 - 1);
    }
    float values[kAttrCount];
    for (int s = first; s <= last; ++s) {
        // t comes from the pixel alone, not from a running sum, so a line cut by several bands
        // gets the same pixels in each.
        const float t = (float(s) + 0.5f - start) / d;
        if (t < p.t0 || t > p.t1) continue;
        int x, y;
        if (xMajor) {
            x = s;
            y = int(std::floor(p.y0 + dy * t));
            if (y < y0 || y >= y1) continue;
        } else {
            y = s;
            x = int(std::floor(p.x0 + dx * t));
            if (x < rect.x0 || x >= rect.x1) continue;
        }
        const float z = p.z0 + (p.z1 - p.z0) * t;
        const std::size_t idx = std::size_t(y) * std::size_t(frame.target.width) + std::size_t(x);
        // At equal depth the earlier pixel stays; the negated test also drops a NaN depth.
        if (!(z < frame.target.depth[idx])) continue;
        // Attributes are stored scaled by w0 and w1, which are linear on screen. With w0 = 1, w1 =
        // 0.5 and an attribute from 0 to 1, halfway gives 0.25 / 0.75 = 0.33, not 0.5.
        const float w = 1.0f / (p.w0 + (p.w1 - p.w0) * t);
        for (int k = 0; k < it.attrCount; ++k) values[k] = (vals[2 * k] + (vals[2 * k + 1] - vals[2 * k]) * t) * w;
        Fragment(it, values, z, x, y, blend);
    }
}

void Rasterizer::Impl::DrawPoint(const PointPrim& p, int y0, int y1, bool blend) {
    // Only the row is tested, so minX must already lie within the target.
    if (p.h.minY < y0 || p.h.minY >= y1) return;
    const std::size_t idx = std::size_t(p.h.minY) * std::size_t(frame.target.width) + std::size_t(p.h.minX);
    if (!(p.depth < frame.target.depth[idx])) return;
    Fragment(infos[p.h.item], reinterpret_cast<const float*>(&p + 1), p.depth, p.h.minX, p.h.minY, blend);
}

// packed: the item's attributes in the order of ItemInfo::attrs, perspective-corrected.
void Rasterizer::Impl::Fragment(const ItemInfo& it, const float* packed, float depth, int x, int y, bool blend) {
    // Slots the item does not list stay uninitialized; the reads below must keep to the conditions
    // under which PrepareItems lists them.
    float a[kAttrCount];
    for (int k = 0; k < it.attrCount; ++k) a[it.attrs[k]] = packed[k];
    float light[3] = {1, 1, 1};
    // With product set, light stays 1, so the color attributes must arrive already lit.
    if (it.lit && !it.product) {
        if (it.shade == Shade::kPhong) {
            // Interpolation between unit normals shortens them.
            const Vector3 n = Normalize(Vector3{a[kNX], a[kNY], a[kNZ]});
            Illuminate(it.lights, Vector3{a[kPX], a[kPY], a[kPZ]}, n, light);
        } else {
            light[0] = a[kLR];
            light[1] = a[kLG];
            light[2] = a[kLB];
        }
        if (mono) light[0] = light[1] = light[2] = Luminance(light);
        if (quantise) {
            // Only the light is stepped, before the texture is multiplied in, so texels keep their
            // full range.
            const float t = dither ? BayerThreshold(x, y) : 0.5f;
            for (float& l : light) l = Quantise(std::clamp(l, 0.0f, 1.0f), steps, t);
        }
    }
    float tex[4] = {1, 1, 1, 1};
    if (it.textured) {
        if (bilinear) SampleBilinear(*it.d.texture, a[kU], a[kV], tex);
        else SampleNearest(*it.d.texture, a[kU], a[kV], tex);
    }
    const float r = tex[0] * a[kR] * light[0];
    const float g = tex[1] * a[kG] * light[1];
    const float b = tex[2] * a[kB] * light[2];
    const std::size_t idx = std::size_t(y) * std::size_t(frame.target.width) + std::size_t(x);
    std::uint32_t* dst = frame.target.color + idx;
    if (!blend) {
        *dst = PackColor(r, g, b);
        frame.target.depth[idx] = depth;
        return;
    }
    // Blended pixels leave depth untouched, so they never hide a later one; the result therefore
    // depends on drawing order.
    const float alpha = std::clamp(tex[3] * a[kA], 0.0f, 1.0f);
    float old[4];
    Unpack(*dst, old);
    *dst = PackColor(r * alpha + old[0] * (1 - alpha), g * alpha + old[1] * (1 - alpha), b * alpha + old[2] * (1 - alpha));
}

}  // namespace rm
