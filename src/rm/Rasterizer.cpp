// The rasterizer's public face and its frame: takes the viewport's clears and draw items, plans each item
// (which attributes, which loops), cuts the work into chunks and bands for the pool, and gives back the
// finished target and the rectangles each item drew into.
//
// The pipeline, stage by stage, each one a pass over the whole frame spread over the pool:
//   vertex stage   model -> camera, normals, per-vertex lighting, projection and clip codes;
//   setup          culling, the alpha split, clipping, snapping to 1/256 pixel, edge functions and
//                  attribute planes, binned by bands of rows;
//   raster         each band walks its bins in submission order: opaque primitives, then the sorted
//                  blended ones, so the picture never depends on how many threads drew it.
#include "rm/Rasterizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

#include "rm/RasterInternal.h"

namespace rm {
namespace {

using namespace raster;

// The part of the viewport inside the target, with x1 and y1 exclusive. A viewport at x = -10 and
// 100 wide on a target 64 wide gives columns 0 to 64. One that lies wholly outside gives an empty
// or inverted rectangle, so callers test Empty before using it.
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
    // ANDing keeps a bit only if every texel has it set. Each 64-bit word holds two texels, and
    // four separate accumulators let the steps run independently of each other.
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
    // Folds the upper texel of the pair onto the lower one. The leftover texels then need only the
    // low 32 bits, and the byte order of the machine does not matter.
    all &= all >> 32;
    for (; i < n; ++i) all &= texels[i];
    return (all >> 24 & 0xFF) == 0xFF;
}

}  // namespace

RasterPath ChooseRasterPath(RasterPath asked) {
    if (asked == RasterPath::kAuto) {
        asked = RasterPath::kAvx2;
        if (const char* named = std::getenv("PLINDRA_RASTER_PATH")) {
            const std::string_view name = named;
            if (name == "scalar") asked = RasterPath::kScalar;
            else if (name == "sse2") asked = RasterPath::kSse2;
        }
    }
#if defined(__x86_64__) || defined(__i386__)
    if (asked == RasterPath::kAvx2 && !__builtin_cpu_supports("avx2")) asked = RasterPath::kSse2;
#else
    if (asked == RasterPath::kAvx2) asked = RasterPath::kSse2;
#endif
#if !defined(__SSE2__)
    if (asked == RasterPath::kSse2) asked = RasterPath::kScalar;
#endif
    return asked;
}

Rasterizer::Rasterizer(unsigned threads, RasterPath path)
    : impl_(std::make_unique<Impl>(threads, ChooseRasterPath(path))) {}

RasterPath Rasterizer::Path() const { return impl_->path; }
Rasterizer::~Rasterizer() = default;

void Rasterizer::Clear(const RasterTarget& target, const RasterViewport& viewport, std::uint32_t flags,
                       Color background, const RasterTexture* image) {
    const Rect r = DrawableRect(target, viewport);
    const RasterRect whole[] = {{r.x0, r.y0, r.x1, r.y1}};
    Clear(target, viewport, flags, background, image, whole);
}

void Rasterizer::Clear(const RasterTarget& target, const RasterViewport& viewport, std::uint32_t flags,
                       Color background, const RasterTexture* image, std::span<const RasterRect> rects) {
    const Rect view = DrawableRect(target, viewport);
    const bool color = (flags & D3DRMCLEAR_TARGET) && target.color;
    const bool depth = (flags & D3DRMCLEAR_ZBUFFER) && target.depth;
    if (view.Empty() || (!color && !depth)) return;

    // The rectangles within the viewport, cut into strips of rows for the pool: of 8 rows at least and
    // about 32,768 pixels, so that a small picture is cleared by the calling thread alone.
    const int rows = std::max(8, 32768 / std::max(1, view.x1 - view.x0));
    std::vector<Rect> strips;
    Rect span;  // columns that any strip covers
    for (const RasterRect& q : rects) {
        const Rect c{std::max(q.x0, view.x0), std::max(q.y0, view.y0), std::min(q.x1, view.x1), std::min(q.y1, view.y1)};
        if (c.Empty()) continue;
        span = Union(span, c);
        for (int y = c.y0; y < c.y1; y += rows) strips.push_back({c.x0, y, c.x1, std::min(c.y1, y + rows)});
    }
    if (strips.empty()) return;

    // The image is stretched over the whole viewport whatever part is cleared, so a pixel's texel depends
    // on its place in the viewport only.
    const bool useImage = image && image->texels && image->width > 0 && image->height > 0;
    std::vector<std::uint32_t> columns;
    if (color && useImage) {
        columns.resize(std::size_t(span.x1 - span.x0));
        for (int x = span.x0; x < span.x1; ++x)
            columns[std::size_t(x - span.x0)] =
                std::uint32_t(std::int64_t(x - viewport.x) * image->width / viewport.width);
    }
    const std::uint32_t fill = background | 0xFF000000u;
    impl_->pool.Run(unsigned(strips.size()), [&](unsigned task) {
        const Rect& r = strips[task];
        const std::size_t width = std::size_t(r.x1 - r.x0);
        const std::uint32_t* previous = nullptr;  // the row above, when it came from the same image row
        std::int64_t previousTy = -1;
        for (int y = r.y0; y < r.y1; ++y) {
            const std::size_t row = std::size_t(y) * std::size_t(target.width);
            if (color) {
                std::uint32_t* out = target.color + row + r.x0;
                if (useImage) {
                    // Image rows go bottom first (row 0 is tv = 0): the last one is the top of the picture.
                    const std::int64_t ty =
                        image->height - 1 - std::int64_t(y - viewport.y) * image->height / viewport.height;
                    if (previous && ty == previousTy) {
                        std::memcpy(out, previous, width * sizeof(std::uint32_t));
                    } else {
                        const std::uint32_t* src = image->texels + std::size_t(ty) * std::size_t(image->width);
                        const std::uint32_t* col = columns.data() + (r.x0 - span.x0);
                        for (std::size_t x = 0; x < width; ++x) out[x] = src[col[x]] | 0xFF000000u;
                    }
                    previous = out;
                    previousTy = ty;
                } else {
                    std::fill(out, out + width, fill);
                }
            }
            if (depth) std::fill(target.depth + row + r.x0, target.depth + row + r.x1, 1.0f);
        }
    });
}

// The lights are copied, so the caller's array need not outlive this call, but the records they
// point to are read in Finish and must live until then. A second Begin without Finish drops the
// items queued so far.
void Rasterizer::Begin(const RasterFrame& frame) {
    impl_->frame = frame;
    impl_->lights.assign(frame.lights.begin(), frame.lights.end());
    impl_->frame.lights = {};
    impl_->items.clear();
    impl_->begun = true;
}

// Only queues the item. Its vertices, indices and texture are not copied, so they must stay valid
// and unchanged until Finish returns. Items without geometry, or given outside Begin and Finish,
// are ignored.
void Rasterizer::Draw(const DrawItem& item) {
    if (!impl_->begun) return;
    if (!item.vertices || !item.indices || item.vertexCount == 0 || item.triangleCount == 0) return;
    impl_->items.push_back(item);
}

// The reference stays tied to the rasterizer, and its contents are replaced by the next frame that
// is finished.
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
    const int rectWidth = rect.x1 - rect.x0;
    bandHeight = std::max(kBandRows, (kBandPixels + rectWidth - 1) / rectWidth);
    bandCount = std::size_t((rect.y1 - rect.y0 + bandHeight - 1) / bandHeight);
    std::size_t totalTriangles = 0, totalVertices = 0;
    for (const ItemInfo& it : infos) {
        totalTriangles += it.d.triangleCount;
        totalVertices += it.d.vertexCount;
    }
    // A small frame (one band of rows, a few thousand faces) is drawn by the calling thread alone: waking
    // other threads for it costs more than the work they would take, the more so on a busy machine.
    alone = bandCount <= 1 && totalTriangles <= kAloneFaces && totalVertices <= kAloneFaces;
    VertexStage();

    // Opaque setup: chunks of triangles in submission order.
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
    RunTasks(unsigned(chunkCount), [&](unsigned k) {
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
    RunTasks(unsigned(blendChunkCount), [&](unsigned k) {
        Chunk& c = blendChunks[k];
        c.Reset(bandCount);
        for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
            const SortedFace& f = c.faces[i];
            SetupFace(infos[f.item], f.item, f.triangle, true, c);
        }
    });

    const std::size_t opaqueChunks = chunkCount;
    RunTasks(unsigned(bandCount), [&](unsigned band) {
        const int y0 = rect.y0 + int(band) * bandHeight;
        const int y1 = std::min(rect.y1, y0 + bandHeight);
        for (std::size_t k = 0; k < opaqueChunks; ++k) DrawPrims(chunks[k], band, y0, y1, false);
        for (std::size_t k = 0; k < blendChunkCount; ++k) DrawPrims(blendChunks[k], band, y0, y1, true);
    });
    CollectDrawn(opaqueChunks, blendChunkCount);
}

void Rasterizer::Impl::RunTasks(unsigned tasks, const std::function<void(unsigned)>& fn) {
    if (!alone) {
        pool.Run(tasks, fn);
        return;
    }
    for (unsigned t = 0; t < tasks; ++t) fn(t);
}

// Merges the bounds that the chunks kept per item, since one item may be spread over several
// chunks. Items with empty bounds are left out, so a position in drawn is not an item index.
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
        const math::Matrix4& m = d.modelToCamera;
        it.mirrored = Dot(Vector3{m.m[0][0], m.m[0][1], m.m[0][2]},
                          Cross(Vector3{m.m[1][0], m.m[1][1], m.m[1][2]}, Vector3{m.m[2][0], m.m[2][1], m.m[2][2]})) < 0;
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

}  // namespace rm
