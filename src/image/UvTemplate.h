#pragma once
// The UV map template: every triangle of a skin drawn at its texture coordinates as a one-pixel outline
// with a dot at each corner, on a raster of its own, then the area reachable from the four corners flooded
// in the back colour. Colours are 0x00BBGGRR throughout. Also the template's settings, which last while
// the program runs (its session owns them), and the logic of their dialog.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "image/BmpFile.h"
#include "skin/SkinRecord.h"

namespace image {

using GdiColor = std::uint32_t;  // 0x00BBGGRR

inline constexpr std::array<int, 5> kUvTemplateSizes{64, 128, 256, 512, 768};

struct UvColors {
    GdiColor line = 0x00FFFFFF;    // white
    GdiColor vertex = 0x000000FF;  // red
    GdiColor fill = 0x00000000;    // black: painted first, stays inside closed islands
    GdiColor back = 0x00FF00FF;    // magenta: flooded in from the corners
    friend bool operator==(const UvColors&, const UvColors&) = default;
};

struct UvTemplateSettings {
    int width = 256;  // always equal to height, one of kUvTemplateSizes
    int height = 256;
    UvColors colors;
    friend bool operator==(const UvTemplateSettings&, const UvTemplateSettings&) = default;
};

// Pixels of one colour each, row 0 at the top; sides below 0 count as 0.
class UvRaster {
public:
    UvRaster(int width, int height, GdiColor colour);
    int Width() const { return width_; }
    int Height() const { return height_; }
    GdiColor At(int x, int y) const { return pixels_[Index(x, y)]; }
    // Outside the raster: nothing.
    void Set(int x, int y, GdiColor colour) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[Index(x, y)] = colour;
    }
    void Fill(GdiColor colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }
    std::span<const GdiColor> Pixels() const { return pixels_; }

private:
    std::size_t Index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
    int width_, height_;
    std::vector<GdiColor> pixels_;
};

// A texture coordinate brought into 0..1 as repeated steps of 1 would bring it (below 0: add 1 until it is
// not; above 1: subtract 1 until it is not; 1 stays 1), in double precision, in constant time. Not-finite
// coordinates, which no number of steps would bring in, count as 0.
[[nodiscard]] double WrapUv(float coordinate);
// The pixel of a coordinate on a side whose last pixel is last: WrapUv × last, truncated.
[[nodiscard]] int UvPixel(float coordinate, int last);

// Draws skin's template over the whole raster: fill, the triangles in face order (outline from corner 0
// to 1 to 2 and back, each segment covering its start pixel but not its end, then the three corner dots),
// then a four-neighbour flood in the back colour from (0, 0), (W-1, 0), (0, H-1) and (W-1, H-1) through
// the pixels of exactly the fill colour. Faces whose corners have no texture coordinates are skipped.
void DrawUvTemplate(UvRaster& raster, const skin::SkinRecord& skin, const UvColors& colors);

// A new raster of width × height with the template drawn; none when a side is not in 1..kMaxDibSide.
[[nodiscard]] std::optional<UvRaster> MakeUvTemplate(const skin::SkinRecord& skin, int width, int height,
                                                     const UvColors& colors);

// The 8-bit file's colour table: the four start colours (black, white, red, magenta) at 0 to 3, then each
// of colors not among them, the rest black.
[[nodiscard]] std::array<Rgb, 256> UvPalette(const UvColors& colors);
// The raster as an 8-bit image with UvPalette(colors); a pixel of a colour not in the table gets the
// nearest entry.
[[nodiscard]] IndexedImage UvIndexedImage(const UvRaster& raster, const UvColors& colors);
// The raster as a clipboard picture would hold it: 0x00RRGGBB.
[[nodiscard]] std::vector<std::uint32_t> UvRgbPixels(const UvRaster& raster);


// The dialog's controls.
inline constexpr int kUvSizeRadio64 = 1001, kUvSizeRadio128 = 1002, kUvSizeRadio256 = 1003,
                     kUvSizeRadio512 = 1004, kUvSizeRadio768 = 1005;
inline constexpr int kUvLineButton = 1006, kUvVertexButton = 1007, kUvFillButton = 1008, kUvBackButton = 1009;
inline constexpr int kUvLineSwatch = 1010, kUvVertexSwatch = 1011, kUvFillSwatch = 1012, kUvBackSwatch = 1013;
inline constexpr int kUvSample = 1014;

struct UvDialogState {
    const skin::SkinRecord* previewSkin = nullptr;  // the skin the sample shows; none: an empty template
    bool open = false;
    UvTemplateSettings saved;  // taken when the dialog opens
};

// The settings as the user left them and the state of their dialog; a fresh one holds the start values.
struct UvTemplateState {
    UvTemplateSettings settings;
    UvDialogState dialog;
};

// Opening: the settings are saved and the dialog marked open; returns the radio button of the current
// width (kUvSizeRadio64 ...), 0 when it is no listed size.
int OpenUvTemplateSettings(UvTemplateState& state);
// The colour a colour button or its swatch edits (kUvLineButton or kUvLineSwatch ...); null for other ids.
[[nodiscard]] GdiColor* UvColorOfControl(UvTemplateState& state, int control);
// OK with the radio button checked (0: none): 64 for 1001, else 128 for 1002, 256 for 1003, 512 for
// 1004, else 768, for both sides; the dialog closes.
void ConfirmUvTemplateSettings(UvTemplateState& state, int checkedRadio);
// Cancel: the four colours saved at opening come back (the size was not changed); the dialog closes.
void CancelUvTemplateSettings(UvTemplateState& state);
// The sample: the preview skin's template at the sample's size in the current colours.
[[nodiscard]] UvRaster DrawUvSample(const UvTemplateState& state, int width, int height);

}  // namespace image
