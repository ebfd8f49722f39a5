// The UV map template against small fixtures, pixel by pixel: '.' fill, 'L' line, 'V' vertex dot, 'B'
// back; the wrap of texture coordinates; the 8-bit table; the settings dialog's logic.
#include "image/UvTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using image::GdiColor;

// Colours of their own, so that a fixture also shows which colour went where.
constexpr image::UvColors kColors{0x00A0B0C0, 0x00102030, 0x00050607, 0x00F0E0D0};

// A corner is a texture coordinate, not a pixel. It becomes one only through UvPixel, which scales
// by the side minus one.
struct Corner {
    float u, v;
};

// Gives each corner a texture coordinate of its own, even where two triangles share a point, so
// the first face indexes 0, 1, 2 and the second 3, 4, 5. An empty list yields a skin with no
// faces.
skin::SkinRecord SkinOf(const std::vector<std::array<Corner, 3>>& triangles) {
    skin::SkinRecord skin;
    for (const auto& t : triangles) {
        skin::Face face{};
        for (std::size_t k = 0; k < 3; ++k) {
            // The index has to be taken before the push, while the size of texU is still the place
            // the new coordinate will get.
            face[k] = std::int32_t(skin.texU.size());
            skin.texU.push_back(t[k].u);
            skin.texV.push_back(t[k].v);
        }
        skin.faces.push_back(face);
    }
    // The record keeps its counts apart from the vectors, so both are set from the final sizes.
    skin.faceCount = std::uint32_t(skin.faces.size());
    skin.uvCount = std::uint32_t(skin.texU.size());
    return skin;
}

// Turns a raster into one string per row, top row first, so that a failed comparison prints as a
// picture and [y][x] picks a pixel.
std::vector<std::string> Picture(const image::UvRaster& raster, const image::UvColors& colors = kColors) {
    std::vector<std::string> rows;
    for (int y = 0; y < raster.Height(); ++y) {
        std::string row;
        for (int x = 0; x < raster.Width(); ++x) {
            const GdiColor c = raster.At(x, y);
            // The order of the tests matters when two colours are equal: with back equal to fill
            // such a pixel prints as '.', not 'B'. A colour outside the set prints as '?', which
            // no fixture expects.
            row += c == colors.line ? 'L' : c == colors.vertex ? 'V' : c == colors.fill ? '.' : c == colors.back ? 'B' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> Draw(const skin::SkinRecord& skin, int w, int h, const image::UvColors& colors = kColors) {
    // The raster starts in a grey found in none of the colour sets drawn here, so a pixel that the
    // drawing leaves untouched shows up as '?'.
    image::UvRaster raster(w, h, 0x00777777);
    image::DrawUvTemplate(raster, skin, colors);
    return Picture(raster, colors);
}

// The expected picture has height strings of width characters each, and the name is printed when
// the comparison fails.
struct FixtureCase {
    const char* name;
    std::vector<std::array<Corner, 3>> triangles;
    int width, height;
    std::vector<std::string> expected;
};

// Pixels come from the wrapped coordinate times the side minus one, cut down to a whole number. In
// the 8 x 8 island 0.25 gives 1.75 and so pixel 1, and 0.75 gives 5.25 and so pixel 5, which puts
// the dots at (1, 1), (5, 1) and (1, 5).
TEST(UvTemplate, FixturesPixelByPixel) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const FixtureCase cases[] = {
        {"no triangles: every pixel is reached from the corners", {}, 4, 3, {"BBBB", "BBBB", "BBBB"}},
        {"a closed island keeps its inside in the fill colour",
         {{{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}}}},
         8,
         8,
         {"BBBBBBBB", "BVLLLVBB", "BL..LBBB", "BL.LBBBB", "BLLBBBBB", "BVBBBBBB", "BBBBBBBB", "BBBBBBBB"}},
        {"an outline through (0, 0): that corner floods nothing, (W-1, H-1) still does",
         {{{{0, 0}, {1, 0}, {0, 1}}}},
         6,
         6,
         {"VLLLLV", "L...LB", "L..LBB", "L.LBBB", "LLBBBB", "VBBBBB"}},
        {"coordinates out of 0..1 wrap: 1.25 is 0.25, -0.25 is 0.75, 2 is 1",
         {{{{1.25f, -0.75f}, {-0.25f, 1.25f}, {2.0f, 2.0f}}}},
         5,
         5,
         {"BBBBB", "BVLVB", "BBLLB", "BBBLL", "BBBBV"}},
        {"not-finite and huge coordinates are drawn, at 0 and at the last pixel",
         {{{{nan, inf}, {-inf, 1e30f}, {std::numeric_limits<float>::max(), -1e30f}}}},
         4,
         4,
         {"VLLV", "L.LB", "LLBB", "VBBB"}},
        {"a face with a corner past the texture coordinates is left out", {}, 3, 3, {"BBB", "BBB", "BBB"}},
    };
    for (const FixtureCase& c : cases) {
        skin::SkinRecord skin = SkinOf(c.triangles);
        // This case is picked out by the start of its name, so the text here and in the table must
        // change together. SkinOf gives matching indices only, so the bad faces are set by hand.
        if (std::string(c.name).starts_with("a face with")) {
            skin.texU = {0.5f, 0.5f};
            skin.texV = {0.5f, 0.5f};
            // With two coordinates, index 2 of the first face lies one past the end and -1 of the
            // second lies before the start. One bad corner drops the whole face: not even a dot
            // for its good corners may appear.
            skin.faces = {{0, 1, 2}, {0, -1, 1}};
            skin.faceCount = 2;
        }
        EXPECT_EQ(Draw(skin, c.width, c.height), c.expected) << c.name;
    }
}

// 0.5 * 63 is 31.5, cut to 31. With the three corners on that pixel the edges have no length, and
// the dot covers what they would draw. The flood passes round the single dot, so no fill colour is
// left.
TEST(UvTemplate, ACornerAtTheMiddleOf64IsPixel31AndATriangleOnOnePixelLeavesOnlyItsDot) {
    const skin::SkinRecord skin = SkinOf({{{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}}});
    const std::optional<image::UvRaster> raster = image::MakeUvTemplate(skin, 64, 64, kColors);
    ASSERT_TRUE(raster);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(raster->At(x, y), x == 31 && y == 31 ? kColors.vertex : kColors.back) << x << "," << y;
}

// Triangles are drawn in face order and the last one to touch a pixel wins. 0.25 * 4 is 1, so the
// edge from (0, 1) to (4, 1) runs through the dot at (1, 1), and swapping the two faces swaps the
// letter.
TEST(UvTemplate, LaterEdgesOverdrawEarlierDots) {
    const std::array<Corner, 3> dot{{{0.25f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.25f}}};  // pixel (1, 1) at 5 x 5
    const std::array<Corner, 3> across{{{0, 0.25f}, {1, 0.25f}, {0.5f, 1}}};            // an edge along row 1
    EXPECT_EQ(Draw(SkinOf({dot, across}), 5, 5)[1][1], 'L');
    EXPECT_EQ(Draw(SkinOf({across, dot}), 5, 5)[1][1], 'V');
}

TEST(UvTemplate, TheFloodFollowsOnlyTheFourDirectNeighbours) {
    // A diamond of two triangles sharing the vertical: the steps of its outline touch only diagonally, and
    // the flood must not leak through them.
    const skin::SkinRecord skin = SkinOf({{{{0.5f, 0}, {1, 0.5f}, {0.5f, 1}}}, {{{0.5f, 1}, {0, 0.5f}, {0.5f, 0}}}});
    // At 9 x 9 the outside pixel (2, 1) and the inside pixel (3, 2) touch only at a corner,
    // between the line pixels (3, 1) and (2, 2). A flood over eight neighbours would slip through
    // there and turn the inside to 'B'.
    EXPECT_EQ(Draw(skin, 9, 9), (std::vector<std::string>{"BBBBVBBBB", "BBBLLLBBB", "BBL.L.LBB", "BL..L..LB",
                                                          "V...L...V", "BL..L..LB", "BBL.L.LBB", "BBBLLLBBB",
                                                          "BBBBVBBBB"}));
}

// When the two colours are equal, a flooded pixel cannot be told from one still to be flooded, so
// the drawing has to end without relying on that change. Both pictures show '.' because Picture
// tests fill before back.
TEST(UvTemplate, BackEqualToFillFloodsNothing) {
    image::UvColors same = kColors;
    same.back = same.fill;
    EXPECT_EQ(Draw(SkinOf({}), 3, 2, same), (std::vector<std::string>{"...", "..."}));
    EXPECT_EQ(Draw(SkinOf({{{{0, 0}, {1, 0}, {0, 1}}}}), 3, 3, same),
              (std::vector<std::string>{"VLV", "LL.", "V.."}));
}

TEST(UvTemplate, ARasterOfNoPixelsAndSizesOutOfRange) {
    // A negative side counts as 0, and drawing a real triangle on such a raster must simply do
    // nothing.
    image::UvRaster empty(0, -3, 0);
    image::DrawUvTemplate(empty, SkinOf({{{{0.5f, 0.5f}, {0, 0}, {1, 1}}}}), kColors);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
    // MakeUvTemplate answers a side of 0 or one above kMaxDibSide with an empty optional instead
    // of a raster.
    EXPECT_FALSE(image::MakeUvTemplate(SkinOf({}), 0, 64, kColors));
    EXPECT_FALSE(image::MakeUvTemplate(SkinOf({}), 64, image::kMaxDibSide + 1, kColors));
    // On one pixel the side minus one is 0, so the three corners land on pixel 0, where the dot
    // stays on top of the lines and keeps the flood out.
    const auto one = image::MakeUvTemplate(SkinOf({{{{0.5f, 0.5f}, {0, 0}, {1, 1}}}}), 1, 1, kColors);
    ASSERT_TRUE(one);
    EXPECT_EQ(Picture(*one), (std::vector<std::string>{"V"}));
}

TEST(UvWrap, CoordinatesToPixels) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        // Here last is the highest pixel index, the side minus one. -0.25 wraps to 0.75, and 0.75
        // * 63 = 47.25 gives 47. Whole numbers above 1 wrap to 1 and so to the last pixel, while
        // negative whole numbers wrap to 0. Values that are not finite go to 0.
        float c;
        int last, pixel;
    } cases[] = {
        {0, 63, 0},        {1, 63, 63},           {0.5f, 63, 31},       {1.5f, 63, 31},
        {-0.25f, 63, 47},  {0.75f, 63, 47},       {2, 63, 63},          {-1, 63, 0},
        {-2.5f, 63, 31},   {3.75f, 255, 191},     {5000000.5f, 63, 31}, {1e30f, 63, 63},
        {-1e30f, 63, 0},   {std::numeric_limits<float>::max(), 767, 767},
        {-1e-45f, 63, 63},  // the one step of +1 rounds to 1
        {nan, 63, 0},      {inf, 63, 0},          {-inf, 63, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(image::UvPixel(c.c, c.last), c.pixel) << c.c << " on " << c.last;
}

// The closed form agrees with the steps of 1 wherever the steps end in reasonable time.
TEST(UvWrap, AgreesWithRepeatedSteps) {
    // The range stays small because the loops below take one step per unit, up to about 40 here;
    // at 1e30 a step of 1 would no longer change the value.
    for (float c = -40.0f; c < 40.0f; c += 0.0371f) {
        // Stepping in double keeps these additions free of rounding, which is what allows the
        // exact comparison below. The loops leave both 0 and 1 as they are, so 1 does not become
        // 0.
        double stepped = c;
        while (stepped < 0) stepped += 1;
        while (stepped > 1) stepped -= 1;
        ASSERT_EQ(image::WrapUv(c), stepped) << c;
    }
}

TEST(UvPalette, StartColoursFirstThenTheChosenOnesOnce) {
    // The default colours are these same four, so choosing them adds no entry and the table stays
    // black from 4 on.
    const auto start = image::UvPalette(image::UvColors{});
    EXPECT_EQ(start[0], (image::Rgb{0, 0, 0}));
    EXPECT_EQ(start[1], (image::Rgb{255, 255, 255}));
    EXPECT_EQ(start[2], (image::Rgb{255, 0, 0}));
    EXPECT_EQ(start[3], (image::Rgb{255, 0, 255}));
    for (std::size_t i = 4; i < 256; ++i) ASSERT_EQ(start[i], (image::Rgb{})) << i;

    // A GdiColor holds red in its low byte, so 0x00563412 is red 0x12, green 0x34, blue 0x56. The
    // line colour is new and takes entry 4, the white vertex is already entry 1, the fill repeats
    // the line, and the green back takes entry 5.
    const image::UvColors chosen{0x00563412, 0x00FFFFFF, 0x00563412, 0x00008000};
    const auto table = image::UvPalette(chosen);
    EXPECT_EQ(table[3], (image::Rgb{255, 0, 255})) << "the start colours keep their places";
    EXPECT_EQ(table[4], (image::Rgb{0x12, 0x34, 0x56}));
    EXPECT_EQ(table[5], (image::Rgb{0, 0x80, 0}));
    EXPECT_EQ(table[6], (image::Rgb{}));
}

TEST(UvPalette, TheEightBitImageIndexesEachPixelsOwnColourBottomRowFirst) {
    const image::UvColors colors{0x00563412, 0x00FFFFFF, 0x00000000, 0x00008000};
    const auto raster = image::MakeUvTemplate(SkinOf({{{{0, 0}, {1, 0}, {0, 1}}}}), 4, 3, colors);
    ASSERT_TRUE(raster);
    const image::IndexedImage img = image::UvIndexedImage(*raster, colors);
    ASSERT_EQ(img.width, 4);
    ASSERT_EQ(img.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // The raster counts rows from the top and the indexed image from the bottom, so row y
            // = 0 is found at 2 - 0 = 2, from index 8 on.
            const image::Rgb entry = img.palette[img.pixels[std::size_t(2 - y) * 4 + std::size_t(x)]];
            const GdiColor c = raster->At(x, y);
            ASSERT_EQ(entry, (image::Rgb{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)})) << x << "," << y;
        }
    // Index 1 is pixel (1, 0), between the dots at (0, 0) and (3, 0), so these pixels run from the
    // top row, unlike the indexed image. Red and blue change places against the GdiColor
    // 0x00563412.
    EXPECT_EQ(image::UvRgbPixels(*raster)[1], 0x00123456u) << "the top edge's line colour, as 0x00RRGGBB";
}

// GoogleTest builds a new fixture object for every test, so each one begins with the start values
// and a closed dialog.
class UvDialogLogic : public ::testing::Test {
protected:
    image::UvTemplateState uv;
};

TEST_F(UvDialogLogic, StartValues) {
    const image::UvTemplateSettings& s = uv.settings;
    EXPECT_EQ(s.width, 256);
    EXPECT_EQ(s.height, 256);
    EXPECT_EQ(s.colors, (image::UvColors{0x00FFFFFF, 0x000000FF, 0x00000000, 0x00FF00FF}));
    EXPECT_FALSE(uv.dialog.open);
}

TEST_F(UvDialogLogic, OpeningChecksTheRadioOfTheWidthAndOkSetsBothSides) {
    struct Case {
        // Only the width picks the radio button; the height stays 256 throughout. A width without
        // a button, such as 300, gives 0, meaning none is checked.
        int width, radio;
    } opened[] = {{64, 1001}, {128, 1002}, {256, 1003}, {512, 1004}, {768, 1005}, {300, 0}};
    for (const Case& c : opened) {
        uv.settings.width = c.width;
        EXPECT_EQ(image::OpenUvTemplateSettings(uv), c.radio) << c.width;
        EXPECT_TRUE(uv.dialog.open);
    }
    struct Ok {
        // Confirming with radio 0, none checked, falls to the largest size, 768.
        int radio, size;
    } oks[] = {{1001, 64}, {1002, 128}, {1003, 256}, {1004, 512}, {1005, 768}, {0, 768}};
    for (const Ok& c : oks) {
        // Both sides start at 1, a size no button gives, so the checks below prove that OK wrote
        // the width and the height.
        uv.settings.width = uv.settings.height = 1;
        (void)image::OpenUvTemplateSettings(uv);
        image::ConfirmUvTemplateSettings(uv, c.radio);
        EXPECT_EQ(uv.settings.width, c.size) << c.radio;
        EXPECT_EQ(uv.settings.height, c.size) << c.radio;
        EXPECT_FALSE(uv.dialog.open);
    }
}

TEST_F(UvDialogLogic, CancelPutsBackTheColoursOnly) {
    uv.settings.width = uv.settings.height = 512;
    (void)image::OpenUvTemplateSettings(uv);
    *image::UvColorOfControl(uv, image::kUvLineButton) = 1;
    *image::UvColorOfControl(uv, image::kUvVertexSwatch) = 2;
    *image::UvColorOfControl(uv, image::kUvFillButton) = 3;
    *image::UvColorOfControl(uv, image::kUvBackSwatch) = 4;
    // UvColorOfControl hands out pointers into the live settings, so an edit counts at once,
    // before OK. That is why Cancel needs the colours kept from the opening.
    EXPECT_EQ(uv.settings.colors, (image::UvColors{1, 2, 3, 4}));
    uv.settings.width = 64;  // not something the dialog does; Cancel still leaves the size alone
    image::CancelUvTemplateSettings(uv);
    // The dialog was opened on untouched start colours, so those are what Cancel brings back.
    EXPECT_EQ(uv.settings.colors, image::UvColors{});
    EXPECT_EQ(uv.settings.width, 64);
    EXPECT_FALSE(uv.dialog.open);
}

TEST_F(UvDialogLogic, EachButtonAndItsSwatchEditOneColour) {
    image::UvColors& c = uv.settings.colors;
    // The ids 1006 to 1009 and 1010 to 1013 run through the four colours in the same order, so ids
    // four apart share a colour: 1007 and 1011 both give the vertex. 1005 and 1014 are the
    // neighbours just outside and give null.
    const struct {
        int control;
        GdiColor* colour;
    } cases[] = {{1006, &c.line}, {1010, &c.line}, {1007, &c.vertex}, {1011, &c.vertex},
                 {1008, &c.fill}, {1012, &c.fill}, {1009, &c.back},   {1013, &c.back},
                 {1014, nullptr}, {1005, nullptr}, {0, nullptr}};
    // Addresses are compared, not values, so a pointer to a copy of the colour would fail.
    for (const auto& k : cases) EXPECT_EQ(image::UvColorOfControl(uv, k.control), k.colour) << k.control;
}

TEST_F(UvDialogLogic, TheSampleShowsThePreviewSkinAtTheSamplesSize) {
    EXPECT_EQ(Picture(image::DrawUvSample(uv, 3, 2), uv.settings.colors),
              (std::vector<std::string>{"BBB", "BBB"}))
        << "no preview skin";
    const skin::SkinRecord skin = SkinOf({{{{0, 0}, {1, 0}, {0, 1}}}});
    // The dialog state holds a plain pointer, so the skin must live for as long as samples are
    // drawn from it.
    uv.dialog.previewSkin = &skin;
    uv.settings.colors = kColors;
    const image::UvRaster sample = image::DrawUvSample(uv, 7, 5);
    EXPECT_EQ(Picture(sample), Picture(*image::MakeUvTemplate(skin, 7, 5, kColors)));
    // The line above only shows that two drawings agree. This row pins the picture itself: dots at
    // 0 and 6 with five line pixels between.
    EXPECT_EQ(Picture(sample)[0], "VLLLLLV");
}

}  // namespace
