#include "image/Quantize.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace image {
namespace {

constexpr std::size_t kPaletteSize = 256;
// Enough rounds for the error to settle on textures and photographs; each round is cheap next to the
// picture's size, and the loop stops early once no colour changes its entry.
constexpr int kMaxRefinements = 24;

struct Colour {
    std::array<float, 3> c{};  // r, g, b
};

// A distinct colour of the picture and how many pixels have it.
struct Distinct {
    std::array<std::uint8_t, 3> c{};
    std::uint32_t count = 0;
};

std::uint32_t Key(const Rgb& p) { return std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b; }

std::vector<Distinct> DistinctColours(const RgbImage& picture) {
    std::vector<std::uint32_t> keys(picture.pixels.size());
    std::transform(picture.pixels.begin(), picture.pixels.end(), keys.begin(), Key);
    std::sort(keys.begin(), keys.end());
    std::vector<Distinct> out;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        const std::uint32_t k = keys[i];
        out.push_back({{std::uint8_t(k >> 16), std::uint8_t(k >> 8), std::uint8_t(k)}, std::uint32_t(j - i)});
        i = j;
    }
    return out;  // sorted by key, which the mapping's look-up relies on
}

// A box of the median cut: a run of the distinct colours and its weighted sums.
struct Box {
    std::size_t begin = 0, end = 0;
    double weight = 0, error = 0;
    std::array<double, 3> sum{}, squares{};
};

Box MakeBox(const std::vector<Distinct>& colours, std::size_t begin, std::size_t end) {
    Box box{begin, end, 0, 0, {}, {}};
    for (std::size_t i = begin; i < end; ++i) {
        const double w = colours[i].count;
        box.weight += w;
        for (std::size_t a = 0; a < 3; ++a) {
            box.sum[a] += w * colours[i].c[a];
            box.squares[a] += w * colours[i].c[a] * colours[i].c[a];
        }
    }
    for (std::size_t a = 0; a < 3; ++a) box.error += box.squares[a] - box.sum[a] * box.sum[a] / box.weight;
    return box;
}

// Splits the box on the axis of the largest spread where the two halves' summed error is least.
std::pair<Box, Box> Split(std::vector<Distinct>& colours, const Box& box) {
    std::size_t axis = 0;
    double spread = -1;
    for (std::size_t a = 0; a < 3; ++a) {
        const double variance = box.squares[a] - box.sum[a] * box.sum[a] / box.weight;
        if (variance > spread) spread = variance, axis = a;
    }
    const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
    std::sort(first, last, [axis](const Distinct& x, const Distinct& y) { return x.c[axis] < y.c[axis]; });

    // Error of a half on every axis from running sums, so each cut costs O(1).
    std::array<double, 3> sum{}, squares{};
    double weight = 0, best = std::numeric_limits<double>::infinity();
    std::size_t cut = box.begin + 1;
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
        const double w = colours[i].count;
        weight += w;
        for (std::size_t a = 0; a < 3; ++a) {
            sum[a] += w * colours[i].c[a];
            squares[a] += w * colours[i].c[a] * colours[i].c[a];
        }
        // Only between different values of the axis, so equal colours stay in one box.
        if (colours[i].c[axis] == colours[i + 1].c[axis]) continue;
        double error = 0;
        const double rest = box.weight - weight;
        for (std::size_t a = 0; a < 3; ++a) {
            const double rs = box.sum[a] - sum[a], rq = box.squares[a] - squares[a];
            error += squares[a] - sum[a] * sum[a] / weight + rq - rs * rs / rest;
        }
        if (error < best) best = error, cut = i + 1;
    }
    return {MakeBox(colours, box.begin, cut), MakeBox(colours, cut, box.end)};
}

std::vector<Colour> MedianCut(std::vector<Distinct> colours) {
    std::vector<Box> boxes{MakeBox(colours, 0, colours.size())};
    while (boxes.size() < kPaletteSize) {
        std::size_t worst = boxes.size();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].end - boxes[i].begin > 1 && (worst == boxes.size() || boxes[i].error > boxes[worst].error))
                worst = i;
        if (worst == boxes.size()) break;
        auto [low, high] = Split(colours, boxes[worst]);
        boxes[worst] = low;
        boxes.push_back(high);
    }
    std::vector<Colour> centres;
    for (const Box& b : boxes)
        centres.push_back({{float(b.sum[0] / b.weight), float(b.sum[1] / b.weight), float(b.sum[2] / b.weight)}});
    return centres;
}

float Distance(const Colour& a, const std::array<float, 3>& b) {
    const float dr = a.c[0] - b[0], dg = a.c[1] - b[1], db = a.c[2] - b[2];
    return dr * dr + dg * dg + db * db;
}

// Nearest-entry search over a palette kept sorted by red: the search walks out from the query's red both
// ways and stops on a side once red alone is farther than the best found.
class NearestEntry {
public:
    explicit NearestEntry(const std::vector<Colour>& palette) : palette_(palette), order_(palette.size()) {
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        std::sort(order_.begin(), order_.end(),
                  [&](std::size_t a, std::size_t b) { return palette_[a].c[0] < palette_[b].c[0]; });
        for (std::size_t i : order_) reds_.push_back(palette_[i].c[0]);
    }

    std::size_t operator()(const std::array<float, 3>& q, float* distance = nullptr) const {
        const std::size_t start =
            static_cast<std::size_t>(std::lower_bound(reds_.begin(), reds_.end(), q[0]) - reds_.begin());
        float best = std::numeric_limits<float>::infinity();
        std::size_t found = 0;
        auto visit = [&](std::size_t k) {
            const float d = Distance(palette_[order_[k]], q);
            if (d < best) best = d, found = order_[k];
        };
        for (std::size_t up = start, down = start; up < reds_.size() || down > 0;) {
            if (up < reds_.size()) {
                const float dr = reds_[up] - q[0];
                if (dr * dr >= best) up = reds_.size();
                else visit(up++);
            }
            if (down > 0) {
                const float dr = q[0] - reds_[down - 1];
                if (dr * dr >= best) down = 0;
                else visit(--down);
            }
        }
        if (distance) *distance = best;
        return found;
    }

private:
    const std::vector<Colour>& palette_;
    std::vector<std::size_t> order_;
    std::vector<float> reds_;
};

std::array<float, 3> Floats(const std::array<std::uint8_t, 3>& c) { return {float(c[0]), float(c[1]), float(c[2])}; }

// Lloyd's rounds over the distinct colours, weighted by their counts. An entry that no colour chose moves
// to the colour that is worst served, which is where it lowers the error most.
void Refine(const std::vector<Distinct>& colours, std::vector<Colour>& centres) {
    std::vector<std::size_t> chosen(colours.size(), centres.size());
    std::vector<double> error(colours.size());
    for (int round = 0; round < kMaxRefinements; ++round) {
        const NearestEntry nearest(centres);
        std::vector<std::array<double, 4>> sums(centres.size(), {0, 0, 0, 0});
        bool changed = false;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            float d = 0;
            const std::size_t k = nearest(Floats(colours[i].c), &d);
            changed |= k != chosen[i];
            chosen[i] = k;
            const double w = colours[i].count;
            for (std::size_t a = 0; a < 3; ++a) sums[k][a] += w * colours[i].c[a];
            sums[k][3] += w;
            error[i] = d * w;
        }
        if (!changed) break;
        std::vector<std::size_t> empty;
        for (std::size_t k = 0; k < centres.size(); ++k) {
            if (sums[k][3] > 0)
                for (std::size_t a = 0; a < 3; ++a) centres[k].c[a] = float(sums[k][a] / sums[k][3]);
            else
                empty.push_back(k);
        }
        if (empty.empty()) continue;
        std::vector<std::size_t> worst(colours.size());
        for (std::size_t i = 0; i < worst.size(); ++i) worst[i] = i;
        const std::size_t n = std::min(empty.size(), worst.size());
        std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(n), worst.end(),
                          [&](std::size_t a, std::size_t b) { return error[a] > error[b]; });
        for (std::size_t e = 0; e < n; ++e) centres[empty[e]].c = Floats(colours[worst[e]].c);
    }
}

std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

void MapNearest(const RgbImage& picture, const std::vector<Distinct>& colours, const NearestEntry& nearest,
                IndexedImage& out) {
    // colours is sorted by key: each pixel's entry is looked up, not searched for again.
    std::vector<std::uint8_t> entryOf(colours.size());
    std::vector<std::uint32_t> keys(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        entryOf[i] = static_cast<std::uint8_t>(nearest(Floats(colours[i].c)));
        keys[i] = Key({colours[i].c[0], colours[i].c[1], colours[i].c[2]});
    }
    for (std::size_t p = 0; p < picture.pixels.size(); ++p) {
        const auto at = std::lower_bound(keys.begin(), keys.end(), Key(picture.pixels[p]));
        out.pixels[p] = entryOf[static_cast<std::size_t>(at - keys.begin())];
    }
}

void MapDithered(const RgbImage& picture, const std::vector<Colour>& palette, const NearestEntry& nearest,
                 IndexedImage& out) {
    const auto w = static_cast<std::size_t>(picture.width), h = static_cast<std::size_t>(picture.height);
    // The error carried into this row and the next, one pixel of margin on each side.
    std::vector<std::array<float, 3>> here(w + 2, {0, 0, 0}), next(w + 2, {0, 0, 0});
    for (std::size_t y = 0; y < h; ++y) {
        std::fill(next.begin(), next.end(), std::array<float, 3>{0, 0, 0});
        for (std::size_t x = 0; x < w; ++x) {
            const Rgb& p = picture.pixels[y * w + x];
            const std::array<float, 3> want = {std::clamp(p.r + here[x + 1][0], 0.f, 255.f),
                                               std::clamp(p.g + here[x + 1][1], 0.f, 255.f),
                                               std::clamp(p.b + here[x + 1][2], 0.f, 255.f)};
            const std::size_t k = nearest(want);
            out.pixels[y * w + x] = static_cast<std::uint8_t>(k);
            for (std::size_t a = 0; a < 3; ++a) {
                const float e = want[a] - palette[k].c[a];
                here[x + 2][a] += e * 7 / 16;
                next[x][a] += e * 3 / 16;
                next[x + 1][a] += e * 5 / 16;
                next[x + 2][a] += e * 1 / 16;
            }
        }
        std::swap(here, next);
    }
}

}  // namespace

IndexedImage QuantizeTo256(const RgbImage& picture, Dither dither) {
    assert(picture.pixels.size() == std::size_t(picture.width) * std::size_t(picture.height));
    IndexedImage out;
    out.width = picture.width;
    out.height = picture.height;
    out.pixels.resize(picture.pixels.size());
    if (picture.pixels.empty()) return out;

    const std::vector<Distinct> colours = DistinctColours(picture);
    std::vector<Colour> palette;
    if (colours.size() <= kPaletteSize) {
        for (const Distinct& d : colours) palette.push_back({Floats(d.c)});
    } else {
        palette = MedianCut(colours);
        Refine(colours, palette);
        // The entries as the file stores them, so the mapping chooses among the colours shown.
        for (Colour& c : palette)
            for (float& v : c.c) v = Channel(v);
    }
    for (std::size_t k = 0; k < palette.size(); ++k)
        out.palette[k] = {Channel(palette[k].c[0]), Channel(palette[k].c[1]), Channel(palette[k].c[2])};

    const NearestEntry nearest(palette);
    if (dither == Dither::FloydSteinberg && colours.size() > kPaletteSize)
        MapDithered(picture, palette, nearest, out);
    else
        MapNearest(picture, colours, nearest, out);
    return out;
}

RgbImage Expand(const IndexedImage& image) {
    RgbImage out{image.width, image.height, {}};
    out.pixels.reserve(image.pixels.size());
    for (std::uint8_t i : image.pixels) out.pixels.push_back(image.palette[i]);
    return out;
}

double Psnr(const RgbImage& a, const RgbImage& b) {
    assert(a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size());
    double squares = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const double dr = a.pixels[i].r - b.pixels[i].r, dg = a.pixels[i].g - b.pixels[i].g,
                     db = a.pixels[i].b - b.pixels[i].b;
        squares += dr * dr + dg * dg + db * db;
    }
    if (squares == 0 || a.pixels.empty()) return std::numeric_limits<double>::infinity();
    const double mse = squares / (3.0 * double(a.pixels.size()));
    return 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace image
