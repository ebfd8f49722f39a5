#include "rm/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rm/RasterShading.h"
#include "rm/RasterThreadPool.h"

// The pipeline, stage by stage, each one a pass over the whole frame spread over the pool:
//   vertex stage   model -> camera, normals, per-vertex lighting, projection and clip codes;
//   setup          culling, the alpha split, clipping, snapping to 1/256 pixel, edge functions and
//                  attribute planes, binned by bands of rows;
//   raster         each band walks its bins in submission order: opaque primitives, then the sorted
//                  blended ones, so the picture never depends on how many threads drew it.

namespace rm {
namespace {

using namespace raster;

constexpr int kSubBits = 8;
constexpr std::int64_t kSub = 1 << kSubBits;
constexpr float kGuardBand = 8192.0f;  // pixels beyond the viewport before a triangle is clipped to it
constexpr int kBandHeight = 16;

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

Rect Union(const Rect& a, const Rect& b) {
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

Rect DrawableRect(const RasterTarget& t, const RasterViewport& v) {
    Rect r;
    r.x0 = std::max(v.x, 0);
    r.y0 = std::max(v.y, 0);
    r.x1 = std::min(v.x + std::max(v.width, 0), t.width);
    r.y1 = std::min(v.y + std::max(v.height, 0), t.height);
    return r;
}

// Whether every texel has alpha 0xFF; eight texels a step, as this runs for every texture every frame.
bool AllOpaque(const std::uint32_t* texels, std::size_t n) {
    std::uint64_t a = ~0ull, b = ~0ull, c = ~0ull, d = ~0ull;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w[4];
        std::memcpy(w, texels + i, sizeof w);
        a &= w[0];
        b &= w[1];
        c &= w[2];
        d &= w[3];
    }
    std::uint64_t all = a & b & c & d;
    all &= all >> 32;
    for (; i < n; ++i) all &= texels[i];
    return (all >> 24 & 0xFF) == 0xFF;
}

// Nearest integer, halves up; |v| stays far below 2^62 inside the guard band.
std::int64_t RoundToInt64(double v) {
    const double f = v + 0.5;
    const auto i = std::int64_t(f);
    return i - (double(i) > f ? 1 : 0);
}

[[gnu::always_inline]] inline std::uint32_t PackColor(float r, float g, float b) {
    return 0xFF000000u | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
}

}  // namespace

struct Rasterizer::Impl {
    explicit Impl(unsigned threads) : pool(threads) {}

    RasterThreadPool pool;
    RasterFrame frame;
    std::vector<RasterLight> lights;
    std::vector<DrawItem> items;
    bool begun = false;

    // Per-frame state of Finish.
    Rect rect;
    float scale = 1, cx = 0, cy = 0, front = 1, back = 100;
    float guard[4] = {};  // left, right, top, bottom limits in pixels
    bool mono = false, quantise = false, dither = false, bilinear = false, blended = true, sorted = true;
    float steps = 255;
    std::vector<ItemInfo> infos;
    std::vector<VertexOut> vertices;
    std::vector<Chunk> chunks;        // opaque pass
    std::vector<Chunk> blendChunks;   // blended pass
    std::vector<SortedFace> blendFaces;
    std::size_t bandCount = 0;
    std::vector<Rect> itemBounds;
    std::vector<RasterRect> drawn;

    void Finish();
    void PrepareItems();
    void VertexStage();
    void SetupFace(const ItemInfo& it, std::uint32_t itemIndex, std::uint32_t tri, bool blendPass, Chunk& out);
    void EmitTriangle(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert* v[3], const float sx[3],
                      const float sy[3], const float depth[3], const float invw[3], Chunk& out);
    void EmitPolygon(const ItemInfo& it, std::uint32_t itemIndex, ClipVert* poly, int n, Chunk& out);
    void EmitLine(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert& a, const ClipVert& b, Chunk& out);
    void EmitPoint(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert& a, Chunk& out);
    // Files a primitive under the bands it touches; its pixels lie within [minX, maxX] x [minY, maxY].
    void Bin(Chunk& out, std::uint32_t offset, std::uint32_t item, int minX, int minY, int maxX, int maxY);
    void CollectDrawn(std::size_t opaqueChunks, std::size_t blendChunkCount);
    void ToScreen(const Vector3& p, float& sx, float& sy, float& depth, float& invw) const;
    float ClipDistance(int plane, const Vector3& p) const;
    std::uint32_t ClipCode(const Vector3& p) const;

    void RasterBand(unsigned band);
    void DrawPrims(const Chunk& c, unsigned band, int y0, int y1, bool blend);
    void DrawTriangle(const TrianglePrim& p, int y0, int y1, bool blend);
    template <int kSampler>
    void DrawPlainTriangle(const TrianglePrim& p, int y0, int y1);
    void DrawLine(const LinePrim& p, int y0, int y1, bool blend);
    void DrawPoint(const PointPrim& p, int y0, int y1, bool blend);
    void Fragment(const ItemInfo& it, const float* packed, float depth, int x, int y, bool blend);
#if defined(__SSE2__)
    void LitFour(const ItemInfo& it, const float (*lane)[4], int bits, __m128 z, std::size_t idx, int x, int y);
#endif
};

Rasterizer::Rasterizer(unsigned threads) : impl_(std::make_unique<Impl>(threads)) {}
Rasterizer::~Rasterizer() = default;

void Rasterizer::Clear(const RasterTarget& target, const RasterViewport& viewport, std::uint32_t flags,
                       Color background, const RasterTexture* image) {
    const Rect r = DrawableRect(target, viewport);
    const bool color = (flags & D3DRMCLEAR_TARGET) && target.color;
    const bool depth = (flags & D3DRMCLEAR_ZBUFFER) && target.depth;
    if (r.Empty() || (!color && !depth)) return;
    const bool useImage = image && image->texels && image->width > 0 && image->height > 0;
    std::vector<std::uint32_t> columns;
    if (color && useImage) {
        columns.resize(std::size_t(r.x1 - r.x0));
        for (int x = r.x0; x < r.x1; ++x)
            columns[std::size_t(x - r.x0)] =
                std::uint32_t(std::int64_t(x - viewport.x) * image->width / viewport.width);
    }
    const std::uint32_t fill = background | 0xFF000000u;
    constexpr int kRows = 8;
    const unsigned tasks = unsigned((r.y1 - r.y0 + kRows - 1) / kRows);
    impl_->pool.Run(tasks, [&](unsigned task) {
        const int yEnd = std::min(r.y1, r.y0 + int(task + 1) * kRows);
        const std::uint32_t* previous = nullptr;  // the row above, when it came from the same image row
        std::int64_t previousTy = -1;
        for (int y = r.y0 + int(task) * kRows; y < yEnd; ++y) {
            const std::size_t row = std::size_t(y) * std::size_t(target.width);
            if (color) {
                std::uint32_t* out = target.color + row + r.x0;
                if (useImage) {
                    const std::int64_t ty = std::int64_t(y - viewport.y) * image->height / viewport.height;
                    if (previous && ty == previousTy) {
                        std::memcpy(out, previous, std::size_t(r.x1 - r.x0) * sizeof(std::uint32_t));
                    } else {
                        const std::uint32_t* src = image->texels + std::size_t(ty) * std::size_t(image->width);
                        for (int x = 0; x < r.x1 - r.x0; ++x) out[x] = src[columns[std::size_t(x)]] | 0xFF000000u;
                    }
                    previous = out;
                    previousTy = ty;
                } else {
                    std::fill(out, out + (r.x1 - r.x0), fill);
                }
            }
            if (depth) std::fill(target.depth + row + r.x0, target.depth + row + r.x1, 1.0f);
        }
    });
}

void Rasterizer::Begin(const RasterFrame& frame) {
    impl_->frame = frame;
    impl_->lights.assign(frame.lights.begin(), frame.lights.end());
    impl_->frame.lights = {};
    impl_->items.clear();
    impl_->begun = true;
}

void Rasterizer::Draw(const DrawItem& item) {
    if (!impl_->begun) return;
    if (!item.vertices || !item.indices || item.vertexCount == 0 || item.triangleCount == 0) return;
    impl_->items.push_back(item);
}

const std::vector<RasterRect>& Rasterizer::DrawnRects() const { return impl_->drawn; }

void Rasterizer::Finish() {
    if (!impl_->begun) return;
    impl_->Finish();
    impl_->items.clear();
    impl_->begun = false;
}

void Rasterizer::Impl::Finish() {
    const RasterTarget& t = frame.target;
    const RasterViewport& v = frame.viewport;
    drawn.clear();
    rect = DrawableRect(t, v);
    if (rect.Empty() || !t.color || !t.depth || items.empty() || !(v.field > 0)) return;

    scale = (float(std::min(v.width, v.height)) * 0.5f) / v.field;
    cx = float(v.x) + float(v.width) * 0.5f;
    cy = float(v.y) + float(v.height) * 0.5f;
    front = std::max(v.front, 1e-6f);
    back = std::max(v.back, front);
    guard[0] = float(v.x) - kGuardBand;
    guard[1] = float(v.x + v.width) + kGuardBand;
    guard[2] = float(v.y) - kGuardBand;
    guard[3] = float(v.y + v.height) + kGuardBand;
    const RasterDeviceState& dev = frame.device;
    mono = dev.colorModel == D3DCOLOR_MONO;
    dither = dev.dither;
    const int shades = std::clamp(dev.shades, 2, 65536);
    steps = float(shades - 1);
    quantise = mono || dither || shades < 256;
    bilinear = dev.textureQuality == D3DRMTEXTURE_LINEAR;
    blended = (dev.renderMode & D3DRMRENDERMODE_BLENDEDTRANSPARENCY) != 0;
    sorted = (dev.renderMode & D3DRMRENDERMODE_SORTEDTRANSPARENCY) != 0;

    PrepareItems();
    VertexStage();

    bandCount = std::size_t((rect.y1 - rect.y0 + kBandHeight - 1) / kBandHeight);

    // Opaque setup: chunks of triangles in submission order.
    std::size_t totalTriangles = 0;
    for (const ItemInfo& it : infos) totalTriangles += it.d.triangleCount;
    const std::size_t chunkSize =
        std::max<std::size_t>(128, totalTriangles / (std::size_t(pool.Size()) * 4) + 1);
    std::size_t chunkCount = 0;
    for (const ItemInfo& it : infos) chunkCount += (it.d.triangleCount + chunkSize - 1) / chunkSize;
    if (chunks.size() < chunkCount) chunks.resize(chunkCount);
    std::size_t ci = 0;
    for (std::uint32_t i = 0; i < infos.size(); ++i) {
        for (std::uint32_t first = 0; first < infos[i].d.triangleCount; first += std::uint32_t(chunkSize)) {
            Chunk& c = chunks[ci++];
            c.item = i;
            c.first = first;
            c.count = std::min<std::uint32_t>(std::uint32_t(chunkSize), infos[i].d.triangleCount - first);
            c.faces = nullptr;
        }
    }
    pool.Run(unsigned(chunkCount), [&](unsigned k) {
        Chunk& c = chunks[k];
        c.Reset(bandCount);
        const ItemInfo& it = infos[c.item];
        for (std::uint32_t tri = c.first; tri < c.first + c.count; ++tri) SetupFace(it, c.item, tri, false, c);
    });

    // Blended faces, farthest first.
    blendFaces.clear();
    for (std::size_t k = 0; k < chunkCount; ++k)
        blendFaces.insert(blendFaces.end(), chunks[k].deferred.begin(), chunks[k].deferred.end());
    if (sorted)
        std::stable_sort(blendFaces.begin(), blendFaces.end(),
                         [](const SortedFace& a, const SortedFace& b) { return a.key > b.key; });
    const std::size_t blendChunkCount = (blendFaces.size() + chunkSize - 1) / chunkSize;
    if (blendChunks.size() < blendChunkCount) blendChunks.resize(blendChunkCount);
    for (std::size_t k = 0; k < blendChunkCount; ++k) {
        Chunk& c = blendChunks[k];
        c.first = std::uint32_t(k * chunkSize);
        c.count = std::uint32_t(std::min(chunkSize, blendFaces.size() - k * chunkSize));
        c.faces = blendFaces.data();
    }
    pool.Run(unsigned(blendChunkCount), [&](unsigned k) {
        Chunk& c = blendChunks[k];
        c.Reset(bandCount);
        for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
            const SortedFace& f = c.faces[i];
            SetupFace(infos[f.item], f.item, f.triangle, true, c);
        }
    });

    const std::size_t opaqueChunks = chunkCount;
    pool.Run(unsigned(bandCount), [&](unsigned band) {
        const int y0 = rect.y0 + int(band) * kBandHeight;
        const int y1 = std::min(rect.y1, y0 + kBandHeight);
        for (std::size_t k = 0; k < opaqueChunks; ++k) DrawPrims(chunks[k], band, y0, y1, false);
        for (std::size_t k = 0; k < blendChunkCount; ++k) DrawPrims(blendChunks[k], band, y0, y1, true);
    });
    CollectDrawn(opaqueChunks, blendChunkCount);
}

void Rasterizer::Impl::CollectDrawn(std::size_t opaqueChunks, std::size_t blendChunkCount) {
    itemBounds.assign(infos.size(), Rect{});
    for (std::size_t k = 0; k < opaqueChunks; ++k)
        for (const auto& [item, r] : chunks[k].bounds) itemBounds[item] = Union(itemBounds[item], r);
    for (std::size_t k = 0; k < blendChunkCount; ++k)
        for (const auto& [item, r] : blendChunks[k].bounds) itemBounds[item] = Union(itemBounds[item], r);
    for (const Rect& r : itemBounds)
        if (!r.Empty()) drawn.push_back({r.x0, r.y0, r.x1, r.y1});
}

void Rasterizer::Impl::PrepareItems() {
    infos.clear();
    infos.reserve(items.size());
    std::map<std::tuple<const std::uint32_t*, int, int>, bool> alphaOfTexture;
    std::uint32_t base = 0;
    for (const DrawItem& d : items) {
        ItemInfo it;
        it.d = d;
        it.vertexBase = base;
        base += d.vertexCount;
        const std::uint32_t fill = d.quality & D3DRMFILL_MASK;
        it.fill = fill == D3DRMFILL_POINTS ? Fill::kPoints
                  : fill == D3DRMFILL_WIREFRAME ? Fill::kWireframe
                                                : Fill::kSolid;
        const std::uint32_t shade = d.quality & D3DRMSHADE_MASK;
        it.shade = shade == D3DRMSHADE_FLAT ? Shade::kFlat : shade == D3DRMSHADE_PHONG ? Shade::kPhong : Shade::kGouraud;
        it.lit = (d.quality & D3DRMLIGHT_ON) != 0;
        const RasterTexture* tex = d.texture;
        it.textured = tex && tex->texels && tex->width > 0 && tex->height > 0;
        if (it.textured) {
            auto [pos, fresh] = alphaOfTexture.try_emplace({tex->texels, tex->width, tex->height}, false);
            if (fresh) {
                pos->second = !AllOpaque(tex->texels, std::size_t(tex->width) * std::size_t(tex->height));
            }
            it.textureHasAlpha = pos->second;
        }
        it.product = it.lit && it.shade != Shade::kPhong && !quantise;
        it.plain = !it.lit || it.product;
        it.sampler = !it.textured ? 0 : bilinear ? 2 : 1;
        if (it.lit) it.lights = ResolveLights(frame.ambientRed, frame.ambientGreen, frame.ambientBlue, lights, d.originCamera);
        int n = 0;
        if (it.textured) {
            it.attrs[n++] = kU;
            it.attrs[n++] = kV;
        }
        for (int a : {kR, kG, kB, kA}) it.attrs[n++] = a;
        if (it.lit && it.shade != Shade::kPhong && !it.product)
            for (int a : {kLR, kLG, kLB}) it.attrs[n++] = a;
        if (it.lit && it.shade == Shade::kPhong)
            for (int a : {kNX, kNY, kNZ, kPX, kPY, kPZ}) it.attrs[n++] = a;
        it.attrCount = n;
        for (int k = 0; k < n; ++k) it.slot[it.attrs[k]] = k;
        it.litFour = it.lit && !it.product;
        infos.push_back(std::move(it));
    }
}

void Rasterizer::Impl::ToScreen(const Vector3& p, float& sx, float& sy, float& depth, float& invw) const {
    const Vector4 h = ProjectToScreen(frame.viewport, p);
    invw = 1.0f / h.w;
    sx = h.x * invw;
    sy = h.y * invw;
    depth = h.z * invw;
}

// Signed distance-like value of p to a clip plane; inside when >= 0. The viewport planes are those of
// the homogeneous screen coordinates, so clipping in camera space is exact.
float Rasterizer::Impl::ClipDistance(int plane, const Vector3& p) const {
    switch (plane) {
        case 0: return p.z - front;
        case 1: return back - p.z;
        case 2: return scale * p.x + (cx - guard[0]) * p.z;
        case 3: return (guard[1] - cx) * p.z - scale * p.x;
        case 4: return (cy - guard[2]) * p.z - scale * p.y;
        default: return (guard[3] - cy) * p.z + scale * p.y;
    }
}

std::uint32_t Rasterizer::Impl::ClipCode(const Vector3& p) const {
    std::uint32_t code = 0;
    constexpr float kFar = 1e15f;
    if (!(std::fabs(p.x) < kFar && std::fabs(p.y) < kFar && std::fabs(p.z) < kFar)) return kClipInvalid;
    for (int i = 0; i < kClipPlanes; ++i)
        if (ClipDistance(i, p) < 0) code |= 1u << i;
    return code;
}

void Rasterizer::Impl::VertexStage() {
    std::size_t total = 0;
    for (const ItemInfo& it : infos) total += it.d.vertexCount;
    vertices.resize(total);
    constexpr std::uint32_t kVertexChunk = 128;  // small: threads that start late find work left
    struct Range {
        std::uint32_t item, first, count;
    };
    std::vector<Range> ranges;
    for (std::uint32_t i = 0; i < infos.size(); ++i)
        for (std::uint32_t f = 0; f < infos[i].d.vertexCount; f += kVertexChunk)
            ranges.push_back({i, f, std::min(kVertexChunk, infos[i].d.vertexCount - f)});
    pool.Run(unsigned(ranges.size()), [&](unsigned k) {
        const Range r = ranges[k];
        const ItemInfo& it = infos[r.item];
        const DrawItem& d = it.d;
        float tint[4];
        Unpack(d.tint, tint);
        const bool vertexLight = it.lit && it.shade == Shade::kGouraud;
        for (std::uint32_t i = r.first; i < r.first + r.count; ++i) {
            const D3DRMVERTEX& in = d.vertices[i];
            VertexOut& o = vertices[it.vertexBase + i];
            const Vector3 p = TransformPoint(in.position, d.modelToCamera);
            const Vector3 n = Normalize(TransformDirection(in.normal, d.normalToCamera));
            o.c.pos = p;
            float* a = o.c.a;
            a[kU] = in.tu;
            a[kV] = in.tv;
            float col[4];
            Unpack(in.color, col);
            for (int c = 0; c < 4; ++c) a[kR + c] = col[c] * tint[c];
            if (vertexLight) {
                Illuminate(it.lights, p, n, a + kLR);
                if (it.product)
                    for (int c = 0; c < 3; ++c) a[kR + c] *= a[kLR + c];
            } else {
                a[kLR] = a[kLG] = a[kLB] = 1.0f;
            }
            a[kNX] = n.x;
            a[kNY] = n.y;
            a[kNZ] = n.z;
            a[kPX] = p.x;
            a[kPY] = p.y;
            a[kPZ] = p.z;
            o.clip = ClipCode(p);
            if (o.clip == 0) ToScreen(p, o.sx, o.sy, o.depth, o.invw);
        }
    });
}

void Rasterizer::Impl::SetupFace(const ItemInfo& it, std::uint32_t itemIndex, std::uint32_t tri, bool blendPass,
                                 Chunk& out) {
    const std::uint32_t* idx = it.d.indices + std::size_t(tri) * 3;
    if (idx[0] >= it.d.vertexCount || idx[1] >= it.d.vertexCount || idx[2] >= it.d.vertexCount) return;
    const VertexOut* v[3] = {&vertices[it.vertexBase + idx[0]], &vertices[it.vertexBase + idx[1]],
                             &vertices[it.vertexBase + idx[2]]};
    const Vector3 a = v[0]->c.pos, b = v[1]->c.pos, c = v[2]->c.pos;
    if (!it.d.twoSided && Dot(Cross(b - a, c - a), a) >= 0) return;
    if ((v[0]->clip & v[1]->clip & v[2]->clip) != 0) return;  // wholly outside one plane
    if ((v[0]->clip | v[1]->clip | v[2]->clip) & kClipInvalid) return;
    if (!blendPass && blended &&
        (it.textureHasAlpha || v[0]->c.a[kA] < 1.0f || v[1]->c.a[kA] < 1.0f || v[2]->c.a[kA] < 1.0f)) {
        out.deferred.push_back({(a.z + b.z + c.z) * (1.0f / 3.0f), itemIndex, tri});
        return;
    }

    const bool faceLight = it.lit && it.shade == Shade::kFlat;
    const bool needCopy = faceLight || it.fill != Fill::kSolid || (v[0]->clip | v[1]->clip | v[2]->clip);
    if (!needCopy) {
        const ClipVert* cv[3] = {&v[0]->c, &v[1]->c, &v[2]->c};
        const float sx[3] = {v[0]->sx, v[1]->sx, v[2]->sx}, sy[3] = {v[0]->sy, v[1]->sy, v[2]->sy};
        const float dz[3] = {v[0]->depth, v[1]->depth, v[2]->depth};
        const float iw[3] = {v[0]->invw, v[1]->invw, v[2]->invw};
        EmitTriangle(it, itemIndex, cv, sx, sy, dz, iw, out);
        return;
    }

    ClipVert poly[3 + kClipPlanes];  // no initialiser: zeroing it would cost more than the rest of setup
    poly[0] = v[0]->c;
    poly[1] = v[1]->c;
    poly[2] = v[2]->c;
    if (faceLight) {
        const Vector3 n = Normalize(Vector3{poly[0].a[kNX] + poly[1].a[kNX] + poly[2].a[kNX],
                                            poly[0].a[kNY] + poly[1].a[kNY] + poly[2].a[kNY],
                                            poly[0].a[kNZ] + poly[1].a[kNZ] + poly[2].a[kNZ]});
        float l[3];
        Illuminate(it.lights, (a + b + c) * (1.0f / 3.0f), n, l);
        for (auto& p : poly)
            for (int k = 0; k < 3; ++k) p.a[kLR + k] = l[k];
    }
    if (it.product && faceLight)  // Gouraud products were made in the vertex stage
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) poly[i].a[kR + k] *= poly[i].a[kLR + k];

    if (it.fill == Fill::kPoints) {
        for (int i = 0; i < 3; ++i) EmitPoint(it, itemIndex, poly[i], out);
        return;
    }
    if (it.fill == Fill::kWireframe) {
        for (int i = 0; i < 3; ++i) EmitLine(it, itemIndex, poly[i], poly[(i + 1) % 3], out);
        return;
    }
    if ((v[0]->clip | v[1]->clip | v[2]->clip) == 0) {
        const ClipVert* cv[3] = {&poly[0], &poly[1], &poly[2]};
        const float sx[3] = {v[0]->sx, v[1]->sx, v[2]->sx}, sy[3] = {v[0]->sy, v[1]->sy, v[2]->sy};
        const float dz[3] = {v[0]->depth, v[1]->depth, v[2]->depth};
        const float iw[3] = {v[0]->invw, v[1]->invw, v[2]->invw};
        EmitTriangle(it, itemIndex, cv, sx, sy, dz, iw, out);
        return;
    }

    // Sutherland-Hodgman against the planes some corner is outside of. The crossing point is always
    // computed from the inside corner, so faces sharing an edge get the same point and no crack.
    const std::uint32_t planes = v[0]->clip | v[1]->clip | v[2]->clip;
    ClipVert buffer[3 + kClipPlanes];
    ClipVert* in = poly;
    ClipVert* outPoly = buffer;
    int n = 3;
    for (int plane = 0; plane < kClipPlanes && n >= 3; ++plane) {
        if (!(planes & (1u << plane))) continue;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const ClipVert& p = in[i];
            const ClipVert& q = in[(i + 1) % n];
            const float dp = ClipDistance(plane, p.pos), dq = ClipDistance(plane, q.pos);
            if (dp >= 0) outPoly[m++] = p;
            if ((dp >= 0) != (dq >= 0)) {
                const ClipVert& inside = dp >= 0 ? p : q;
                const ClipVert& outside = dp >= 0 ? q : p;
                const float di = dp >= 0 ? dp : dq, dout = dp >= 0 ? dq : dp;
                const float t = di / (di - dout);
                ClipVert& r = outPoly[m++];
                r.pos = inside.pos + (outside.pos - inside.pos) * t;
                for (int k = 0; k < kAttrCount; ++k) r.a[k] = inside.a[k] + (outside.a[k] - inside.a[k]) * t;
            }
        }
        n = m;
        std::swap(in, outPoly);
    }
    if (n >= 3) EmitPolygon(it, itemIndex, in, n, out);
}

void Rasterizer::Impl::EmitPolygon(const ItemInfo& it, std::uint32_t itemIndex, ClipVert* poly, int n, Chunk& out) {
    float sx[3 + kClipPlanes], sy[3 + kClipPlanes], dz[3 + kClipPlanes], iw[3 + kClipPlanes];
    for (int i = 0; i < n; ++i) ToScreen(poly[i].pos, sx[i], sy[i], dz[i], iw[i]);
    for (int i = 1; i + 1 < n; ++i) {
        const ClipVert* cv[3] = {&poly[0], &poly[i], &poly[i + 1]};
        const float x[3] = {sx[0], sx[i], sx[i + 1]}, y[3] = {sy[0], sy[i], sy[i + 1]};
        const float z[3] = {dz[0], dz[i], dz[i + 1]}, w[3] = {iw[0], iw[i], iw[i + 1]};
        EmitTriangle(it, itemIndex, cv, x, y, z, w, out);
    }
}

void Rasterizer::Impl::Bin(Chunk& out, std::uint32_t offset, std::uint32_t item, int minX, int minY, int maxX,
                           int maxY) {
    const Rect r{minX, minY, maxX + 1, maxY + 1};
    if (out.bounds.empty() || out.bounds.back().first != item) out.bounds.emplace_back(item, r);
    else out.bounds.back().second = Union(out.bounds.back().second, r);
    const std::size_t b0 = std::size_t((minY - rect.y0) / kBandHeight);
    const std::size_t b1 = std::size_t((maxY - rect.y0) / kBandHeight);
    for (std::size_t b = b0; b <= b1; ++b) out.bins[b].push_back(offset);
}

void Rasterizer::Impl::EmitTriangle(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert* v[3],
                                    const float sx[3], const float sy[3], const float depth[3],
                                    const float invw[3], Chunk& out) {
    std::int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = RoundToInt64(double(sx[i]) * double(kSub));
        Y[i] = RoundToInt64(double(sy[i]) * double(kSub));
    }
    const std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    int order[3] = {0, 1, 2};
    if (area > 0) std::swap(order[1], order[2]);  // interior on the positive side of every edge

    // Pixel i is a candidate when its centre i + 1/2 lies within the vertices' span.
    const std::int64_t xmin = std::min({X[0], X[1], X[2]}), xmax = std::max({X[0], X[1], X[2]});
    const std::int64_t ymin = std::min({Y[0], Y[1], Y[2]}), ymax = std::max({Y[0], Y[1], Y[2]});
    auto ceilDiv = [](std::int64_t a, std::int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); };
    auto floorDiv = [](std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const int minX = int(std::max<std::int64_t>(rect.x0, ceilDiv(xmin - kSub / 2, kSub)));
    const int maxX = int(std::min<std::int64_t>(rect.x1 - 1, floorDiv(xmax - kSub / 2, kSub)));
    const int minY = int(std::max<std::int64_t>(rect.y0, ceilDiv(ymin - kSub / 2, kSub)));
    const int maxY = int(std::min<std::int64_t>(rect.y1 - 1, floorDiv(ymax - kSub / 2, kSub)));
    if (minX > maxX || minY > maxY) return;

    std::uint32_t offset;
    TrianglePrim* p = out.Allocate<TrianglePrim>(std::size_t(it.attrCount) * 3, offset);
    p->h = {PrimKind::kTriangle, itemIndex, minX, minY, maxX, maxY};
    const std::int64_t px = std::int64_t(minX) * kSub + kSub / 2, py = std::int64_t(minY) * kSub + kSub / 2;
    for (int e = 0; e < 3; ++e) {
        const int a = order[e], b = order[(e + 1) % 3];
        const std::int64_t dx = X[b] - X[a], dy = Y[b] - Y[a];
        const bool topLeft = dy > 0 || (dy == 0 && dx < 0);
        p->e[e].e = (px - X[a]) * dy - (py - Y[a]) * dx - (topLeft ? 0 : 1);
        p->e[e].stepX = dy * kSub;
        p->e[e].stepY = -dx * kSub;
    }

    // Planes through the snapped corners, referred to the centre of pixel (minX, minY).
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = double(X[i]) / double(kSub);
        y[i] = double(Y[i]) / double(kSub);
    }
    const double inv = 1.0 / ((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]));
    const double ax = (y[2] - y[0]) * inv, bx = (y[1] - y[0]) * inv;
    const double ay = (x[1] - x[0]) * inv, by = (x[2] - x[0]) * inv;
    const double rx = double(minX) + 0.5 - x[0], ry = double(minY) + 0.5 - y[0];
    auto plane = [&](double f0, double f1, double f2) {
        const double dfdx = (f1 - f0) * ax - (f2 - f0) * bx;
        const double dfdy = (f2 - f0) * ay - (f1 - f0) * by;
        return Plane{float(f0 + dfdx * rx + dfdy * ry), float(dfdx), float(dfdy)};
    };
    p->depth = plane(depth[0], depth[1], depth[2]);
    p->invw = plane(invw[0], invw[1], invw[2]);
    Plane* planes = reinterpret_cast<Plane*>(p + 1);
    for (int k = 0; k < it.attrCount; ++k) {
        const int a = it.attrs[k];
        new (planes + k) Plane(plane(double(v[0]->a[a]) * invw[0], double(v[1]->a[a]) * invw[1],
                                     double(v[2]->a[a]) * invw[2]));
    }
    Bin(out, offset, itemIndex, minX, minY, maxX, maxY);
}

void Rasterizer::Impl::EmitLine(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert& a0, const ClipVert& b0,
                                Chunk& out) {
    // Front and back planes in camera space, then the rest in screen space, where the line is straight.
    ClipVert a = a0, b = b0;
    for (int plane = 0; plane < 2; ++plane) {
        const float da = ClipDistance(plane, a.pos), db = ClipDistance(plane, b.pos);
        if (da < 0 && db < 0) return;
        if (da >= 0 && db >= 0) continue;
        const ClipVert& inside = da >= 0 ? a : b;
        const ClipVert& outside = da >= 0 ? b : a;
        const float di = da >= 0 ? da : db, dout = da >= 0 ? db : da;
        const float t = di / (di - dout);
        ClipVert r;
        r.pos = inside.pos + (outside.pos - inside.pos) * t;
        for (int k = 0; k < kAttrCount; ++k) r.a[k] = inside.a[k] + (outside.a[k] - inside.a[k]) * t;
        (da >= 0 ? b : a) = r;
    }
    float x0, y0, z0, w0, x1, y1, z1, w1;
    ToScreen(a.pos, x0, y0, z0, w0);
    ToScreen(b.pos, x1, y1, z1, w1);
    // Liang-Barsky against the drawable rectangle grown by a pixel.
    float t0 = 0, t1 = 1;
    const float dx = x1 - x0, dy = y1 - y0;
    const float lim[4][2] = {{-dx, x0 - float(rect.x0 - 1)}, {dx, float(rect.x1 + 1) - x0},
                             {-dy, y0 - float(rect.y0 - 1)}, {dy, float(rect.y1 + 1) - y0}};
    for (const auto& l : lim) {
        if (l[0] == 0) {
            if (l[1] < 0) return;
            continue;
        }
        const float r = l[1] / l[0];
        if (l[0] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
    }
    if (t0 > t1) return;
    const float ya = y0 + dy * t0, yb = y0 + dy * t1;
    const int minY = std::max(rect.y0, int(std::floor(std::min(ya, yb))));
    const int maxY = std::min(rect.y1 - 1, int(std::floor(std::max(ya, yb))));
    if (minY > maxY) return;
    const float xa = x0 + dx * t0, xb = x0 + dx * t1;
    const int minX = std::max(rect.x0, int(std::floor(std::min(xa, xb))));
    const int maxX = std::min(rect.x1 - 1, int(std::floor(std::max(xa, xb))));
    if (minX > maxX) return;
    std::uint32_t offset;
    LinePrim* p = out.Allocate<LinePrim>(std::size_t(it.attrCount) * 2, offset);
    p->h = {PrimKind::kLine, itemIndex, rect.x0, minY, rect.x1 - 1, maxY};
    p->x0 = x0; p->y0 = y0; p->z0 = z0; p->w0 = w0;
    p->x1 = x1; p->y1 = y1; p->z1 = z1; p->w1 = w1;
    p->t0 = t0;
    p->t1 = t1;
    float* vals = reinterpret_cast<float*>(p + 1);
    for (int k = 0; k < it.attrCount; ++k) {
        vals[2 * k] = a.a[it.attrs[k]] * w0;
        vals[2 * k + 1] = b.a[it.attrs[k]] * w1;
    }
    Bin(out, offset, itemIndex, minX, minY, maxX, maxY);
}

void Rasterizer::Impl::EmitPoint(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert& a, Chunk& out) {
    if (ClipDistance(0, a.pos) < 0 || ClipDistance(1, a.pos) < 0) return;
    float sx, sy, dz, iw;
    ToScreen(a.pos, sx, sy, dz, iw);
    if (!(sx >= float(rect.x0) && sx < float(rect.x1) && sy >= float(rect.y0) && sy < float(rect.y1))) return;
    const int x = std::clamp(int(std::floor(sx)), rect.x0, rect.x1 - 1);
    const int y = std::clamp(int(std::floor(sy)), rect.y0, rect.y1 - 1);
    std::uint32_t offset;
    PointPrim* p = out.Allocate<PointPrim>(std::size_t(it.attrCount), offset);
    p->h = {PrimKind::kPoint, itemIndex, x, y, x, y};
    p->depth = dz;
    float* vals = reinterpret_cast<float*>(p + 1);
    for (int k = 0; k < it.attrCount; ++k) vals[k] = a.a[it.attrs[k]];
    Bin(out, offset, itemIndex, x, y, x, y);
}

void Rasterizer::Impl::DrawPrims(const Chunk& c, unsigned band, int y0, int y1, bool blend) {
    if (band >= c.bins.size()) return;
    for (const std::uint32_t offset : c.bins[band]) {
        const void* at = c.arena.get() + offset;
        switch (static_cast<const PrimHeader*>(at)->kind) {
            case PrimKind::kTriangle: DrawTriangle(*static_cast<const TrianglePrim*>(at), y0, y1, blend); break;
            case PrimKind::kLine: DrawLine(*static_cast<const LinePrim*>(at), y0, y1, blend); break;
            case PrimKind::kPoint: DrawPoint(*static_cast<const PointPrim*>(at), y0, y1, blend); break;
        }
    }
}

// Where a row's edge function e(i) = v + i step turns: a floating-point quotient lands within one of the
// answer (|v| < 2^53), and integer steps make it exact; far cheaper than a 64-bit division.
inline std::int64_t FirstInside(std::int64_t v, std::int64_t step) {  // step > 0, v < 0: least i, e(i) >= 0
    std::int64_t i = std::int64_t(double(-v) / double(step));
    while (v + i * step < 0) ++i;
    while (i > 0 && v + (i - 1) * step >= 0) --i;
    return i;
}
inline std::int64_t LastInside(std::int64_t v, std::int64_t step) {  // step < 0, v >= 0: greatest i, e(i) >= 0
    std::int64_t i = std::int64_t(double(v) / double(-step));
    while (v + i * step < 0) --i;
    while (v + (i + 1) * step >= 0) ++i;
    return i;
}

#if defined(__SSE2__)
// WrapIndex of four coordinates (texel units) at once, same results.
inline __m128i TexelIndex(__m128 f, int size) {
    const __m128 sane = _mm_and_ps(_mm_cmpgt_ps(f, _mm_set1_ps(-1e7f)), _mm_cmplt_ps(f, _mm_set1_ps(1e7f)));
    f = _mm_and_ps(f, sane);  // NaN and absurd values become 0
    __m128i i = _mm_cvttps_epi32(f);
    i = _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), f)));  // -1 where truncation rounded up
    if ((size & (size - 1)) == 0) return _mm_and_si128(i, _mm_set1_epi32(size - 1));
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), i);
    for (std::int32_t& l : lanes) l = Wrap(l, size);
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
}
#endif

// Calls pixel(i, x, y, r) for every covered pixel of rows [y0, y1), i = x - minX, r = y - minY; rows of
// wide faces go to span(lo, hi, y, r) as whole runs i = lo..hi instead.
template <class Pixel, class Span>
[[gnu::always_inline]] inline void ForEachCovered(const TrianglePrim& p, int y0, int y1, Pixel&& f, Span&& span) {
    const int rowFirst = std::max(y0, p.h.minY), rowLast = std::min(y1 - 1, p.h.maxY);
    const std::int64_t width = p.h.maxX - p.h.minX;
    for (int y = rowFirst; y <= rowLast; ++y) {
        const std::int64_t r = y - p.h.minY;
        std::int64_t e0 = p.e[0].e + p.e[0].stepY * r, e1 = p.e[1].e + p.e[1].stepY * r,
                     e2 = p.e[2].e + p.e[2].stepY * r;
        if (width < 8) {  // small: test each pixel, cheaper than finding the span
            for (std::int64_t i = 0; i <= width; ++i) {
                if ((e0 | e1 | e2) >= 0) f(i, p.h.minX + int(i), y, float(r));
                e0 += p.e[0].stepX;
                e1 += p.e[1].stepX;
                e2 += p.e[2].stepX;
            }
            continue;
        }
        // The span where all three edge functions are >= 0, found exactly.
        std::int64_t lo = 0, hi = width;
        const std::int64_t values[3] = {e0, e1, e2};
        for (int k = 0; k < 3; ++k) {
            const std::int64_t v = values[k], step = p.e[k].stepX;
            if (step > 0) {
                if (v < 0) lo = std::max(lo, FirstInside(v, step));
            } else if (v < 0) {
                hi = -1;
                break;
            } else if (step < 0) {
                hi = std::min(hi, LastInside(v, step));
            }
        }
        if (lo <= hi) span(lo, hi, y, float(r));
    }
}

template <class Pixel>
[[gnu::always_inline]] inline void ForEachCovered(const TrianglePrim& p, int y0, int y1, Pixel&& f) {
    ForEachCovered(p, y0, y1, f, [&](std::int64_t lo, std::int64_t hi, int y, float fr) {
        for (std::int64_t i = lo; i <= hi; ++i) f(i, p.h.minX + int(i), y, fr);
    });
}

void Rasterizer::Impl::DrawTriangle(const TrianglePrim& p, int y0, int y1, bool blend) {
    const ItemInfo& it = infos[p.h.item];
    if (!blend && it.plain) {
        switch (it.sampler) {
            case 0: DrawPlainTriangle<0>(p, y0, y1); return;
            case 1: DrawPlainTriangle<1>(p, y0, y1); return;
            default: DrawPlainTriangle<2>(p, y0, y1); return;
        }
    }
    const Plane* planes = reinterpret_cast<const Plane*>(&p + 1);
    float values[kAttrCount];
    auto pixel = [&](std::int64_t i, int x, int y, float fr) {
        const float fi = float(i);
        const float z = p.depth.At(fi, fr);
        const std::size_t idx = std::size_t(y) * std::size_t(frame.target.width) + std::size_t(x);
        if (!(z < frame.target.depth[idx])) return;
        const float w = 1.0f / p.invw.At(fi, fr);
        for (int k = 0; k < it.attrCount; ++k) values[k] = planes[k].At(fi, fr) * w;
        Fragment(it, values, z, x, y, blend);
    };
#if defined(__SSE2__)
    if (!blend && it.litFour) {
        // Depth test, interpolation and lighting four pixels a step, with the very operations of `pixel`.
        auto span = [&](std::int64_t lo, std::int64_t hi, int y, float fr) {
            const __m128 lanes = _mm_setr_ps(0, 1, 2, 3), one = _mm_set1_ps(1.0f);
            const __m128 zRow = _mm_set1_ps(p.depth.a + p.depth.dy * fr), zDx = _mm_set1_ps(p.depth.dx);
            const __m128 wRow = _mm_set1_ps(p.invw.a + p.invw.dy * fr), wDx = _mm_set1_ps(p.invw.dx);
            float rowStart[kAttrCount];
            for (int k = 0; k < it.attrCount; ++k) rowStart[k] = planes[k].a + planes[k].dy * fr;
            const std::size_t rowIdx = std::size_t(y) * std::size_t(frame.target.width) + std::size_t(p.h.minX);
            alignas(16) float lane[kAttrCount][4];
            std::int64_t i = lo;
            for (; i + 3 <= hi; i += 4) {
                const std::size_t idx = rowIdx + std::size_t(i);
                const __m128 fi = _mm_add_ps(_mm_set1_ps(float(i)), lanes);
                const __m128 z = _mm_add_ps(zRow, _mm_mul_ps(zDx, fi));
                const int bits = _mm_movemask_ps(_mm_cmplt_ps(z, _mm_loadu_ps(frame.target.depth + idx)));
                if (!bits) continue;
                const __m128 w = _mm_div_ps(one, _mm_add_ps(wRow, _mm_mul_ps(wDx, fi)));
                for (int k = 0; k < it.attrCount; ++k)
                    _mm_store_ps(lane[k], _mm_mul_ps(_mm_add_ps(_mm_set1_ps(rowStart[k]),
                                                                _mm_mul_ps(_mm_set1_ps(planes[k].dx), fi)), w));
                LitFour(it, lane, bits, z, idx, p.h.minX + int(i), y);
            }
            for (; i <= hi; ++i) pixel(i, p.h.minX + int(i), y, fr);
        };
        ForEachCovered(p, y0, y1, pixel, span);
        return;
    }
#endif
    ForEachCovered(p, y0, y1, pixel);
}

// Opaque faces whose colour needs no per-pixel lighting: (texture x) interpolated colour.
template <int kSampler>
void Rasterizer::Impl::DrawPlainTriangle(const TrianglePrim& p, int y0, int y1) {
    const ItemInfo& it = infos[p.h.item];
    const Plane* planes = reinterpret_cast<const Plane*>(&p + 1);
    const Plane* col = planes + (kSampler ? 2 : 0);
    const RasterTexture* tex = it.d.texture;
    std::uint32_t* const color = frame.target.color;
    float* const depth = frame.target.depth;
    const std::size_t stride = std::size_t(frame.target.width);
    auto pixel = [&](std::int64_t i, int x, int y, float fr) __attribute__((always_inline)) {
        const float fi = float(i);
        const float z = p.depth.At(fi, fr);
        const std::size_t idx = std::size_t(y) * stride + std::size_t(x);
        if (!(z < depth[idx])) return;
        const float w = 1.0f / p.invw.At(fi, fr);
        float r = col[0].At(fi, fr) * w, g = col[1].At(fi, fr) * w, b = col[2].At(fi, fr) * w;
        if constexpr (kSampler != 0) {
            float t[4];
            const float u = planes[0].At(fi, fr) * w, v = planes[1].At(fi, fr) * w;
            if constexpr (kSampler == 1) SampleNearest(*tex, u, v, t);
            else SampleBilinear(*tex, u, v, t);
            r *= t[0];
            g *= t[1];
            b *= t[2];
        }
        color[idx] = PackColor(r, g, b);
        depth[idx] = z;
    };
#if defined(__SSE2__)
    // Four pixels a step with the very operations of `pixel`, so both give the same bits.
    auto span = [&](std::int64_t lo, std::int64_t hi, int y, float fr) {
        auto row = [&](const Plane& q) { return _mm_set1_ps(q.a + q.dy * fr); };
        auto step = [&](const Plane& q) { return _mm_set1_ps(q.dx); };
        const __m128 zRow = row(p.depth), zDx = step(p.depth), wRow = row(p.invw), wDx = step(p.invw);
        const __m128 rRow = row(col[0]), rDx = step(col[0]), gRow = row(col[1]), gDx = step(col[1]);
        const __m128 bRow = row(col[2]), bDx = step(col[2]);
        const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps(), scale = _mm_set1_ps(255.0f),
                     half = _mm_set1_ps(0.5f), lanes = _mm_setr_ps(0, 1, 2, 3);
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
        const __m128 texW = _mm_set1_ps(tex ? float(tex->width) : 0.0f), texH = _mm_set1_ps(tex ? float(tex->height) : 0.0f);
        const std::size_t rowStart = std::size_t(y) * stride + std::size_t(p.h.minX);
        std::int64_t i = lo;
        for (; i + 3 <= hi; i += 4) {
            const std::size_t idx = rowStart + std::size_t(i);
            const __m128 fi = _mm_add_ps(_mm_set1_ps(float(i)), lanes);
            const __m128 z = _mm_add_ps(zRow, _mm_mul_ps(zDx, fi));
            const __m128 oldZ = _mm_loadu_ps(depth + idx);
            const __m128 pass = _mm_cmplt_ps(z, oldZ);
            const int bits = _mm_movemask_ps(pass);
            if (!bits) continue;
            const __m128 w = _mm_div_ps(one, _mm_add_ps(wRow, _mm_mul_ps(wDx, fi)));
            __m128 r = _mm_mul_ps(_mm_add_ps(rRow, _mm_mul_ps(rDx, fi)), w);
            __m128 g = _mm_mul_ps(_mm_add_ps(gRow, _mm_mul_ps(gDx, fi)), w);
            __m128 b = _mm_mul_ps(_mm_add_ps(bRow, _mm_mul_ps(bDx, fi)), w);
            if constexpr (kSampler == 1) {
                const __m128 u = _mm_mul_ps(_mm_add_ps(row(planes[0]), _mm_mul_ps(step(planes[0]), fi)), w);
                const __m128 v = _mm_mul_ps(_mm_add_ps(row(planes[1]), _mm_mul_ps(step(planes[1]), fi)), w);
                alignas(16) std::int32_t tx[4], ty[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(tx), TexelIndex(_mm_mul_ps(u, texW), tex->width));
                _mm_store_si128(reinterpret_cast<__m128i*>(ty), TexelIndex(_mm_mul_ps(v, texH), tex->height));
                alignas(16) std::uint32_t texel[4];
                for (int k = 0; k < 4; ++k)
                    texel[k] = tex->texels[std::size_t(ty[k]) * std::size_t(tex->width) + std::size_t(tx[k])];
                const __m128i t = _mm_load_si128(reinterpret_cast<const __m128i*>(texel));
                const __m128i byte = _mm_set1_epi32(0xFF);
                const __m128 toUnit = _mm_set1_ps(1.0f / 255.0f);
                r = _mm_mul_ps(r, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(t, 16), byte)), toUnit));
                g = _mm_mul_ps(g, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(t, 8), byte)), toUnit));
                b = _mm_mul_ps(b, _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(t, byte)), toUnit));
            } else if constexpr (kSampler == 2) {
                alignas(16) float u[4], v[4], tr[4] = {}, tg[4] = {}, tb[4] = {};
                _mm_store_ps(u, _mm_mul_ps(_mm_add_ps(row(planes[0]), _mm_mul_ps(step(planes[0]), fi)), w));
                _mm_store_ps(v, _mm_mul_ps(_mm_add_ps(row(planes[1]), _mm_mul_ps(step(planes[1]), fi)), w));
                for (int k = 0; k < 4; ++k) {
                    if (!(bits & (1 << k))) continue;
                    float t[4];
                    SampleBilinear(*tex, u[k], v[k], t);
                    tr[k] = t[0];
                    tg[k] = t[1];
                    tb[k] = t[2];
                }
                r = _mm_mul_ps(r, _mm_load_ps(tr));
                g = _mm_mul_ps(g, _mm_load_ps(tg));
                b = _mm_mul_ps(b, _mm_load_ps(tb));
            }
            auto bytes = [&](__m128 c) {
                return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_min_ps(_mm_max_ps(c, zero), one), scale), half));
            };
            const __m128i packed = _mm_or_si128(
                _mm_or_si128(alpha, _mm_slli_epi32(bytes(r), 16)), _mm_or_si128(_mm_slli_epi32(bytes(g), 8), bytes(b)));
            const __m128i mask = _mm_castps_si128(pass);
            __m128i* out = reinterpret_cast<__m128i*>(color + idx);
            const __m128i oldC = _mm_loadu_si128(out);
            _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(mask, packed), _mm_andnot_si128(mask, oldC)));
            _mm_storeu_ps(depth + idx, _mm_or_ps(_mm_and_ps(pass, z), _mm_andnot_ps(pass, oldZ)));
        }
        for (; i <= hi; ++i) pixel(i, p.h.minX + int(i), y, fr);
    };
    ForEachCovered(p, y0, y1, pixel, span);
#else
    ForEachCovered(p, y0, y1, pixel);
#endif
}

void Rasterizer::Impl::DrawLine(const LinePrim& p, int y0, int y1, bool blend) {
    const ItemInfo& it = infos[p.h.item];
    const float* vals = reinterpret_cast<const float*>(&p + 1);
    const float dx = p.x1 - p.x0, dy = p.y1 - p.y0;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const float d = xMajor ? dx : dy;
    if (std::fabs(d) < 1e-6f) return;
    const float start = xMajor ? p.x0 : p.y0;
    const float ea = start + d * p.t0, eb = start + d * p.t1;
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
        if (!(z < frame.target.depth[idx])) continue;
        const float w = 1.0f / (p.w0 + (p.w1 - p.w0) * t);
        for (int k = 0; k < it.attrCount; ++k) values[k] = (vals[2 * k] + (vals[2 * k + 1] - vals[2 * k]) * t) * w;
        Fragment(it, values, z, x, y, blend);
    }
}

void Rasterizer::Impl::DrawPoint(const PointPrim& p, int y0, int y1, bool blend) {
    if (p.h.minY < y0 || p.h.minY >= y1) return;
    const std::size_t idx = std::size_t(p.h.minY) * std::size_t(frame.target.width) + std::size_t(p.h.minX);
    if (!(p.depth < frame.target.depth[idx])) return;
    Fragment(infos[p.h.item], reinterpret_cast<const float*>(&p + 1), p.depth, p.h.minX, p.h.minY, blend);
}

#if defined(__SSE2__)
// Fragment for four opaque pixels (x .. x + 3 of row y) of a lit face whose lighting is not folded into
// its vertex colours: per pixel (Phong) or interpolated and then quantised.
// The very operations of Fragment, Illuminate, Quantise and the samplers, so the bits agree.
// lane: each attribute for the four pixels; bits: those that passed the depth test.
void Rasterizer::Impl::LitFour(const ItemInfo& it, const float (*lane)[4], int bits, __m128 z, std::size_t idx, int x,
                               int y) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    auto attr = [&](int a) { return _mm_load_ps(lane[it.slot[a]]); };
    auto select = [](__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); };
    // std::clamp's order, so that the operands agree even for odd values.
    auto clamp = [&](__m128 v) { return _mm_min_ps(one, _mm_max_ps(zero, v)); };
    __m128 lr, lg, lb;
    if (it.shade == Shade::kPhong) {
        __m128 nx = attr(kNX), ny = attr(kNY), nz = attr(kNZ);
        const __m128 m =
            _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_mul_ps(nz, nz)));
        const __m128 positive = _mm_cmpgt_ps(m, zero), inv = _mm_div_ps(one, m);
        nx = select(positive, _mm_mul_ps(nx, inv), nx);
        ny = select(positive, _mm_mul_ps(ny, inv), ny);
        nz = select(positive, _mm_mul_ps(nz, inv), nz);
        lr = _mm_set1_ps(it.lights.ambient[0]);
        lg = _mm_set1_ps(it.lights.ambient[1]);
        lb = _mm_set1_ps(it.lights.ambient[2]);
        auto dot = [](__m128 ax, __m128 ay, __m128 az, __m128 bx, __m128 by, __m128 bz) {
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, bx), _mm_mul_ps(ay, by)), _mm_mul_ps(az, bz));
        };
        const __m128 px = attr(kPX), py = attr(kPY), pz = attr(kPZ);
        for (const ShadingLight& l : it.lights.lights) {
            __m128 f, lit;  // lit: the lanes the light reaches; the others add nothing (+0)
            if (l.type == D3DRMLIGHT_DIRECTIONAL) {
                f = dot(nx, ny, nz, _mm_set1_ps(l.towardsLight.x), _mm_set1_ps(l.towardsLight.y),
                        _mm_set1_ps(l.towardsLight.z));
                lit = _mm_cmpnle_ps(f, zero);
            } else {
                const __m128 tx = _mm_sub_ps(_mm_set1_ps(l.position.x), px),
                             ty = _mm_sub_ps(_mm_set1_ps(l.position.y), py),
                             tz = _mm_sub_ps(_mm_set1_ps(l.position.z), pz);
                const __m128 d = _mm_sqrt_ps(dot(tx, ty, tz, tx, ty, tz));
                lit = _mm_cmpnle_ps(d, zero);
                if (l.range > 0) lit = _mm_and_ps(lit, _mm_cmpngt_ps(d, _mm_set1_ps(l.range)));
                const __m128 inv = _mm_div_ps(one, d);
                const __m128 dx = _mm_mul_ps(tx, inv), dy = _mm_mul_ps(ty, inv), dz = _mm_mul_ps(tz, inv);
                f = dot(nx, ny, nz, dx, dy, dz);
                lit = _mm_and_ps(lit, _mm_cmpnle_ps(f, zero));
                const __m128 den =
                    _mm_add_ps(_mm_add_ps(_mm_set1_ps(l.constant), _mm_mul_ps(_mm_set1_ps(l.linear), d)),
                               _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(l.quadratic), d), d));
                f = select(_mm_cmpgt_ps(den, _mm_set1_ps(1e-12f)), _mm_div_ps(f, den), f);
                if (l.type == D3DRMLIGHT_SPOT) {
                    const __m128 c = _mm_xor_ps(_mm_set1_ps(-0.0f), dot(dx, dy, dz, _mm_set1_ps(l.direction.x),
                                                                         _mm_set1_ps(l.direction.y),
                                                                         _mm_set1_ps(l.direction.z)));
                    const __m128 cosPenumbra = _mm_set1_ps(l.cosPenumbra), cosUmbra = _mm_set1_ps(l.cosUmbra);
                    lit = _mm_and_ps(lit, _mm_cmpnle_ps(c, cosPenumbra));
                    const __m128 t = _mm_div_ps(_mm_sub_ps(c, cosPenumbra), _mm_sub_ps(cosUmbra, cosPenumbra));
                    const __m128 edge = _mm_mul_ps(_mm_mul_ps(t, t), _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_set1_ps(2.0f), t)));
                    f = select(_mm_cmplt_ps(c, cosUmbra), _mm_mul_ps(f, edge), f);
                }
            }
            f = _mm_and_ps(f, lit);
            lr = _mm_add_ps(lr, _mm_mul_ps(f, _mm_set1_ps(l.red)));
            lg = _mm_add_ps(lg, _mm_mul_ps(f, _mm_set1_ps(l.green)));
            lb = _mm_add_ps(lb, _mm_mul_ps(f, _mm_set1_ps(l.blue)));
        }
        lr = clamp(lr);
        lg = clamp(lg);
        lb = clamp(lb);
    } else {
        lr = attr(kLR);
        lg = attr(kLG);
        lb = attr(kLB);
    }
    if (mono) {
        lr = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.299f), lr), _mm_mul_ps(_mm_set1_ps(0.587f), lg)),
                        _mm_mul_ps(_mm_set1_ps(0.114f), lb));
        lg = lb = lr;
    }
    if (quantise) {
        alignas(16) float threshold[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        if (dither)
            for (int k = 0; k < 4; ++k) threshold[k] = BayerThreshold(x + k, y);
        const __m128 t = _mm_load_ps(threshold), levels = _mm_set1_ps(steps);
        auto quantised = [&](__m128 v) {
            const __m128 f = _mm_add_ps(_mm_mul_ps(clamp(v), levels), t);  // 0 .. steps + 1: floor by truncation
            __m128 q = _mm_cvtepi32_ps(_mm_cvttps_epi32(f));
            q = _mm_sub_ps(q, _mm_and_ps(_mm_cmpgt_ps(q, f), one));
            return _mm_div_ps(_mm_min_ps(levels, _mm_max_ps(zero, q)), levels);
        };
        lr = quantised(lr);
        lg = mono ? lr : quantised(lg);
        lb = mono ? lr : quantised(lb);
    }
    __m128 r = attr(kR), g = attr(kG), b = attr(kB);
    if (it.textured) {
        const RasterTexture& tex = *it.d.texture;
        __m128 tr, tg, tb;
        if (!bilinear) {
            alignas(16) std::int32_t tx[4], ty[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(tx),
                            TexelIndex(_mm_mul_ps(attr(kU), _mm_set1_ps(float(tex.width))), tex.width));
            _mm_store_si128(reinterpret_cast<__m128i*>(ty),
                            TexelIndex(_mm_mul_ps(attr(kV), _mm_set1_ps(float(tex.height))), tex.height));
            alignas(16) std::uint32_t texel[4];
            for (int k = 0; k < 4; ++k)
                texel[k] = tex.texels[std::size_t(ty[k]) * std::size_t(tex.width) + std::size_t(tx[k])];
            const __m128i t = _mm_load_si128(reinterpret_cast<const __m128i*>(texel));
            const __m128i byte = _mm_set1_epi32(0xFF);
            const __m128 toUnit = _mm_set1_ps(1.0f / 255.0f);
            tr = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(t, 16), byte)), toUnit);
            tg = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(t, 8), byte)), toUnit);
            tb = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(t, byte)), toUnit);
        } else {
            alignas(16) float sr[4] = {}, sg[4] = {}, sb[4] = {};
            const float* u = lane[it.slot[kU]];
            const float* v = lane[it.slot[kV]];
            for (int k = 0; k < 4; ++k) {
                if (!(bits & (1 << k))) continue;
                float t[4];
                SampleBilinear(tex, u[k], v[k], t);
                sr[k] = t[0];
                sg[k] = t[1];
                sb[k] = t[2];
            }
            tr = _mm_load_ps(sr);
            tg = _mm_load_ps(sg);
            tb = _mm_load_ps(sb);
        }
        r = _mm_mul_ps(tr, r);
        g = _mm_mul_ps(tg, g);
        b = _mm_mul_ps(tb, b);
    }
    r = _mm_mul_ps(r, lr);
    g = _mm_mul_ps(g, lg);
    b = _mm_mul_ps(b, lb);
    const __m128 scale = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    auto bytes = [&](__m128 c) { return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamp(c), scale), half)); };
    const __m128i packed = _mm_or_si128(_mm_or_si128(_mm_set1_epi32(int(0xFF000000u)), _mm_slli_epi32(bytes(r), 16)),
                                        _mm_or_si128(_mm_slli_epi32(bytes(g), 8), bytes(b)));
    const __m128 pass = _mm_castsi128_ps(_mm_cmpgt_epi32(
        _mm_and_si128(_mm_set1_epi32(bits), _mm_setr_epi32(1, 2, 4, 8)), _mm_setzero_si128()));
    const __m128i mask = _mm_castps_si128(pass);
    __m128i* out = reinterpret_cast<__m128i*>(frame.target.color + idx);
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(mask, packed), _mm_andnot_si128(mask, _mm_loadu_si128(out))));
    float* depth = frame.target.depth + idx;
    _mm_storeu_ps(depth, select(pass, z, _mm_loadu_ps(depth)));
}
#endif

// packed: the item's attributes in the order of ItemInfo::attrs, perspective-corrected.
void Rasterizer::Impl::Fragment(const ItemInfo& it, const float* packed, float depth, int x, int y, bool blend) {
    float a[kAttrCount];
    for (int k = 0; k < it.attrCount; ++k) a[it.attrs[k]] = packed[k];
    float light[3] = {1, 1, 1};
    if (it.lit && !it.product) {
        if (it.shade == Shade::kPhong) {
            const Vector3 n = Normalize(Vector3{a[kNX], a[kNY], a[kNZ]});
            Illuminate(it.lights, Vector3{a[kPX], a[kPY], a[kPZ]}, n, light);
        } else {
            light[0] = a[kLR];
            light[1] = a[kLG];
            light[2] = a[kLB];
        }
        if (mono) light[0] = light[1] = light[2] = Luminance(light);
        if (quantise) {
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
    const float alpha = std::clamp(tex[3] * a[kA], 0.0f, 1.0f);
    float old[4];
    Unpack(*dst, old);
    *dst = PackColor(r * alpha + old[0] * (1 - alpha), g * alpha + old[1] * (1 - alpha), b * alpha + old[2] * (1 - alpha));
}

}  // namespace rm
