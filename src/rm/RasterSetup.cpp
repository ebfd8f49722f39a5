// Triangle setup: takes the frame's items, gives primitive records binned by bands of rows. Vertices go to
// camera space, get their lighting and clip codes; faces are culled, split off when blended, clipped,
// snapped to 1/256 pixel and turned into edge functions and attribute planes (or lines and points).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "rm/RasterInternal.h"

namespace rm {
namespace {

using namespace raster;

// Screen coordinates past this many pixels are not drawn: clipped corners lie near the guard band, and
// below this limit every integer step of setup and of the edge walk fits its type.
constexpr float kScreenLimit = float(1 << 21);

bool OnScreen(float sx, float sy) { return std::fabs(sx) < kScreenLimit && std::fabs(sy) < kScreenLimit; }

// Nearest integer, halves up; |v| < 2^30 (OnScreen, in 1/256 pixels).
std::int64_t RoundToInt64(double v) {
    const double f = v + 0.5;
    const auto i = std::int64_t(f);
    return i - (double(i) > f ? 1 : 0);
}

// A corner while it is clipped. Corners may lie 1e15 away, where a crossing computed in single precision
// from the far corner can land on the eye; in double it lands within a few units of the plane.
struct ClipCorner {
    double p[3];
    double a[kAttrCount];
};

ClipCorner ToCorner(const ClipVert& v) {
    ClipCorner c;
    c.p[0] = v.pos.x;
    c.p[1] = v.pos.y;
    c.p[2] = v.pos.z;
    for (int k = 0; k < kAttrCount; ++k) c.a[k] = v.a[k];
    return c;
}

// The corner where segment inside-outside crosses a plane, di >= 0 > dout being their distances to it.
ClipCorner Crossing(const ClipCorner& inside, const ClipCorner& outside, double di, double dout) {
    const double t = di / (di - dout);
    ClipCorner r;
    for (int k = 0; k < 3; ++k) r.p[k] = inside.p[k] + (outside.p[k] - inside.p[k]) * t;
    for (int k = 0; k < kAttrCount; ++k) r.a[k] = inside.a[k] + (outside.a[k] - inside.a[k]) * t;
    return r;
}

// Whether (b - a) x (c - a) points towards the eye at the origin (away, when mirrored). In double: a
// corner far out makes b - a and c - a nearly parallel, and their cross product in float is noise.
bool FacesTheEye(Vector3 a, Vector3 b, Vector3 c, bool mirrored) {
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double facing = (uy * vz - uz * vy) * a.x + (uz * vx - ux * vz) * a.y + (ux * vy - uy * vx) * a.z;
    return mirrored ? facing > 0 : facing < 0;
}

// The clipped corner back in single precision, kept between the front and back planes, which its own
// rounding could otherwise just cross.
ClipVert FromCorner(const ClipCorner& c, float front, float back) {
    ClipVert v;
    v.pos = {float(c.p[0]), float(c.p[1]), std::clamp(float(c.p[2]), front, back)};
    for (int k = 0; k < kAttrCount; ++k) v.a[k] = float(c.a[k]);
    return v;
}

}  // namespace

// ProjectToScreen, bit for bit, with its constants worked out once a frame.
inline void Rasterizer::Impl::ToScreen(const Vector3& p, float& sx, float& sy, float& depth, float& invw) const {
    const Vector4 h{cx * p.z + scale * p.x, cy * p.z - scale * p.y, (p.z - depthFront) * depthScale, p.z};
    invw = 1.0f / h.w;
    sx = h.x * invw;
    sy = h.y * invw;
    depth = h.z * invw;
}

// Signed distance-like value of camera-space point (x, y, z) to a clip plane; inside when >= 0. The
// viewport planes are those of the homogeneous screen coordinates, so clipping in camera space is exact.
// Vertex codes take it in float (a code only picks the planes to clip against), clipping in double.
template <class T>
inline T Rasterizer::Impl::ClipDistance(int plane, T x, T y, T z) const {
    switch (plane) {
        case 0: return z - T(front);
        case 1: return T(back) - z;
        case 2: return T(scale) * x + T(cx - guard[0]) * z;
        case 3: return T(guard[1] - cx) * z - T(scale) * x;
        case 4: return T(cy - guard[2]) * z - T(scale) * y;
        default: return T(guard[3] - cy) * z + T(scale) * y;
    }
}

inline std::uint32_t Rasterizer::Impl::ClipCode(const Vector3& p) const {
    constexpr float kFar = 1e15f;
    if (!(std::fabs(p.x) < kFar && std::fabs(p.y) < kFar && std::fabs(p.z) < kFar)) return kClipInvalid;
    auto outside = [&](int plane) { return ClipDistance(plane, p.x, p.y, p.z) < 0 ? 1u << plane : 0u; };
    return outside(0) | outside(1) | outside(2) | outside(3) | outside(4) | outside(5);
}

void Rasterizer::Impl::VertexStage() {
    const RasterViewport& view = frame.viewport;
    depthFront = view.front;
    depthScale = view.back / (view.back - view.front);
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
    RunTasks(unsigned(ranges.size()), [&](unsigned k) {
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
    if (!it.d.twoSided && !FacesTheEye(a, b, c, it.mirrored)) return;  // on a closed skin, half the faces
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
        for (int i = 0; i < 3; ++i)
            EmitLine(it, itemIndex, poly[i], poly[(i + 1) % 3], v[i]->clip | v[(i + 1) % 3]->clip, out);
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
    ClipCorner corners[2][3 + kClipPlanes];
    for (int i = 0; i < 3; ++i) corners[0][i] = ToCorner(poly[i]);
    ClipCorner* in = corners[0];
    ClipCorner* outPoly = corners[1];
    int n = 3;
    for (int plane = 0; plane < kClipPlanes && n >= 3; ++plane) {
        if (!(planes & (1u << plane))) continue;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const ClipCorner& p = in[i];
            const ClipCorner& q = in[(i + 1) % n];
            const double dp = ClipDistance(plane, p.p[0], p.p[1], p.p[2]);
            const double dq = ClipDistance(plane, q.p[0], q.p[1], q.p[2]);
            if (dp >= 0) outPoly[m++] = p;
            if ((dp >= 0) != (dq >= 0))
                outPoly[m++] = dp >= 0 ? Crossing(p, q, dp, dq) : Crossing(q, p, dq, dp);
        }
        n = m;
        std::swap(in, outPoly);
    }
    if (n < 3) return;
    for (int i = 0; i < n; ++i) poly[i] = FromCorner(in[i], front, back);
    EmitPolygon(it, itemIndex, poly, n, out);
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
    const std::size_t b0 = std::size_t((minY - rect.y0) / bandHeight);
    const std::size_t b1 = std::size_t((maxY - rect.y0) / bandHeight);
    for (std::size_t b = b0; b <= b1; ++b) out.bins[b].push_back(offset);
}

void Rasterizer::Impl::EmitTriangle(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert* v[3],
                                    const float sx[3], const float sy[3], const float depth[3],
                                    const float invw[3], Chunk& out) {
    if (!OnScreen(sx[0], sy[0]) || !OnScreen(sx[1], sy[1]) || !OnScreen(sx[2], sy[2])) return;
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

    // Planes through the snapped corners, referred to the centre of pixel (minX, minY), in single
    // precision from one inverse shared by all: depth, 1 / w and each attribute / w, four at a time.
    constexpr float kPixel = 1.0f / float(kSub);  // the corner differences are exact in float
    const float e1x = float(X[1] - X[0]) * kPixel, e1y = float(Y[1] - Y[0]) * kPixel;
    const float e2x = float(X[2] - X[0]) * kPixel, e2y = float(Y[2] - Y[0]) * kPixel;
    const auto inv = float(double(kSub * kSub) / double(area));
    const float ax = e2y * inv, bx = e1y * inv, ay = e1x * inv, by = e2x * inv;
    const float rx = float(px - X[0]) * kPixel, ry = float(py - Y[0]) * kPixel;
    constexpr int kMaxPlanes = 2 + kAttrCount;
    const int planeCount = 2 + it.attrCount;
    alignas(16) float f[3][(kMaxPlanes + 3) / 4 * 4];
    for (int i = 0; i < 3; ++i) {
        f[i][0] = depth[i];
        f[i][1] = invw[i];
        for (int k = 0; k < it.attrCount; ++k) f[i][2 + k] = v[i]->a[it.attrs[k]] * invw[i];
        for (int k = planeCount; k % 4; ++k) f[i][k] = 0;  // the last group's spare lanes
    }
    alignas(16) float pa[(kMaxPlanes + 3) / 4 * 4], pdx[(kMaxPlanes + 3) / 4 * 4], pdy[(kMaxPlanes + 3) / 4 * 4];
#if defined(__SSE2__)
    for (int k = 0; k < planeCount; k += 4) {
        const __m128 f0 = _mm_load_ps(f[0] + k);
        const __m128 d1 = _mm_sub_ps(_mm_load_ps(f[1] + k), f0), d2 = _mm_sub_ps(_mm_load_ps(f[2] + k), f0);
        const __m128 dx = _mm_sub_ps(_mm_mul_ps(d1, _mm_set1_ps(ax)), _mm_mul_ps(d2, _mm_set1_ps(bx)));
        const __m128 dy = _mm_sub_ps(_mm_mul_ps(d2, _mm_set1_ps(ay)), _mm_mul_ps(d1, _mm_set1_ps(by)));
        _mm_store_ps(pa + k, _mm_add_ps(_mm_add_ps(f0, _mm_mul_ps(dx, _mm_set1_ps(rx))),
                                        _mm_mul_ps(dy, _mm_set1_ps(ry))));
        _mm_store_ps(pdx + k, dx);
        _mm_store_ps(pdy + k, dy);
    }
#else
    for (int k = 0; k < planeCount; ++k) {
        const float d1 = f[1][k] - f[0][k], d2 = f[2][k] - f[0][k];
        pdx[k] = d1 * ax - d2 * bx;
        pdy[k] = d2 * ay - d1 * by;
        pa[k] = (f[0][k] + pdx[k] * rx) + pdy[k] * ry;
    }
#endif
    p->depth = {pa[0], pdx[0], pdy[0]};
    p->invw = {pa[1], pdx[1], pdy[1]};
    Plane* planes = reinterpret_cast<Plane*>(p + 1);
    for (int k = 0; k < it.attrCount; ++k) new (planes + k) Plane{pa[2 + k], pdx[2 + k], pdy[2 + k]};
    Bin(out, offset, itemIndex, minX, minY, maxX, maxY);
}

void Rasterizer::Impl::EmitLine(const ItemInfo& it, std::uint32_t itemIndex, const ClipVert& a0, const ClipVert& b0,
                                std::uint32_t planes, Chunk& out) {
    // The planes an end is outside of in camera space (the guard band keeps the screen ends moderate),
    // then the drawable rectangle in screen space, where the line is straight.
    ClipVert a = a0, b = b0;
    if (planes) {
        ClipCorner ca = ToCorner(a0), cb = ToCorner(b0);
        for (int plane = 0; plane < kClipPlanes; ++plane) {
            if (!(planes & (1u << plane))) continue;
            const double da = ClipDistance(plane, ca.p[0], ca.p[1], ca.p[2]);
            const double db = ClipDistance(plane, cb.p[0], cb.p[1], cb.p[2]);
            if (da < 0 && db < 0) return;
            if (da >= 0 && db >= 0) continue;
            if (da >= 0) cb = Crossing(ca, cb, da, db);
            else ca = Crossing(cb, ca, db, da);
        }
        a = FromCorner(ca, front, back);
        b = FromCorner(cb, front, back);
    }
    float x0, y0, z0, w0, x1, y1, z1, w1;
    ToScreen(a.pos, x0, y0, z0, w0);
    ToScreen(b.pos, x1, y1, z1, w1);
    if (!OnScreen(x0, y0) || !OnScreen(x1, y1)) return;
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
    if (!(a.pos.z >= front && a.pos.z <= back)) return;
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

}  // namespace rm
