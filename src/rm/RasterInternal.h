#pragma once
// What the rasterizer's stages share: the per-item plan, the clipped vertex, the primitive records that
// setup files into bins and the spans read back, and Rasterizer::Impl, whose members live one stage a file:
//   Rasterizer.cpp     the public face and the frame: clear, items, chunks, threads, drawn rectangles;
//   RasterSetup.cpp    vertices to camera and screen, culling, clipping, edge functions, binning;
//   RasterSpans.cpp    bins to pixels: triangle, line and point walks, the per-pixel fragment;
//   RasterQuad.cpp     four pixels a step: opaque plain faces and lit faces;
//   RasterQuadWide.cpp eight pixels a step where the CPU has AVX2: opaque plain faces. Internal to rm.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rm/RasterShading.h"
#include "rm/RasterThreadPool.h"
#include "rm/Rasterizer.h"

namespace rm::raster {

constexpr int kSubBits = 8;
constexpr std::int64_t kSub = 1 << kSubBits;
constexpr float kGuardBand = 8192.0f;  // pixels beyond the viewport before a triangle is clipped to it
// Bands of rows, the raster stage's tasks: at least kBandRows rows and about kBandPixels pixels, so that
// a large picture has bands enough to spread over every core and a small one is a single task that needs
// no other thread.
constexpr int kBandRows = 8;
constexpr int kBandPixels = 8192;
// A frame of one band and at most this many faces and vertices is drawn without the pool.
constexpr std::size_t kAloneFaces = 4096;

// Attributes carried from vertices to fragments.
enum Attr : int { kU, kV, kR, kG, kB, kA, kLR, kLG, kLB, kNX, kNY, kNZ, kPX, kPY, kPZ, kAttrCount };

struct ClipVert {
    Vector3 pos;  // camera space
    float a[kAttrCount];
};

enum ClipBits : std::uint32_t {
    kClipFront = 1, kClipBack = 2, kClipLeft = 4, kClipRight = 8, kClipTop = 16, kClipBottom = 32,
    kClipInvalid = 64,  // not a number, or too far out to compute with: the vertex's faces are dropped
};
constexpr int kClipPlanes = 6;

struct VertexOut {
    ClipVert c;
    float sx = 0, sy = 0, depth = 0, invw = 0;
    std::uint32_t clip = 0;
};

enum class Fill { kPoints, kWireframe, kSolid };
enum class Shade { kFlat, kGouraud, kPhong };

struct ItemInfo {
    DrawItem d;
    std::uint32_t vertexBase = 0;
    Fill fill = Fill::kSolid;
    Shade shade = Shade::kGouraud;
    bool lit = false;
    bool mirrored = false;  // modelToCamera turns space inside out: the face test is the other way round
    bool textured = false;
    bool textureHasAlpha = false;
    bool product = false;  // lighting folded into the colour at the vertices (nothing to quantise)
    bool plain = false;    // no per-pixel lighting: the fast fragment loops apply
    bool litFour = false;  // lit, lighting not folded into the vertex colours: four pixels a step
    int sampler = 0;       // 0 none, 1 nearest, 2 bilinear
    LightSet lights;
    int attrs[kAttrCount] = {};
    int slot[kAttrCount] = {};  // where each attribute sits in attrs
    int attrCount = 0;
};

enum class PrimKind : std::uint32_t { kTriangle, kLine, kPoint };

struct PrimHeader {
    PrimKind kind;
    std::uint32_t item;
    std::int32_t minX, minY, maxX, maxY;  // pixels, inclusive, inside the drawable rectangle
};

// Edge function at the centre of pixel (minX, minY), fill-rule bias included, and its steps.
struct Edge {
    std::int64_t e, stepX, stepY;
};

// value(i, j) = a + dx * (i - minX) + dy * (j - minY) at pixel centres.
struct Plane {
    float a, dx, dy;
    float At(float i, float j) const { return (a + dy * j) + dx * i; }  // the row part stays out of loops
};

struct TrianglePrim {
    PrimHeader h;
    Edge e[3];
    Plane depth, invw;
    // followed by attrCount planes of attribute / w
};

struct LinePrim {
    PrimHeader h;
    float x0, y0, z0, w0, x1, y1, z1, w1;  // screen ends: pixels, depth, 1 / w
    float t0, t1;                          // the part inside the drawable rectangle
    // followed by 2 * attrCount values: attribute / w at each end
};

struct PointPrim {
    PrimHeader h;
    float depth;
    // followed by attrCount values
};

struct SortedFace {
    float key;  // camera z of the centroid: larger is farther
    std::uint32_t item, triangle;
};

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

inline Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

struct Chunk {
    // What to set up: a triangle range of one item, or a range of sorted blended faces.
    std::uint32_t item = 0, first = 0, count = 0;
    const SortedFace* faces = nullptr;
    // Primitive records, 8-byte words; kept from frame to frame and never zero-filled.
    std::unique_ptr<std::uint64_t[]> arena;
    std::size_t used = 0, capacity = 0;
    std::vector<std::vector<std::uint32_t>> bins;  // per band: word offsets into arena
    std::vector<SortedFace> deferred;               // blended faces left for the second pass
    std::vector<std::pair<std::uint32_t, Rect>> bounds;  // per run of one item: where its primitives lie

    void Reset(std::size_t bands) {
        used = 0;
        deferred.clear();
        bounds.clear();
        if (bins.size() < bands) bins.resize(bands);
        for (auto& b : bins) b.clear();
    }
    template <class T>
    T* Allocate(std::size_t extraFloats, std::uint32_t& offset) {
        const std::size_t bytes = sizeof(T) + extraFloats * sizeof(float);
        const std::size_t words = (bytes + 7) / 8;
        if (used + words > capacity) {
            const std::size_t grown = std::max<std::size_t>(4096, std::max(capacity * 2, used + words));
            auto bigger = std::make_unique_for_overwrite<std::uint64_t[]>(grown);
            if (used) std::memcpy(bigger.get(), arena.get(), used * sizeof(std::uint64_t));
            arena = std::move(bigger);
            capacity = grown;
        }
        offset = std::uint32_t(used);
        used += words;
        return new (arena.get() + offset) T;
    }
};

[[gnu::always_inline]] inline std::uint32_t PackColor(float r, float g, float b) {
    return 0xFF000000u | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
}

// The four-pixel loops' view of a texture (RasterQuad.cpp).
struct QuadTexture;

// DrawPlainTriangle eight pixels a step (RasterQuadWide.cpp, AVX2 only), for targets at least 8 wide.
// sampler: ItemInfo::sampler, tex non-null when it is not 0.
void DrawPlainTriangleEight(const TrianglePrim& p, const RasterTarget& target, const RasterTexture* tex, int sampler,
                            int y0, int y1);

}  // namespace rm::raster

namespace rm {

struct Rasterizer::Impl {
    using ItemInfo = raster::ItemInfo;
    using Chunk = raster::Chunk;
    using ClipVert = raster::ClipVert;
    using Plane = raster::Plane;
    using TrianglePrim = raster::TrianglePrim;
    using LinePrim = raster::LinePrim;
    using PointPrim = raster::PointPrim;

    Impl(unsigned threads, RasterPath chosen) : pool(threads), path(chosen) {}

    RasterThreadPool pool;
    const RasterPath path;
    RasterFrame frame;
    std::vector<RasterLight> lights;
    std::vector<DrawItem> items;
    bool begun = false;

    // Per-frame state of Finish.
    raster::Rect rect;
    float scale = 1, cx = 0, cy = 0, front = 1, back = 100;
    float depthFront = 1, depthScale = 1;  // ProjectToScreen's depth: (z - depthFront) * depthScale
    float guard[4] = {};  // left, right, top, bottom limits in pixels
    bool mono = false, quantise = false, dither = false, bilinear = false, blended = true, sorted = true;
    float steps = 255;
    std::vector<ItemInfo> infos;
    std::vector<raster::VertexOut> vertices;
    std::vector<Chunk> chunks;        // opaque pass
    std::vector<Chunk> blendChunks;   // blended pass
    std::vector<raster::SortedFace> blendFaces;
    std::size_t bandCount = 0;
    int bandHeight = raster::kBandRows;
    bool alone = false;  // this frame's stages run on the calling thread (Finish decides)
    std::vector<raster::Rect> itemBounds;
    std::vector<RasterRect> drawn;

    // Rasterizer.cpp
    void Finish();
    void PrepareItems();
    void CollectDrawn(std::size_t opaqueChunks, std::size_t blendChunkCount);
    // The pool's Run, or the tasks one after the other on this thread when the frame is drawn alone.
    void RunTasks(unsigned tasks, const std::function<void(unsigned)>& fn);

    // RasterSetup.cpp
    void VertexStage();
    void SetupFace(const ItemInfo& it, std::uint32_t itemIndex, std::uint32_t tri, bool blendPass, Chunk& out);
    void EmitTriangle(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert* v[3], const float sx[3],
                      const float sy[3], const float depth[3], const float invw[3], Chunk& out);
    void EmitPolygon(const ItemInfo& it, std::uint32_t itemIndex, ClipVert* poly, int n, Chunk& out);
    // planes: the clip planes either end is outside of.
    void EmitLine(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert& a, const ClipVert& b,
                  std::uint32_t planes, Chunk& out);
    void EmitPoint(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert& a, Chunk& out);
    // Files a primitive under the bands it touches; its pixels lie within [minX, maxX] x [minY, maxY].
    void Bin(Chunk& out, std::uint32_t offset, std::uint32_t item, int minX, int minY, int maxX, int maxY);
    void ToScreen(const Vector3& p, float& sx, float& sy, float& depth, float& invw) const;
    template <class T>
    T ClipDistance(int plane, T x, T y, T z) const;
    std::uint32_t ClipCode(const Vector3& p) const;

    // RasterSpans.cpp
    void DrawPrims(const Chunk& c, unsigned band, int y0, int y1, bool blend);
    void DrawTriangle(const TrianglePrim& p, int y0, int y1, bool blend);
    void DrawLine(const LinePrim& p, int y0, int y1, bool blend);
    void DrawPoint(const PointPrim& p, int y0, int y1, bool blend);
    void Fragment(const ItemInfo& it, const float* packed, float depth, int x, int y, bool blend);
    // Pixel x of row y (i, r: its place from the prim's corner) of a face: depth test, attributes, Fragment.
    [[gnu::always_inline]] void TrianglePixel(const ItemInfo& it, const TrianglePrim& p, std::int64_t i, int x,
                                              int y, float fr, bool blend) {
        const Plane* planes = reinterpret_cast<const Plane*>(&p + 1);
        const float fi = float(i);
        const float z = p.depth.At(fi, fr);
        const std::size_t idx = std::size_t(y) * std::size_t(frame.target.width) + std::size_t(x);
        if (!(z < frame.target.depth[idx])) return;
        const float w = 1.0f / p.invw.At(fi, fr);
        float values[raster::kAttrCount];
        for (int k = 0; k < it.attrCount; ++k) values[k] = planes[k].At(fi, fr) * w;
        Fragment(it, values, z, x, y, blend);
    }

    // RasterQuad.cpp
    void DrawPlainTriangle(const TrianglePrim& p, int y0, int y1);
    template <int kSampler>
    void DrawPlainTriangleWith(const TrianglePrim& p, int y0, int y1);
#if defined(__SSE2__)
    void DrawLitTriangle(const TrianglePrim& p, int y0, int y1);
    void LitFour(const ItemInfo& it, const raster::QuadTexture& texture, const float (*lane)[4], __m128 pass, __m128 z,
                 std::size_t idx, int x, int y);
#endif
};

}  // namespace rm
