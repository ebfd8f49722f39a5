// Lines and dots over a picture: where they land, what the front plane and the depth buffer hide, lines
// that reach far off the picture, and the rectangle that holds what was written.
#include "rm/Overlay.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "RasterTestScene.h"

namespace {

using rastertest::Canvas;

constexpr std::uint32_t kBack = 0xFF000000, kInk = 0xFF00FF00, kDot = 0xFFFF0000;

// The rectangle of every pixel that is no longer the background.
rm::RasterRect Written(const Canvas& c) {
    rm::RasterRect r{c.W(), c.H(), 0, 0};
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x)
            if (c.At(x, y) != kBack) r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x + 1), std::max(r.y1, y + 1)};
    return r.x1 > r.x0 ? r : rm::RasterRect{};
}

class OverlayRaster : public ::testing::Test {
protected:
    OverlayRaster() : canvas(40, 30) {
        std::fill(canvas.color.begin(), canvas.color.end(), kBack);
        std::fill(canvas.depth.begin(), canvas.depth.end(), 1.0f);
    }
    rm::RasterRect Draw(const rm::Overlay& o) { return rm::RasterOverlay(canvas.target, canvas.viewport, math::Matrix4{}, o); }
    rm::OverlayLine Line(float x0, float y0, float x1, float y1, float z = 4) const {
        return {canvas.AtPixel(x0, y0, z), canvas.AtPixel(x1, y1, z), kInk};
    }
    Canvas canvas;
};

TEST_F(OverlayRaster, LinesLandOnThePixelsTheirEndsProjectToAndNowhereElse) {
    struct Case {
        const char* name;
        float x0, y0, x1, y1;
        int onX, onY;    // a pixel on the line
        int offX, offY;  // one beside it
    } cases[] = {
        {"across", 4.5f, 15.5f, 35.5f, 15.5f, 20, 15, 20, 11},
        {"down", 10.5f, 2.5f, 10.5f, 27.5f, 10, 20, 14, 20},
        {"slanted", 5.5f, 5.5f, 25.5f, 25.5f, 15, 15, 21, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(canvas.color.begin(), canvas.color.end(), kBack);
        rm::Overlay o;
        o.lines = {Line(c.x0, c.y0, c.x1, c.y1)};
        const rm::RasterRect drawn = Draw(o);
        EXPECT_EQ(canvas.At(c.onX, c.onY), kInk);
        EXPECT_EQ(canvas.At(static_cast<int>(c.x0), static_cast<int>(c.y0)), kInk) << "its start";
        EXPECT_EQ(canvas.At(static_cast<int>(c.x1), static_cast<int>(c.y1)), kInk) << "its end";
        EXPECT_EQ(canvas.At(c.offX, c.offY), kBack);
        EXPECT_EQ(drawn, Written(canvas)) << "the rectangle holds every pixel written, and no more";
    }
}

TEST_F(OverlayRaster, DotsAreDiscsDrawnOverTheLines) {
    rm::Overlay o;
    o.lines = {Line(0.5f, 15.5f, 39.5f, 15.5f)};
    o.dots = {{canvas.AtPixel(20, 15, 4), kDot, 3}};
    const rm::RasterRect drawn = Draw(o);
    EXPECT_EQ(canvas.At(20, 15), kDot);
    EXPECT_EQ(canvas.At(17, 15), kDot);
    EXPECT_EQ(canvas.At(20, 12), kDot);
    EXPECT_EQ(canvas.At(22, 12), kBack) << "outside the disc, inside its square";
    EXPECT_EQ(canvas.At(30, 15), kInk);
    EXPECT_EQ(drawn, Written(canvas));
}

TEST_F(OverlayRaster, TheFrontPlaneCutsAndTheDepthBufferHidesOnlyWhenTested) {
    // Behind the eye altogether: nothing, however its ends would project.
    rm::Overlay behind;
    behind.lines = {{{-1, 0, -3}, {1, 0, -2}, kInk}};
    behind.dots = {{{0, 0, -2}, kDot, 3}};
    EXPECT_EQ(Draw(behind), rm::RasterRect{});
    EXPECT_EQ(Written(canvas), rm::RasterRect{});

    // From behind the eye to in front of it: only what lies past the front plane, where it lies.
    rm::Overlay through;
    through.lines = {{{0, -1, -5}, canvas.AtPixel(20.5f, 5.5f, 4), kInk}};
    Draw(through);
    EXPECT_EQ(canvas.At(20, 5), kInk);
    const rm::RasterRect cut = Written(canvas);
    EXPECT_GE(cut.y0, 0);
    EXPECT_LE(cut.y1, canvas.H());

    // Something nearer over the left half: a tested line shows only on the right.
    std::fill(canvas.color.begin(), canvas.color.end(), kBack);
    for (int y = 0; y < canvas.H(); ++y)
        for (int x = 0; x < 20; ++x) canvas.depth[std::size_t(y * canvas.W() + x)] = 0.3f;
    for (const bool tested : {true, false}) {
        SCOPED_TRACE(tested ? "depth-tested" : "in front");
        std::fill(canvas.color.begin(), canvas.color.end(), kBack);
        rm::Overlay o;
        o.depthTested = tested;
        o.lines = {Line(2.5f, 15.5f, 37.5f, 15.5f)};
        o.dots = {{canvas.AtPixel(8, 8, 4), kDot, 2}};
        Draw(o);
        EXPECT_EQ(canvas.At(30, 15), kInk);
        EXPECT_EQ(canvas.At(10, 15), tested ? kBack : kInk);
        EXPECT_EQ(canvas.At(8, 8), tested ? kBack : kDot);
    }
    // A line on the very depth it is drawn at still shows.
    std::fill(canvas.color.begin(), canvas.color.end(), kBack);
    std::fill(canvas.depth.begin(), canvas.depth.end(), rm::ProjectToScreen(canvas.viewport, {0, 0, 4}).z / 4);
    rm::Overlay on;
    on.depthTested = true;
    on.lines = {Line(2.5f, 15.5f, 37.5f, 15.5f)};
    Draw(on);
    EXPECT_EQ(canvas.At(20, 15), kInk);
}

TEST_F(OverlayRaster, ALineReachingFarOffThePictureDrawsItsVisiblePart) {
    rm::Overlay o;
    o.lines = {{canvas.AtPixel(-1e7f, 10.5f, 4), canvas.AtPixel(1e7f, 10.5f, 4), kInk}};
    o.lineWidth = 1;
    const rm::RasterRect drawn = Draw(o);
    for (int x = 0; x < canvas.W(); ++x) EXPECT_EQ(canvas.At(x, 10), kInk) << x;
    EXPECT_EQ(drawn, (rm::RasterRect{0, 10, canvas.W(), 11}));
}

TEST_F(OverlayRaster, OnlyTheViewportIsWritten) {
    canvas.viewport = {10, 5, 20, 20, 0.5f, 1.0f, 100.0f};
    rm::Overlay o;
    o.lines = {{{-50, 0, 4}, {50, 0, 4}, kInk}};
    o.dots = {{{0, 0, 4}, kDot, 40}};
    EXPECT_EQ(Draw(o), (rm::RasterRect{10, 5, 30, 25}));
    EXPECT_EQ(Written(canvas), (rm::RasterRect{10, 5, 30, 25}));
}

}  // namespace
