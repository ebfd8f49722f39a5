// Four pixels a step: takes the opaque triangles of a band whose fragments need no blending, gives their
// pixels. Plain faces ((texture x) interpolated colour) and lit faces share one texel fetch and one masked
// store; every lane does the very operations of the scalar loops, so both give the same bits.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "rm/RasterCoverage.h"
#include "rm/RasterInternal.h"

namespace rm {
namespace {

using namespace raster;

#if defined(__SSE2__)
// FloorToInt of four values (|f| < 2^31).
[[gnu::always_inline]] inline __m128i FloorFour(__m128 f) {
    const __m128i i = _mm_cvttps_epi32(f);
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), f)));  // -1 where truncation rounded up
}

// NaN and values outside (-1e7, 1e7) become 0, as the samplers take them.
[[gnu::always_inline]] inline __m128 Sane(__m128 f) {
    return _mm_and_ps(f, _mm_and_ps(_mm_cmpgt_ps(f, _mm_set1_ps(-1e7f)), _mm_cmplt_ps(f, _mm_set1_ps(1e7f))));
}

// The low 32 bits of a * b per lane (SSE2 has no 32-bit multiply).
[[gnu::always_inline]] inline __m128i MulLow(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// All ones in lane k where bit k of bits is set.
[[gnu::always_inline]] inline __m128 LaneMask(int bits) {
    return _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_and_si128(_mm_set1_epi32(bits), _mm_setr_epi32(1, 2, 4, 8)),
                                            _mm_setzero_si128()));
}

[[gnu::always_inline]] inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// A plane along one row: its value at four pixel offsets fi from the prim's corner.
struct RowRamp {
    __m128 row, dx;
    RowRamp() = default;
    RowRamp(const Plane& q, float fr) : row(_mm_set1_ps(q.a + q.dy * fr)), dx(_mm_set1_ps(q.dx)) {}
    __m128 At(__m128 fi) const { return _mm_add_ps(row, _mm_mul_ps(dx, fi)); }
};

}  // namespace
namespace raster {

// A texture as the four-pixel loops read it, held in locals: stores of pixels may alias the
// RasterTexture, and reloading its fields every step would cost.
struct QuadTexture {
    RasterTexture tex;
    __m128 width, height;
    __m128i widthI, heightI, wrapX, wrapY;  // wrap*: size - 1, the mask of a power-of-two size
    bool powerX, powerY;
    __m128i shift;  // a power-of-two width: its logarithm
    bool narrow;    // every texel offset fits 32 bits, as the four-lane fetches compute them
    explicit QuadTexture(const RasterTexture& t)
        : tex(t), width(_mm_set1_ps(float(t.width))), height(_mm_set1_ps(float(t.height))),
          widthI(_mm_set1_epi32(t.width)), heightI(_mm_set1_epi32(t.height)), wrapX(_mm_set1_epi32(t.width - 1)),
          wrapY(_mm_set1_epi32(t.height - 1)), powerX((t.width & (t.width - 1)) == 0),
          powerY((t.height & (t.height - 1)) == 0), shift(_mm_cvtsi32_si128(std::countr_zero(unsigned(t.width)))),
          narrow(std::uint64_t(std::max(t.width, 0)) * std::uint64_t(std::max(t.height, 0)) <= 0xFFFFFFFFu) {}
    // Wrap of four texel numbers.
    [[gnu::always_inline]] static __m128i WrapFour(__m128i i, int size, bool power, __m128i mask) {
        if (power) return _mm_and_si128(i, mask);
        alignas(16) std::int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), i);
        for (std::int32_t& l : lanes) l = Wrap(l, size);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
    }
    // Offsets of texels (x, y).
    [[gnu::always_inline]] __m128i Offset(__m128i x, __m128i y) const {
        return _mm_add_epi32(powerX ? _mm_sll_epi32(y, shift) : MulLow(y, widthI), x);
    }
    // The texel number after i (0..size - 1), wrapping to 0.
    [[gnu::always_inline]] static __m128i NextFour(__m128i i, __m128i size) {
        const __m128i next = _mm_add_epi32(i, _mm_set1_epi32(1));
        return _mm_andnot_si128(_mm_cmpeq_epi32(next, size), next);
    }
};

}  // namespace raster
namespace {

// Channel shift of 0xAARRGGBB texels, as floats 0..1.
template <int kShift>
[[gnu::always_inline]] inline __m128 ChannelFour(__m128i texels) {
    const __m128i byte = _mm_and_si128(_mm_srli_epi32(texels, kShift), _mm_set1_epi32(0xFF));
    return _mm_mul_ps(_mm_cvtepi32_ps(byte), _mm_set1_ps(1.0f / 255.0f));
}

// Four texels at the offsets in index (each < width * height).
[[gnu::always_inline]] inline __m128i GatherFour(const std::uint32_t* texels, __m128i index) {
    alignas(16) std::uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    return _mm_setr_epi32(int(texels[at[0]]), int(texels[at[1]]), int(texels[at[2]]), int(texels[at[3]]));
}

// Texel pairs (at, at + 1) of four offsets: first gives the texels at the offsets, second those after.
[[gnu::always_inline]] inline void GatherPairs(const std::uint32_t* texels, __m128i index, __m128i& first,
                                               __m128i& second) {
    alignas(16) std::uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    auto pair = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + at[k])); };
    const __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
    const __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
    first = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    second = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// SampleNearest of four coordinates: the same texels.
[[gnu::always_inline]] inline __m128i NearestFour(const QuadTexture& q, __m128 u, __m128 v) {
    const __m128i x = QuadTexture::WrapFour(FloorFour(Sane(_mm_mul_ps(u, q.width))), q.tex.width, q.powerX, q.wrapX);
    const __m128i y = QuadTexture::WrapFour(FloorFour(Sane(_mm_mul_ps(v, q.height))), q.tex.height, q.powerY, q.wrapY);
    return GatherFour(q.tex.texels, q.Offset(x, y));
}

// BlendTexels of four texel pairs with four weights (0..255).
[[gnu::always_inline]] inline __m128i BlendFour(__m128i a, __m128i b, __m128i w) {
    const __m128i mask = _mm_set1_epi32(0x00FF00FF), round = _mm_set1_epi32(0x00800080);
    const __m128i w2 = _mm_or_si128(w, _mm_slli_epi32(w, 16));  // the weight in both 16-bit halves
    const __m128i iw2 = _mm_sub_epi16(_mm_set1_epi32(0x01000100), w2);
    auto blend = [&](__m128i x, __m128i y) {
        return _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, iw2), _mm_mullo_epi16(y, w2)), round);
    };
    const __m128i rb = _mm_srli_epi16(blend(_mm_and_si128(a, mask), _mm_and_si128(b, mask)), 8);
    const __m128i ga = _mm_andnot_si128(mask, blend(_mm_and_si128(_mm_srli_epi32(a, 8), mask),
                                                    _mm_and_si128(_mm_srli_epi32(b, 8), mask)));
    return _mm_or_si128(rb, ga);
}

// BilinearFixed of four coordinates along a side of size (as float and int).
[[gnu::always_inline]] inline __m128i FixedFour(__m128 uv, __m128 size) {
    const __m128 limit = _mm_set1_ps(kBilinearLimit);
    __m128 f = _mm_sub_ps(_mm_mul_ps(uv, size), _mm_set1_ps(0.5f));
    f = _mm_and_ps(f, _mm_and_ps(_mm_cmpgt_ps(f, _mm_xor_ps(limit, _mm_set1_ps(-0.0f))), _mm_cmplt_ps(f, limit)));
    return FloorFour(_mm_add_ps(_mm_mul_ps(f, _mm_set1_ps(256.0f)), _mm_set1_ps(0.5f)));
}

// BilinearTexel of four coordinates: the same texels.
[[gnu::always_inline]] inline __m128i BilinearFour(const QuadTexture& q, __m128 u, __m128 v) {
    const __m128i fx = FixedFour(u, q.width), fy = FixedFour(v, q.height);
    const __m128i x0 = QuadTexture::WrapFour(_mm_srai_epi32(fx, 8), q.tex.width, q.powerX, q.wrapX);
    const __m128i y0 = QuadTexture::WrapFour(_mm_srai_epi32(fy, 8), q.tex.height, q.powerY, q.wrapY);
    const __m128i y1 = QuadTexture::NextFour(y0, q.heightI);
    const __m128i top = q.Offset(x0, y0), bottom = q.Offset(x0, y1);
    __m128i c00, c10, c01, c11;
    if (!_mm_movemask_epi8(_mm_cmpeq_epi32(x0, q.wrapX))) {  // no lane wraps across: texel pairs side by side
        GatherPairs(q.tex.texels, top, c00, c10);
        GatherPairs(q.tex.texels, bottom, c01, c11);
    } else {
        const __m128i step = _mm_sub_epi32(QuadTexture::NextFour(x0, q.widthI), x0);
        c00 = GatherFour(q.tex.texels, top);
        c10 = GatherFour(q.tex.texels, _mm_add_epi32(top, step));
        c01 = GatherFour(q.tex.texels, bottom);
        c11 = GatherFour(q.tex.texels, _mm_add_epi32(bottom, step));
    }
    const __m128i byte = _mm_set1_epi32(255);
    const __m128i wx = _mm_and_si128(fx, byte);
    return BlendFour(BlendFour(c00, c10, wx), BlendFour(c01, c11, wx), _mm_and_si128(fy, byte));
}

// Texture colour (0..1) at four coordinates, as SampleNearest or SampleBilinear give it.
[[gnu::always_inline]] inline void FetchTexels(const QuadTexture& q, bool bilinear, __m128 u, __m128 v, __m128& r,
                                               __m128& g, __m128& b) {
    if (!q.narrow) [[unlikely]] {
        alignas(16) float us[4], vs[4], sr[4], sg[4], sb[4];
        _mm_store_ps(us, u);
        _mm_store_ps(vs, v);
        for (int k = 0; k < 4; ++k) {
            float t[4];
            if (bilinear) SampleBilinear(q.tex, us[k], vs[k], t);
            else SampleNearest(q.tex, us[k], vs[k], t);
            sr[k] = t[0];
            sg[k] = t[1];
            sb[k] = t[2];
        }
        r = _mm_load_ps(sr);
        g = _mm_load_ps(sg);
        b = _mm_load_ps(sb);
        return;
    }
    const __m128i t = bilinear ? BilinearFour(q, u, v) : NearestFour(q, u, v);
    r = ChannelFour<16>(t);
    g = ChannelFour<8>(t);
    b = ChannelFour<0>(t);
}

// PackColor of four pixels. NaN channels give 0.
[[gnu::always_inline]] inline __m128i PackFour(__m128 r, __m128 g, __m128 b) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), scale = _mm_set1_ps(255.0f),
                 half = _mm_set1_ps(0.5f);
    auto bytes = [&](__m128 c) {
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_min_ps(_mm_max_ps(c, zero), one), scale), half));
    };
    return _mm_or_si128(_mm_or_si128(_mm_set1_epi32(int(0xFF000000u)), _mm_slli_epi32(bytes(r), 16)),
                        _mm_or_si128(_mm_slli_epi32(bytes(g), 8), bytes(b)));
}

// The texels (packed) at four coordinates, as NearestTexel or BilinearTexel give them.
[[gnu::always_inline]] inline __m128i FetchPacked(const QuadTexture& q, bool bilinear, __m128 u, __m128 v) {
    if (!q.narrow) [[unlikely]] {
        alignas(16) float us[4], vs[4];
        alignas(16) std::uint32_t t[4];
        _mm_store_ps(us, u);
        _mm_store_ps(vs, v);
        for (int k = 0; k < 4; ++k) t[k] = bilinear ? BilinearTexel(q.tex, us[k], vs[k]) : NearestTexel(q.tex, us[k], vs[k]);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(t));
    }
    return bilinear ? BilinearFour(q, u, v) : NearestFour(q, u, v);
}

// ModulationWeight of four values.
[[gnu::always_inline]] inline __m128i WeightFour(__m128 c) {
    const __m128 clamped = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(256.0f)), _mm_set1_ps(0.5f)));
}

// ModulateTexel of four pixels: red and blue side by side in 16-bit halves, then green.
[[gnu::always_inline]] inline __m128i ModulateFour(__m128i t, __m128 r, __m128 g, __m128 b) {
    const __m128i round = _mm_set1_epi32(0x00800080);
    const __m128i rbWeight = _mm_or_si128(_mm_slli_epi32(WeightFour(r), 16), WeightFour(b));
    const __m128i rb = _mm_and_si128(t, _mm_set1_epi32(0x00FF00FF));
    const __m128i gByte = _mm_and_si128(_mm_srli_epi32(t, 8), _mm_set1_epi32(0xFF));
    const __m128i rbOut = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(rb, rbWeight), round), 8);
    const __m128i gOut = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(gByte, WeightFour(g)), round), 8);
    return _mm_or_si128(_mm_or_si128(rbOut, _mm_slli_epi32(gOut, 8)), _mm_set1_epi32(int(0xFF000000u)));
}

// Colour and depth of the four pixels at color and depth (which held oldZ), written where pass is set,
// kept elsewhere.
[[gnu::always_inline]] inline void StoreFour(std::uint32_t* color, float* depth, __m128i packed, __m128 pass,
                                             __m128 z, __m128 oldZ) {
    const __m128i mask = _mm_castps_si128(pass);
    __m128i* out = reinterpret_cast<__m128i*>(color);
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(mask, packed), _mm_andnot_si128(mask, _mm_loadu_si128(out))));
    _mm_storeu_ps(depth, Select(pass, z, oldZ));
}

// Illuminate for four points p with normals n (normalised here as Normalize does), unclamped.
void IlluminateFour(const LightSet& set, __m128 px, __m128 py, __m128 pz, __m128 nx, __m128 ny, __m128 nz,
                    __m128& lr, __m128& lg, __m128& lb) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 m =
        _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_mul_ps(nz, nz)));
    const __m128 positive = _mm_cmpgt_ps(m, zero), inv = _mm_div_ps(one, m);
    nx = Select(positive, _mm_mul_ps(nx, inv), nx);
    ny = Select(positive, _mm_mul_ps(ny, inv), ny);
    nz = Select(positive, _mm_mul_ps(nz, inv), nz);
    lr = _mm_set1_ps(set.ambient[0]);
    lg = _mm_set1_ps(set.ambient[1]);
    lb = _mm_set1_ps(set.ambient[2]);
    auto dot = [](__m128 ax, __m128 ay, __m128 az, __m128 bx, __m128 by, __m128 bz) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, bx), _mm_mul_ps(ay, by)), _mm_mul_ps(az, bz));
    };
    for (const ShadingLight& l : set.lights) {
        __m128 f, lit;  // lit: the lanes the light reaches; the others add nothing (+0)
        if (l.type == D3DRMLIGHT_DIRECTIONAL) {
            f = dot(nx, ny, nz, _mm_set1_ps(l.towardsLight.x), _mm_set1_ps(l.towardsLight.y),
                    _mm_set1_ps(l.towardsLight.z));
            lit = _mm_cmpnle_ps(f, zero);
        } else {
            const LightRecord& record = l.Record();
            const __m128 tx = _mm_sub_ps(_mm_set1_ps(l.Position().x), px),
                         ty = _mm_sub_ps(_mm_set1_ps(l.Position().y), py),
                         tz = _mm_sub_ps(_mm_set1_ps(l.Position().z), pz);
            const __m128 d = _mm_sqrt_ps(dot(tx, ty, tz, tx, ty, tz));
            lit = _mm_cmpnle_ps(d, zero);
            if (record.range > 0) lit = _mm_and_ps(lit, _mm_cmpngt_ps(d, _mm_set1_ps(record.range)));
            const __m128 invD = _mm_div_ps(one, d);
            const __m128 dx = _mm_mul_ps(tx, invD), dy = _mm_mul_ps(ty, invD), dz = _mm_mul_ps(tz, invD);
            f = dot(nx, ny, nz, dx, dy, dz);
            lit = _mm_and_ps(lit, _mm_cmpnle_ps(f, zero));
            const __m128 den =
                _mm_add_ps(_mm_add_ps(_mm_set1_ps(record.constant), _mm_mul_ps(_mm_set1_ps(record.linear), d)),
                           _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(record.quadratic), d), d));
            f = Select(_mm_cmpgt_ps(den, _mm_set1_ps(1e-12f)), _mm_div_ps(f, den), f);
            if (l.type == D3DRMLIGHT_SPOT) {
                const __m128 c = _mm_xor_ps(_mm_set1_ps(-0.0f), dot(dx, dy, dz, _mm_set1_ps(l.direction.x),
                                                                     _mm_set1_ps(l.direction.y),
                                                                     _mm_set1_ps(l.direction.z)));
                const __m128 cosPenumbra = _mm_set1_ps(l.cosPenumbra), cosUmbra = _mm_set1_ps(l.cosUmbra);
                lit = _mm_and_ps(lit, _mm_cmpnle_ps(c, cosPenumbra));
                const __m128 t = _mm_div_ps(_mm_sub_ps(c, cosPenumbra), _mm_sub_ps(cosUmbra, cosPenumbra));
                const __m128 edge =
                    _mm_mul_ps(_mm_mul_ps(t, t), _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_set1_ps(2.0f), t)));
                f = Select(_mm_cmplt_ps(c, cosUmbra), _mm_mul_ps(f, edge), f);
            }
        }
        f = _mm_and_ps(f, lit);
        lr = _mm_add_ps(lr, _mm_mul_ps(f, _mm_set1_ps(l.red)));
        lg = _mm_add_ps(lg, _mm_mul_ps(f, _mm_set1_ps(l.green)));
        lb = _mm_add_ps(lb, _mm_mul_ps(f, _mm_set1_ps(l.blue)));
    }
}
#endif

}  // namespace

void Rasterizer::Impl::DrawPlainTriangle(const TrianglePrim& p, int y0, int y1) {
    switch (infos[p.h.item].sampler) {
        case 0: DrawPlainTriangleWith<0>(p, y0, y1); return;
        case 1: DrawPlainTriangleWith<1>(p, y0, y1); return;
        default: DrawPlainTriangleWith<2>(p, y0, y1); return;
    }
}

// Opaque faces whose colour needs no per-pixel lighting: (texture x) interpolated colour.
template <int kSampler>
void Rasterizer::Impl::DrawPlainTriangleWith(const TrianglePrim& p, int y0, int y1) {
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
        const float r = col[0].At(fi, fr) * w, g = col[1].At(fi, fr) * w, b = col[2].At(fi, fr) * w;
        if constexpr (kSampler != 0) {
            const float u = planes[0].At(fi, fr) * w, v = planes[1].At(fi, fr) * w;
            const std::uint32_t t = kSampler == 1 ? NearestTexel(*tex, u, v) : BilinearTexel(*tex, u, v);
            color[idx] = ModulateTexel(t, r, g, b);
        } else {
            color[idx] = PackColor(r, g, b);
        }
        depth[idx] = z;
    };
#if defined(__SSE2__)
    const int rowWidth = frame.target.width;
    if (path == RasterPath::kScalar || rowWidth < 4) {
        ForEachCovered(p, y0, y1, pixel);
        return;
    }
    // The eight-lane gathers take signed 32-bit texel offsets.
    if (path == RasterPath::kAvx2 && rowWidth >= 8 &&
        (!tex || std::int64_t(tex->width) * std::int64_t(tex->height) <= INT32_MAX)) {
        DrawPlainTriangleEight(p, frame.target, tex, kSampler, y0, y1);
        return;
    }
    const QuadTexture texture(tex ? *tex : RasterTexture{});
    auto span = [&](std::int64_t lo, std::int64_t hi, int y, float fr) __attribute__((always_inline)) {
        const RowRamp zr(p.depth, fr), wr(p.invw, fr), rr(col[0], fr), gr(col[1], fr), br(col[2], fr);
        RowRamp ur, vr;
        if constexpr (kSampler != 0) {
            ur = RowRamp(planes[0], fr);
            vr = RowRamp(planes[1], fr);
        }
        const __m128 one = _mm_set1_ps(1.0f), lanes = _mm_setr_ps(0, 1, 2, 3);
        const std::size_t rowStart = std::size_t(y) * stride + std::size_t(p.h.minX);
        ForEachGroup<4>(p.h.minX, lo, hi, rowWidth, [&](std::int64_t i, int live) __attribute__((always_inline)) {
            const std::size_t idx = rowStart + std::size_t(i);
            const __m128 fi = _mm_add_ps(_mm_set1_ps(float(i)), lanes);
            const __m128 z = zr.At(fi);
            const __m128 oldZ = _mm_loadu_ps(depth + idx);
            const __m128 pass = _mm_and_ps(_mm_cmplt_ps(z, oldZ), LaneMask(live));
            if (!_mm_movemask_ps(pass)) return;
            const __m128 w = _mm_div_ps(one, wr.At(fi));
            const __m128 r = _mm_mul_ps(rr.At(fi), w), g = _mm_mul_ps(gr.At(fi), w), b = _mm_mul_ps(br.At(fi), w);
            __m128i packed;
            if constexpr (kSampler != 0) {
                const __m128i t = FetchPacked(texture, kSampler == 2, _mm_mul_ps(ur.At(fi), w), _mm_mul_ps(vr.At(fi), w));
                packed = ModulateFour(t, r, g, b);
            } else {
                packed = PackFour(r, g, b);
            }
            StoreFour(color + idx, depth + idx, packed, pass, z, oldZ);
        });
    };
    ForEachCoveredRun(p, y0, y1, span);
#else
    ForEachCovered(p, y0, y1, pixel);
#endif
}

#if defined(__SSE2__)
// Opaque lit faces whose lighting is not folded into the vertex colours: depth test and interpolation
// four pixels a step with the very operations of TrianglePixel, then LitFour.
void Rasterizer::Impl::DrawLitTriangle(const TrianglePrim& p, int y0, int y1) {
    const ItemInfo& it = infos[p.h.item];
    const Plane* planes = reinterpret_cast<const Plane*>(&p + 1);
    const int rowWidth = frame.target.width;
    if (rowWidth < 4) {
        ForEachCovered(p, y0, y1, [&](std::int64_t i, int x, int y, float fr) { TrianglePixel(it, p, i, x, y, fr, false); });
        return;
    }
    // Built once a face, not once every four pixels.
    const QuadTexture texture(it.textured ? *it.d.texture : RasterTexture{});
    auto span = [&](std::int64_t lo, std::int64_t hi, int y, float fr) __attribute__((always_inline)) {
        const __m128 lanes = _mm_setr_ps(0, 1, 2, 3), one = _mm_set1_ps(1.0f);
        const RowRamp zr(p.depth, fr), wr(p.invw, fr);
        RowRamp ramps[kAttrCount];
        for (int k = 0; k < it.attrCount; ++k) ramps[k] = RowRamp(planes[k], fr);
        const std::size_t rowIdx = std::size_t(y) * std::size_t(rowWidth) + std::size_t(p.h.minX);
        alignas(16) float lane[kAttrCount][4];
        ForEachGroup<4>(p.h.minX, lo, hi, rowWidth, [&](std::int64_t i, int live) __attribute__((always_inline)) {
            const std::size_t idx = rowIdx + std::size_t(i);
            const __m128 fi = _mm_add_ps(_mm_set1_ps(float(i)), lanes);
            const __m128 z = zr.At(fi);
            const __m128 pass = _mm_and_ps(_mm_cmplt_ps(z, _mm_loadu_ps(frame.target.depth + idx)), LaneMask(live));
            if (!_mm_movemask_ps(pass)) return;
            const __m128 w = _mm_div_ps(one, wr.At(fi));
            for (int k = 0; k < it.attrCount; ++k) _mm_store_ps(lane[k], _mm_mul_ps(ramps[k].At(fi), w));
            LitFour(it, texture, lane, pass, z, idx, p.h.minX + int(i), y);
        });
    };
    ForEachCoveredRun(p, y0, y1, span);
}

// Fragment for four opaque pixels (x .. x + 3 of row y) of a lit face whose lighting is not folded into
// its vertex colours: per pixel (Phong) or interpolated and then quantised.
// The very operations of Fragment, Illuminate, Quantise and the samplers, so the bits agree.
// lane: each attribute for the four pixels; pass: those to write.
void Rasterizer::Impl::LitFour(const ItemInfo& it, const QuadTexture& texture, const float (*lane)[4], __m128 pass,
                               __m128 z, std::size_t idx, int x, int y) {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    auto attr = [&](int a) { return _mm_load_ps(lane[it.slot[a]]); };
    // std::clamp's order, so that the operands agree even for odd values.
    auto clamp = [&](__m128 v) { return _mm_min_ps(one, _mm_max_ps(zero, v)); };
    __m128 lr, lg, lb;
    if (it.shade == Shade::kPhong) {
        IlluminateFour(it.lights, attr(kPX), attr(kPY), attr(kPZ), attr(kNX), attr(kNY), attr(kNZ), lr, lg, lb);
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
        __m128 tr, tg, tb;
        FetchTexels(texture, bilinear, attr(kU), attr(kV), tr, tg, tb);
        r = _mm_mul_ps(tr, r);
        g = _mm_mul_ps(tg, g);
        b = _mm_mul_ps(tb, b);
    }
    r = _mm_mul_ps(r, lr);
    g = _mm_mul_ps(g, lg);
    b = _mm_mul_ps(b, lb);
    float* const depth = frame.target.depth + idx;
    StoreFour(frame.target.color + idx, depth, PackFour(r, g, b), pass, z, _mm_loadu_ps(depth));
}
#endif

}  // namespace rm
