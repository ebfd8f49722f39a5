#pragma once
// Edge walking: takes a triangle's edge functions and a band of rows, gives its covered pixels one by one
// or, on wide rows, as whole spans found exactly. Shared by the scalar and the four-pixel loops.
#include <algorithm>
#include <cstdint>

#include "rm/RasterInternal.h"

namespace rm::raster {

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

}  // namespace rm::raster
