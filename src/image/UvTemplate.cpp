/*
 * Turns a skin's texture coordinates into a picture of its triangles, and that picture into an
 * indexed image or clipboard pixels. Coordinates are wrapped, scaled to pixels and joined by
 * segments; the flood comes last, because the outlines already drawn are what stop it. The dialog
 * functions share one UvTemplateState: opening copies the settings, colours are then edited in
 * place through a pointer, and confirming or cancelling ends the edit.
 */
#include "image/UvTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace image {
namespace {

// UvPalette enters these first whatever colours are set, so indices 0 to 3 do not depend on the
// settings.
constexpr UvColors kStartColors{};

// Red sits in the low byte: 0x00112233 gives r 0x33, g 0x22, b 0x11. The top byte is dropped.
Rgb RgbOf(GdiColor c) { return {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)}; }

// Covers (x0, y0) and every pixel up to, not including, (x1, y1); a segment of no length covers nothing.
void DrawSegment(UvRaster& raster, int x0, int y0, int x1, int y1, GdiColor colour) {
    // Bresenham's line for every direction, with dy held negative so that one error term serves
    // both axes. From (0, 0) to (3, 1) it sets (0, 0), (1, 0) and (2, 1).
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        raster.Set(x0, y0, colour);
        // Taken once before either step, so both tests see the same error; when both pass, the
        // move is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Four-neighbour flood of the pixels of exactly `from`, one run of a row at a time.
void Flood(UvRaster& raster, int x, int y, GdiColor from, GdiColor to) {
    // With equal colours a painted pixel would still match and be seeded again without end. At
    // does no bounds check, so the start must lie inside the raster.
    if (from == to || raster.At(x, y) != from) return;
    const int w = raster.Width(), h = raster.Height();
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // An earlier run may have painted this seed after it was pushed.
        if (raster.At(sx, sy) != from) continue;
        int left = sx, right = sx;
        while (left > 0 && raster.At(left - 1, sy) == from) --left;
        while (right < w - 1 && raster.At(right + 1, sy) == from) ++right;
        for (int i = left; i <= right; ++i) raster.Set(i, sy, to);
        for (const int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            // One seed per run of the neighbouring row.
            for (int i = left; i <= right; ++i)
                if (raster.At(i, ny) == from && (i == left || raster.At(i - 1, ny) != from)) seeds.emplace_back(i, ny);
        }
    }
}

}  // namespace

// Members are initialised in declaration order, so pixels_ gets its size from the sides already
// clamped.
UvRaster::UvRaster(int width, int height, GdiColor colour)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), colour) {}

double WrapUv(float coordinate) {
    const double c = coordinate;
    if (!std::isfinite(c)) return 0.0;
    // fmod is exact, so this is what the steps of 1 give: above 1 they end in (0, 1], below 0 in [0, 1).
    if (c > 1.0) {
        // fmod gives 0.25 for 2.25, but 0 for 3.0, where steps of 1 would stop at 1.
        const double r = std::fmod(c, 1.0);
        return r == 0.0 ? 1.0 : r;
    }
    if (c < 0.0) {
        // fmod keeps the sign: -0.25 stays -0.25 and becomes 0.75, while -2.0 gives a negative
        // zero, returned as plain 0.
        const double r = std::fmod(c, 1.0);
        return r == 0.0 ? 0.0 : r + 1.0;
    }
    return c;
}

// With last 255, 0.5 gives 127 (from 127.5) and 1 gives 255, so the result stays on the side.
int UvPixel(float coordinate, int last) { return static_cast<int>(WrapUv(coordinate) * last); }

void DrawUvTemplate(UvRaster& raster, const skin::SkinRecord& skin, const UvColors& colors) {
    const int w = raster.Width(), h = raster.Height();
    if (w < 1 || h < 1) return;
    raster.Fill(colors.fill);
    const int w1 = w - 1, h1 = h - 1;
    // The stored count may exceed the faces held; the smaller one bounds the loop.
    const std::size_t faces = std::min<std::size_t>(skin.faceCount, skin.faces.size());
    // An index must be valid in both lists, so the shorter one sets the limit.
    const std::size_t coords = std::min(skin.texU.size(), skin.texV.size());
    for (std::size_t t = 0; t < faces; ++t) {
        const skin::Face& face = skin.faces[t];
        int px[3], py[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            const auto i = static_cast<std::size_t>(face[std::size_t(k)]);
            if (i >= coords) {
                inside = false;
                break;
            }
            px[k] = UvPixel(skin.texU[i], w1);
            py[k] = UvPixel(skin.texV[i], h1);
        }
        // All three corners are checked before anything is drawn, so a skipped face leaves no
        // partial outline.
        if (!inside) continue;
        // The modulo closes the outline from corner 2 to 0. Each segment's missing end is the next
        // one's start.
        for (int k = 0; k < 3; ++k) DrawSegment(raster, px[k], py[k], px[(k + 1) % 3], py[(k + 1) % 3], colors.line);
        // Dots go over their own face's lines, and show even when all corners share a pixel. A
        // later face may draw over them.
        for (int k = 0; k < 3; ++k) raster.Set(px[k], py[k], colors.vertex);
    }
    // A corner that is already flooded or lies under an outline no longer has the fill colour, so
    // its flood returns at once.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w1, 0}, std::pair{0, h1}, std::pair{w1, h1}})
        Flood(raster, x, y, colors.fill, colors.back);
}

std::optional<UvRaster> MakeUvTemplate(const skin::SkinRecord& skin, int width, int height, const UvColors& colors) {
    // Checked before the raster is built, so the limit also bounds the allocation.
    if (width < 1 || height < 1 || width > kMaxDibSide || height > kMaxDibSide) return std::nullopt;
    UvRaster raster(width, height, colors.fill);
    DrawUvTemplate(raster, skin, colors);
    return raster;
}

std::array<Rgb, 256> UvPalette(const UvColors& colors) {
    std::array<Rgb, 256> table{};
    std::size_t used = 0;
    for (const GdiColor c : {kStartColors.fill, kStartColors.line, kStartColors.vertex, kStartColors.back,
                             colors.fill, colors.line, colors.vertex, colors.back}) {
        const Rgb entry = RgbOf(c);
        // Only the used part is searched: the zeroed rest would make black seem present already,
        // and white would take entry 0.
        if (std::find(table.begin(), table.begin() + std::ptrdiff_t(used), entry) == table.begin() + std::ptrdiff_t(used))
            table[used++] = entry;
    }
    return table;
}

IndexedImage UvIndexedImage(const UvRaster& raster, const UvColors& colors) {
    IndexedImage out;
    out.width = raster.Width();
    out.height = raster.Height();
    out.palette = UvPalette(colors);
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    GdiColor lastColour = 0;
    std::uint8_t lastIndex = 0;
    // Needed because black is 0, the same as lastColour's initial value.
    bool known = false;
    auto indexOf = [&](GdiColor c) {
        if (known && c == lastColour) return lastIndex;
        const Rgb want = RgbOf(c);
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < 256; ++i) {
            const Rgb& e = out.palette[std::size_t(i)];
            const int dr = e.r - want.r, dg = e.g - want.g, db = e.b - want.b;
            const int d = dr * dr + dg * dg + db * db;
            // Strictly less keeps the lowest index on a tie, so black maps to entry 0 and not to
            // the unused tail.
            if (d < bestDistance) best = i, bestDistance = d;
            if (d == 0) break;
        }
        known = true;
        lastColour = c;
        lastIndex = std::uint8_t(best);
        return lastIndex;
    };
    for (int y = 0; y < out.height; ++y) {
        // The image's row 0 is the bottom row.
        std::uint8_t* row = out.pixels.data() + std::size_t(out.height - 1 - y) * std::size_t(out.width);
        for (int x = 0; x < out.width; ++x) row[x] = indexOf(raster.At(x, y));
    }
    return out;
}

std::vector<std::uint32_t> UvRgbPixels(const UvRaster& raster) {
    std::vector<std::uint32_t> out;
    out.reserve(raster.Pixels().size());
    // Swaps red and blue, 0x00112233 becoming 0x00332211; rows stay top first.
    for (const GdiColor c : raster.Pixels()) out.push_back((c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu));
    return out;
}

int OpenUvTemplateSettings(UvTemplateState& state) {
    state.dialog.saved = state.settings;
    state.dialog.open = true;
    const auto* size = std::find(kUvTemplateSizes.begin(), kUvTemplateSizes.end(), state.settings.width);
    // The radio ids follow the order of kUvTemplateSizes: 256 is at position 2, giving 1003.
    return size == kUvTemplateSizes.end() ? 0 : kUvSizeRadio64 + int(size - kUvTemplateSizes.begin());
}

// The pointer leads into the live settings, so an edit shows in the next sample before OK is
// pressed.
GdiColor* UvColorOfControl(UvTemplateState& state, int control) {
    UvColors& colors = state.settings.colors;
    switch (control) {
    case kUvLineButton:
    case kUvLineSwatch: return &colors.line;
    case kUvVertexButton:
    case kUvVertexSwatch: return &colors.vertex;
    case kUvFillButton:
    case kUvFillSwatch: return &colors.fill;
    case kUvBackButton:
    case kUvBackSwatch: return &colors.back;
    default: return nullptr;
    }
}

void ConfirmUvTemplateSettings(UvTemplateState& state, int checkedRadio) {
    const int size = checkedRadio == kUvSizeRadio64    ? 64
                     : checkedRadio == kUvSizeRadio128 ? 128
                     : checkedRadio == kUvSizeRadio256 ? 256
                     : checkedRadio == kUvSizeRadio512 ? 512
                                                       : 768;
    state.settings.width = state.settings.height = size;
    state.dialog.open = false;
}

void CancelUvTemplateSettings(UvTemplateState& state) {
    // Relies on OpenUvTemplateSettings having run; before that, saved holds the start colours.
    state.settings.colors = state.dialog.saved.colors;
    state.dialog.open = false;
}

UvRaster DrawUvSample(const UvTemplateState& state, int width, int height) {
    UvRaster raster(width, height, state.settings.colors.fill);
    const skin::SkinRecord none;
    // Both choices are const objects of one type, so the skin is passed by reference, not copied.
    DrawUvTemplate(raster, state.dialog.previewSkin ? *state.dialog.previewSkin : none, state.settings.colors);
    return raster;
}

}  // namespace image
