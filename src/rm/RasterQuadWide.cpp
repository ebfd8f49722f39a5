// Eight pixels a step where the CPU has AVX2: takes the opaque plain faces of a band, gives their pixels,
// with the very operations of the scalar loop (RasterQuad.cpp's pixel) in each lane, so the bits agree.
// Only this file's code below the target line is compiled for AVX2, and only its own symbols carry it:
// the headers come first, compiled for the baseline, so no shared inline function is built for AVX2.
// Called only when the CPU has it (ChooseRasterPath).
#include <bit>
#include <cstddef>
#include <cstdint>

#include "rm/RasterInternal.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#if defined(__clang__)
// Clang has no GCC target pragmas: the same for every function defined from here to the pop.
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
// Internal linkage here: compiled for AVX2 in this file alone.
#include "rm/RasterCoverage.h"

namespace rm::raster {
namespace {

using I8 = __m256i;
using F8 = __m256;

[[gnu::always_inline]] inline I8 FloorEight(F8 f) {
    const I8 i = _mm256_cvttps_epi32(f);
    return _mm256_add_epi32(i, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(i), f, _CMP_GT_OQ)));
}

// Zero where f is NaN or outside (-limit, limit).
[[gnu::always_inline]] inline F8 WithinEight(F8 f, float limit) {
    return _mm256_and_ps(f, _mm256_and_ps(_mm256_cmp_ps(f, _mm256_set1_ps(-limit), _CMP_GT_OQ),
                                          _mm256_cmp_ps(f, _mm256_set1_ps(limit), _CMP_LT_OQ)));
}

[[gnu::always_inline]] inline F8 LaneMaskEight(int bits) {
    const I8 bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_and_si256(_mm256_set1_epi32(bits), bit), _mm256_setzero_si256()));
}

struct WideTexture {
    const std::uint32_t* texels;
    int w, h;
    F8 width, height;
    I8 widthI, heightI, wrapX, wrapY;
    bool powerX, powerY;
    __m128i shift;
    explicit WideTexture(const RasterTexture& t)
        : texels(t.texels), w(t.width), h(t.height), width(_mm256_set1_ps(float(t.width))),
          height(_mm256_set1_ps(float(t.height))), widthI(_mm256_set1_epi32(t.width)),
          heightI(_mm256_set1_epi32(t.height)), wrapX(_mm256_set1_epi32(t.width - 1)),
          wrapY(_mm256_set1_epi32(t.height - 1)), powerX((t.width & (t.width - 1)) == 0),
          powerY((t.height & (t.height - 1)) == 0), shift(_mm_cvtsi32_si128(std::countr_zero(unsigned(t.width)))) {}
    [[gnu::always_inline]] static I8 WrapEight(I8 i, int size, bool power, I8 mask) {
        if (power) return _mm256_and_si256(i, mask);
        alignas(32) std::int32_t lanes[8];
        _mm256_store_si256(reinterpret_cast<I8*>(lanes), i);
        for (std::int32_t& l : lanes) l = Wrap(l, size);
        return _mm256_load_si256(reinterpret_cast<const I8*>(lanes));
    }
    [[gnu::always_inline]] I8 Offset(I8 x, I8 y) const {
        return _mm256_add_epi32(powerX ? _mm256_sll_epi32(y, shift) : _mm256_mullo_epi32(y, widthI), x);
    }
    [[gnu::always_inline]] static I8 NextEight(I8 i, I8 size) {
        const I8 next = _mm256_add_epi32(i, _mm256_set1_epi32(1));
        return _mm256_andnot_si256(_mm256_cmpeq_epi32(next, size), next);
    }
    [[gnu::always_inline]] I8 Gather(I8 at) const {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), at, 4);
    }
    // The texels at the offsets and those after them.
    [[gnu::always_inline]] void GatherPairs(I8 at, I8& first, I8& second) const {
        // Plain loads: cheaper than the gather instructions on the CPUs measured.
        alignas(32) std::uint32_t k[8];
        _mm256_store_si256(reinterpret_cast<I8*>(k), at);
        auto pair = [&](int n) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + k[n])); };
        auto four = [&](int n) {
            return _mm256_set_m128i(_mm_unpacklo_epi64(pair(n + 2), pair(n + 3)), _mm_unpacklo_epi64(pair(n), pair(n + 1)));
        };
        const F8 a = _mm256_castsi256_ps(four(0));
        const F8 b = _mm256_castsi256_ps(four(4));
        // Per half: lanes 0, 1 of a then of b; the permute puts the eight back in order.
        first = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                         _MM_SHUFFLE(3, 1, 2, 0));
        second = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))),
                                          _MM_SHUFFLE(3, 1, 2, 0));
    }
};

// BlendTexels of eight texel pairs.
[[gnu::always_inline]] inline I8 BlendEight(I8 a, I8 b, I8 w) {
    const I8 mask = _mm256_set1_epi32(0x00FF00FF), round = _mm256_set1_epi32(0x00800080);
    const I8 w2 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const I8 iw2 = _mm256_sub_epi16(_mm256_set1_epi32(0x01000100), w2);
    auto blend = [&](I8 x, I8 y) {
        return _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, iw2), _mm256_mullo_epi16(y, w2)), round);
    };
    const I8 rb = _mm256_srli_epi16(blend(_mm256_and_si256(a, mask), _mm256_and_si256(b, mask)), 8);
    const I8 ga = _mm256_andnot_si256(mask, blend(_mm256_and_si256(_mm256_srli_epi32(a, 8), mask),
                                                  _mm256_and_si256(_mm256_srli_epi32(b, 8), mask)));
    return _mm256_or_si256(rb, ga);
}

[[gnu::always_inline]] inline I8 FixedEight(F8 uv, F8 size) {
    const F8 f = WithinEight(_mm256_sub_ps(_mm256_mul_ps(uv, size), _mm256_set1_ps(0.5f)), kBilinearLimit);
    return FloorEight(_mm256_add_ps(_mm256_mul_ps(f, _mm256_set1_ps(256.0f)), _mm256_set1_ps(0.5f)));
}

// BilinearTexel of eight coordinates.
[[gnu::always_inline]] inline I8 BilinearEight(const WideTexture& q, F8 u, F8 v) {
    const I8 fx = FixedEight(u, q.width), fy = FixedEight(v, q.height);
    const I8 x0 = WideTexture::WrapEight(_mm256_srai_epi32(fx, 8), q.w, q.powerX, q.wrapX);
    const I8 y0 = WideTexture::WrapEight(_mm256_srai_epi32(fy, 8), q.h, q.powerY, q.wrapY);
    const I8 y1 = WideTexture::NextEight(y0, q.heightI);
    const I8 top = q.Offset(x0, y0), bottom = q.Offset(x0, y1);
    I8 c00, c10, c01, c11;
    if (_mm256_testz_si256(_mm256_cmpeq_epi32(x0, q.wrapX), _mm256_cmpeq_epi32(x0, x0))) {  // no lane wraps across
        q.GatherPairs(top, c00, c10);
        q.GatherPairs(bottom, c01, c11);
    } else {
        const I8 step = _mm256_sub_epi32(WideTexture::NextEight(x0, q.widthI), x0);
        c00 = q.Gather(top);
        c10 = q.Gather(_mm256_add_epi32(top, step));
        c01 = q.Gather(bottom);
        c11 = q.Gather(_mm256_add_epi32(bottom, step));
    }
    const I8 byte = _mm256_set1_epi32(255);
    const I8 wx = _mm256_and_si256(fx, byte);
    return BlendEight(BlendEight(c00, c10, wx), BlendEight(c01, c11, wx), _mm256_and_si256(fy, byte));
}

// SampleNearest's texels of eight coordinates.
[[gnu::always_inline]] inline I8 NearestEight(const WideTexture& q, F8 u, F8 v) {
    const I8 x = WideTexture::WrapEight(FloorEight(WithinEight(_mm256_mul_ps(u, q.width), 1e7f)), q.w, q.powerX, q.wrapX);
    const I8 y = WideTexture::WrapEight(FloorEight(WithinEight(_mm256_mul_ps(v, q.height), 1e7f)), q.h, q.powerY, q.wrapY);
    return q.Gather(q.Offset(x, y));
}

// ModulationWeight of eight values.
[[gnu::always_inline]] inline I8 WeightEight(F8 c) {
    const F8 clamped = _mm256_min_ps(_mm256_max_ps(c, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(clamped, _mm256_set1_ps(256.0f)), _mm256_set1_ps(0.5f)));
}

// ModulateTexel of eight pixels: red and blue side by side in 16-bit halves, then green.
[[gnu::always_inline]] inline I8 ModulateEight(I8 t, F8 r, F8 g, F8 b) {
    const I8 round = _mm256_set1_epi32(0x00800080);
    const I8 rbWeight = _mm256_or_si256(_mm256_slli_epi32(WeightEight(r), 16), WeightEight(b));
    const I8 rb = _mm256_and_si256(t, _mm256_set1_epi32(0x00FF00FF));
    const I8 gByte = _mm256_and_si256(_mm256_srli_epi32(t, 8), _mm256_set1_epi32(0xFF));
    const I8 rbOut = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(rb, rbWeight), round), 8);
    const I8 gOut = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(gByte, WeightEight(g)), round), 8);
    return _mm256_or_si256(_mm256_or_si256(rbOut, _mm256_slli_epi32(gOut, 8)), _mm256_set1_epi32(int(0xFF000000u)));
}

// PackColor of eight pixels; NaN channels give 0.
[[gnu::always_inline]] inline I8 PackEight(F8 r, F8 g, F8 b) {
    const F8 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), scale = _mm256_set1_ps(255.0f),
             half = _mm256_set1_ps(0.5f);
    auto bytes = [&](F8 c) {
        return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(_mm256_min_ps(_mm256_max_ps(c, zero), one), scale), half));
    };
    return _mm256_or_si256(_mm256_or_si256(_mm256_set1_epi32(int(0xFF000000u)), _mm256_slli_epi32(bytes(r), 16)),
                           _mm256_or_si256(_mm256_slli_epi32(bytes(g), 8), bytes(b)));
}

struct RampEight {
    F8 row, dx;
    RampEight() = default;
    RampEight(const Plane& q, float fr) : row(_mm256_set1_ps(q.a + q.dy * fr)), dx(_mm256_set1_ps(q.dx)) {}
    [[gnu::always_inline]] F8 At(F8 fi) const { return _mm256_add_ps(row, _mm256_mul_ps(dx, fi)); }
};

template <int kSampler>
void DrawPlainEight(const TrianglePrim& p, const RasterTarget& target, const RasterTexture* tex, int y0, int y1) {
    const Plane* planes = reinterpret_cast<const Plane*>(&p + 1);
    const Plane* col = planes + (kSampler ? 2 : 0);
    std::uint32_t* const color = target.color;
    float* const depth = target.depth;
    const int rowWidth = target.width;
    const WideTexture texture(tex ? *tex : RasterTexture{});
    auto span = [&](std::int64_t lo, std::int64_t hi, int y, float fr) __attribute__((always_inline)) {
        const RampEight zr(p.depth, fr), wr(p.invw, fr), rr(col[0], fr), gr(col[1], fr), br(col[2], fr);
        RampEight ur, vr;
        if constexpr (kSampler != 0) {
            ur = RampEight(planes[0], fr);
            vr = RampEight(planes[1], fr);
        }
        const F8 one = _mm256_set1_ps(1.0f), lanes = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
        const std::size_t rowStart = std::size_t(y) * std::size_t(rowWidth) + std::size_t(p.h.minX);
        ForEachGroup<8>(p.h.minX, lo, hi, rowWidth, [&](std::int64_t i, int live) __attribute__((always_inline)) {
            const std::size_t idx = rowStart + std::size_t(i);
            const F8 fi = _mm256_add_ps(_mm256_set1_ps(float(i)), lanes);
            const F8 z = zr.At(fi);
            const F8 oldZ = _mm256_loadu_ps(depth + idx);
            const F8 pass = _mm256_and_ps(_mm256_cmp_ps(z, oldZ, _CMP_LT_OQ), LaneMaskEight(live));
            if (_mm256_testz_ps(pass, pass)) return;
            const F8 w = _mm256_div_ps(one, wr.At(fi));
            const F8 r = _mm256_mul_ps(rr.At(fi), w), g = _mm256_mul_ps(gr.At(fi), w), b = _mm256_mul_ps(br.At(fi), w);
            I8 packed;
            if constexpr (kSampler != 0) {
                const F8 u = _mm256_mul_ps(ur.At(fi), w), v = _mm256_mul_ps(vr.At(fi), w);
                packed = ModulateEight(kSampler == 2 ? BilinearEight(texture, u, v) : NearestEight(texture, u, v), r, g, b);
            } else {
                packed = PackEight(r, g, b);
            }
            // The depth test decided the mask; colour and depth go out together under it.
            I8* out = reinterpret_cast<I8*>(color + idx);
            _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_loadu_si256(out), packed, _mm256_castps_si256(pass)));
            _mm256_storeu_ps(depth + idx, _mm256_blendv_ps(oldZ, z, pass));
        });
    };
    ForEachCoveredRun(p, y0, y1, span);
}

}  // namespace

void DrawPlainTriangleEight(const TrianglePrim& p, const RasterTarget& target, const RasterTexture* tex, int sampler,
                            int y0, int y1) {
    switch (sampler) {
        case 0: DrawPlainEight<0>(p, target, tex, y0, y1); return;
        case 1: DrawPlainEight<1>(p, target, tex, y0, y1); return;
        default: DrawPlainEight<2>(p, target, tex, y0, y1); return;
    }
}

}  // namespace rm::raster
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else
namespace rm::raster {
// Never chosen where this is compiled (ChooseRasterPath gives no AVX2 path off x86-64).
void DrawPlainTriangleEight(const TrianglePrim&, const RasterTarget&, const RasterTexture*, int, int, int) {}
}  // namespace rm::raster
#endif
