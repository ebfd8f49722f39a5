#pragma once
// Edge walking: takes a triangle's edge functions and a band of rows, gives its covered pixels one by one,
// whole runs found exactly, or groups of four pixels with the covered ones marked. Shared by the scalar
// and the several-pixel loops. Internal linkage: the AVX2 loops compile their own copy for their target.
#include <algorithm>
#include <cstdint>

#include "rm/RasterInternal.h"

namespace rm::raster {
namespace {

// Where a row's edge function e(i) = v + i step turns, with inv = 1 / |step| worked out once a face: the
// floating-point product lands within two of the answer (|v| < 2^53), and integer steps make it exact;
// far cheaper than a division a row.
inline std::int64_t FirstInside(std::int64_t v, std::int64_t step, double inv) {  // step > 0, v < 0: least i, e(i) >= 0
    std::int64_t i = std::int64_t(double(-v) * inv);
    while (v + i * step < 0) ++i;
    while (i > 0 && v + (i - 1) * step >= 0) --i;
    return i;
}
inline std::int64_t LastInside(std::int64_t v, std::int64_t step, double inv) {  // step < 0, v >= 0: greatest i, e(i) >= 0
    std::int64_t i = std::int64_t(double(v) * inv);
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
    double inv[3] = {};
    if (width >= 8)
        for (int k = 0; k < 3; ++k)
            if (p.e[k].stepX != 0) inv[k] = 1.0 / double(p.e[k].stepX > 0 ? p.e[k].stepX : -p.e[k].stepX);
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
                if (v < 0) lo = std::max(lo, FirstInside(v, step, inv[k]));
            } else if (v < 0) {
                hi = -1;
                break;
            } else if (step < 0) {
                hi = std::min(hi, LastInside(v, step, inv[k]));
            }
        }
        if (lo <= hi) span(lo, hi, y, float(r));
    }
}

// Calls span(lo, hi, y, r) with the covered run i = lo..hi of every row of [y0, y1) that has one; a row of
// a triangle is one run. Narrow faces find it pixel by pixel, cheaper than working it out.
template <class Span>
[[gnu::always_inline]] inline void ForEachCoveredRun(const TrianglePrim& p, int y0, int y1, Span&& span) {
    const std::int64_t width = p.h.maxX - p.h.minX;
    if (width >= 8) {
        ForEachCovered(p, y0, y1, [](std::int64_t, int, int, float) {}, span);
        return;
    }
    const int rowFirst = std::max(y0, p.h.minY), rowLast = std::min(y1 - 1, p.h.maxY);
    for (int y = rowFirst; y <= rowLast; ++y) {
        const std::int64_t r = y - p.h.minY;
        std::int64_t e0 = p.e[0].e + p.e[0].stepY * r, e1 = p.e[1].e + p.e[1].stepY * r,
                     e2 = p.e[2].e + p.e[2].stepY * r;
        std::int64_t lo = -1, hi = -2;
        for (std::int64_t i = 0; i <= width; ++i) {
            if ((e0 | e1 | e2) >= 0) {
                if (lo < 0) lo = i;
                hi = i;
            }
            e0 += p.e[0].stepX;
            e1 += p.e[1].stepX;
            e2 += p.e[2].stepX;
        }
        if (lo >= 0) span(lo, hi, y, float(r));
    }
}

// Calls group(i, live) for groups of kLanes pixels minX + i .. minX + i + kLanes - 1 that hold the run
// lo..hi of a row of rowWidth (>= kLanes) pixels: live has bit k set when pixel i + k is in the run and no
// earlier group's. The last group moves left rather than past the row's end.
template <int kLanes, class Group>
[[gnu::always_inline]] inline void ForEachGroup(int minX, std::int64_t lo, std::int64_t hi, int rowWidth, Group&& group) {
    for (std::int64_t i = lo; i <= hi; i += kLanes) {
        const std::int64_t left = hi - i + 1;
        if (left >= kLanes) {
            group(i, (1 << kLanes) - 1);
            continue;
        }
        int live = (1 << int(left)) - 1;
        const std::int64_t over = minX + i + kLanes - rowWidth;  // 0..kLanes - 1: the run ends inside the row
        if (over > 0) {
            group(i - over, live << int(over));
        } else {
            group(i, live);
        }
    }
}

template <class Pixel>
[[gnu::always_inline]] inline void ForEachCovered(const TrianglePrim& p, int y0, int y1, Pixel&& f) {
    ForEachCovered(p, y0, y1, f, [&](std::int64_t lo, std::int64_t hi, int y, float fr) {
        for (std::int64_t i = lo; i <= hi; ++i) f(i, p.h.minX + int(i), y, fr);
    });
}

}  // namespace
}  // namespace rm::raster
