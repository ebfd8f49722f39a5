#include "rm/Rasterizer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "RasterTestScene.h"
#include "rm/RasterShading.h"

namespace {

using namespace rastertest;
using rm::Vector3;

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

struct P2 {
    double x, y;
};

// Exact reference: is the centre of pixel (i, j) strictly inside triangle abc?
bool CentreStrictlyInside(P2 a, P2 b, P2 c, int i, int j) {
    const double px = i + 0.5, py = j + 0.5;
    auto edge = [&](P2 p, P2 q) { return (px - p.x) * (q.y - p.y) - (py - p.y) * (q.x - p.x); };
    const double e0 = edge(a, b), e1 = edge(b, c), e2 = edge(c, a);
    return (e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0);
}

double DistanceToSegment(double px, double py, P2 a, P2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = std::clamp(((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - a.x - t * dx, py - a.y - t * dy);
}

double DistanceToLine(double px, double py, P2 a, P2 b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs((px - a.x) * dy - (py - a.y) * dx) / std::hypot(dx, dy);
}

SceneLight Directional(Vector3 dir) {
    SceneLight l;
    l.type = D3DRMLIGHT_DIRECTIONAL;
    l.direction = rm::Normalize(dir);
    return l;
}

std::set<std::pair<int, int>> Covered(const Canvas& c, std::uint32_t background) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x)
            if (c.At(x, y) != background) s.insert({x, y});
    return s;
}

Mesh TriangleAtPixels(const Canvas& c, P2 a, P2 b, P2 p, float z = 2.0f) {
    Mesh m;
    m.Triangle(m.Add(c.AtPixel(float(a.x), float(a.y), z)), m.Add(c.AtPixel(float(b.x), float(b.y), z)),
               m.Add(c.AtPixel(float(p.x), float(p.y), z)));
    return m;
}

// Pixel corners and edges kept off pixel centres, so "inside" has one answer; both windings.
TEST(RasterizerCoverage, TriangleCoversExactlyThePixelsWhoseCentresAreInside) {
    const std::array<std::array<P2, 3>, 5> cases = {{
        {{{2.3, 1.2}, {27.6, 5.9}, {9.1, 22.7}}},
        {{{9.1, 22.7}, {27.6, 5.9}, {2.3, 1.2}}},
        {{{0.2, 0.1}, {31.7, 0.3}, {0.4, 2.9}}},      // thin sliver along the top
        {{{15.0, -10.0}, {40.0, 20.0}, {-8.0, 30.0}}},  // sticks out of the target on three sides
        {{{5.25, 5.75}, {6.75, 5.25}, {6.2, 7.1}}},     // a few pixels only
    }};
    rm::Rasterizer r(1);
    for (const auto& t : cases) {
        Canvas c(32, 24);
        const Mesh m = TriangleAtPixels(c, t[0], t[1], t[2]);
        Render(r, c, {&m});
        std::set<std::pair<int, int>> expected;
        for (int y = 0; y < c.H(); ++y)
            for (int x = 0; x < c.W(); ++x)
                if (CentreStrictlyInside(t[0], t[1], t[2], x, y)) expected.insert({x, y});
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Covered(c, kBlack), expected) << "triangle at " << t[0].x << "," << t[0].y;
    }
}

// Wide and narrow faces whose rows end at a target's right edge, on targets of every width modulo four
// (several-pixel steps must neither spill past a row's end nor drop the pixels before it).
TEST(RasterizerCoverage, RowsEndingAtTheTargetsRightEdgeAreCoveredExactly) {
    rm::Rasterizer r(1);
    for (const int width : {1, 3, 4, 5, 6, 7, 13, 30, 31}) {
        for (const double left : {-0.7, double(width) - 2.6}) {  // wide, then a few pixels only
            SCOPED_TRACE(testing::Message() << "width " << width << ", left " << left);
            const std::array<P2, 3> t = {{{left, 0.3}, {width + 9.4, 1.1}, {left + 0.9, 9.6}}};
            Canvas c(width, 10);
            const Mesh m = TriangleAtPixels(c, t[0], t[1], t[2]);
            Render(r, c, {&m});
            int inside = 0;
            for (int y = 0; y < c.H(); ++y)
                for (int x = 0; x < c.W(); ++x) {
                    // Centres within a hair of an edge may go either way once the corners are snapped.
                    bool near = false;
                    for (int k = 0; k < 3; ++k) near |= DistanceToLine(x + 0.5, y + 0.5, t[k], t[(k + 1) % 3]) < 0.01;
                    if (near) continue;
                    const bool in = CentreStrictlyInside(t[0], t[1], t[2], x, y);
                    inside += in;
                    EXPECT_EQ(c.At(x, y) != kBlack, in) << x << "," << y;
                    EXPECT_EQ(c.DepthAt(x, y) < 1, in) << x << "," << y;
                }
            EXPECT_GT(inside, 0);
        }
    }
}

// Faces meeting at shared edges, some of which run through pixel centres: each pixel drawn once, no gaps.
TEST(RasterizerCoverage, SharedEdgesDrawNoPixelTwiceAndLeaveNoGap) {
    struct Fan {
        P2 centre;
        std::vector<P2> rim;  // convex, in order
    };
    const std::vector<Fan> fans = {
        {{4.5, 4.5}, {{0.5, 0.5}, {8.5, 0.5}, {8.5, 8.5}, {0.5, 8.5}}},  // edges on pixel centres
        {{12.3, 9.7}, {{3.1, 2.2}, {14.0, 1.0}, {22.6, 6.5}, {21.0, 17.9}, {9.5, 18.5}, {2.0, 12.0}}},
        {{10.0, 10.0}, {{2.0, 2.0}, {18.0, 2.0}, {18.0, 18.0}, {2.0, 18.0}}},  // corners on pixel corners
    };
    rm::Rasterizer r(1);
    for (const Fan& f : fans) {
        Canvas c(24, 20);
        std::vector<int> count(c.color.size(), 0);
        for (std::size_t k = 0; k < f.rim.size(); ++k) {
            const Mesh m = TriangleAtPixels(c, f.centre, f.rim[k], f.rim[(k + 1) % f.rim.size()]);
            Render(r, c, {&m});
            for (std::size_t i = 0; i < c.color.size(); ++i) count[i] += c.color[i] != kBlack;
        }
        for (int y = 0; y < c.H(); ++y) {
            for (int x = 0; x < c.W(); ++x) {
                const int n = count[std::size_t(y * c.W() + x)];
                EXPECT_LE(n, 1) << "pixel " << x << "," << y << " drawn twice";
                // Strictly inside the rim (which runs clockwise on screen), inner edges included.
                bool inside = true;
                for (std::size_t k = 0; k < f.rim.size(); ++k) {
                    const P2 a = f.rim[k], b = f.rim[(k + 1) % f.rim.size()];
                    inside &= (x + 0.5 - a.x) * (b.y - a.y) - (y + 0.5 - a.y) * (b.x - a.x) < 0;
                }
                if (inside) {
                    EXPECT_EQ(n, 1) << "gap at pixel " << x << "," << y;
                }
            }
        }
    }
    // The square of the first fan: pixel centres on its top and left edges belong to it, on its bottom
    // and right edges to the neighbours that would lie there.
    Canvas c(24, 20);
    Mesh m;
    const auto a = m.Add(c.AtPixel(0.5f, 0.5f, 2)), b = m.Add(c.AtPixel(8.5f, 0.5f, 2)),
               d = m.Add(c.AtPixel(8.5f, 8.5f, 2)), e = m.Add(c.AtPixel(0.5f, 8.5f, 2));
    m.Triangle(a, b, d);
    m.Triangle(a, d, e);
    Render(r, c, {&m});
    std::set<std::pair<int, int>> expected;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) expected.insert({x, y});
    EXPECT_EQ(Covered(c, kBlack), expected);
}

// Corners far beyond the viewport (past the band where faces are drawn unclipped) on one side of the
// target, or so close to the front plane that they project far out: coverage is still exact.
TEST(RasterizerClipping, HugeFacesCoverThePixelsInsideThem) {
    rm::Rasterizer r(1);
    struct Case {
        P2 a, b, c;
    };
    const Case cases[] = {
        {{-40000.3, 5.2}, {70000.7, 30.9}, {20.4, 90000.1}},   // one edge across the target
        {{-90000.5, -70000.5}, {95000.5, -60000.5}, {10.5, 99000.5}},  // covers everything
        {{31.7, 3.3}, {50.2, 41.6}, {-120000.0, 20000.0}},      // one corner far out
    };
    for (const Case& k : cases) {
        Canvas c(64, 48);
        const Mesh m = TriangleAtPixels(c, k.a, k.b, k.c);
        Render(r, c, {&m});
        int checked = 0;
        for (int y = 0; y < c.H(); ++y) {
            for (int x = 0; x < c.W(); ++x) {
                // Leave out centres within a hair of an edge: clipping moves corners by rounding only.
                const double near = std::min({DistanceToLine(x + 0.5, y + 0.5, k.a, k.b), DistanceToLine(x + 0.5, y + 0.5, k.b, k.c),
                                              DistanceToLine(x + 0.5, y + 0.5, k.c, k.a)});
                if (near < 0.01) continue;
                ++checked;
                EXPECT_EQ(c.At(x, y) != kBlack, CentreStrictlyInside(k.a, k.b, k.c, x, y)) << x << "," << y;
            }
        }
        EXPECT_GT(checked, 3000);
    }
    // Corners just behind the front plane, way out to the side, and one well inside.
    Canvas c(64, 48);
    Mesh m;
    m.Triangle(m.Add({-3, -3, 1.0001f}), m.Add({3, -3, 1.0001f}), m.Add({0, 3, 1.0001f}));
    Render(r, c, {&m});
    EXPECT_EQ(Covered(c, kBlack).size(), std::size_t(64 * 48));
}

// One corner 2e9 in front of the eye, two behind it: the front plane cuts the sides right beside the
// corners behind, and the cut must land there, not on the eye (a float crossing from the far corner
// does), in every fill mode. Expected pictures are worked out in double precision.
TEST(RasterizerClipping, FarCornerWithCornersBehindTheEyeIsCutAtTheFrontPlane) {
    rm::Rasterizer r(1);
    Canvas c(64, 48);  // s = 48, centre (32, 24)
    c.viewport.back = 1e30f;
    const double s = 48, cx = 32, cy = 24, front = 1;
    const Vector3 far = c.AtPixel(33.3f, 20.2f, 2e9f);
    const Vector3 behind[2] = {{-1.1f, -0.9f, -1}, {1.05f, -1.2f, -1}};
    auto project = [&](double x, double y, double z) { return P2{cx + s * x / z, cy - s * y / z}; };
    P2 screen[3] = {project(far.x, far.y, far.z)};
    for (int k = 0; k < 2; ++k) {
        const double t = (double(far.z) - front) / (double(far.z) - double(behind[k].z));
        screen[k + 1] = project(far.x + (behind[k].x - double(far.x)) * t, far.y + (behind[k].y - double(far.y)) * t,
                                front);
    }
    Mesh m;
    m.Triangle(m.Add(far), m.Add(behind[0]), m.Add(behind[1]));

    Render(r, c, {&m});
    int inside = 0;
    for (int y = 0; y < c.H(); ++y) {
        for (int x = 0; x < c.W(); ++x) {
            const double near = std::min({DistanceToLine(x + 0.5, y + 0.5, screen[0], screen[1]),
                                          DistanceToLine(x + 0.5, y + 0.5, screen[1], screen[2]),
                                          DistanceToLine(x + 0.5, y + 0.5, screen[2], screen[0])});
            if (near < 0.01) continue;
            const bool expected = CentreStrictlyInside(screen[0], screen[1], screen[2], x, y);
            inside += expected;
            EXPECT_EQ(c.At(x, y) != kBlack, expected) << x << "," << y;
            if (expected) {
                EXPECT_GE(c.DepthAt(x, y), 0.0f) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 500);

    m.quality = D3DRMRENDER_WIREFRAME;  // the two sides from the far corner, cut where the face is
    Render(r, c, {&m});
    const auto lines = Covered(c, kBlack);
    EXPECT_GT(lines.size(), 40u);
    for (auto [x, y] : lines) {
        const double d = std::min(DistanceToSegment(x + 0.5, y + 0.5, screen[0], screen[1]),
                                  DistanceToSegment(x + 0.5, y + 0.5, screen[0], screen[2]));
        EXPECT_LE(d, 0.75) << x << "," << y;
    }

    // Points: two corners behind the eye, the far one at a depth that rounds to the cleared 1.
    m.quality = D3DRMSHADE_FLAT | D3DRMLIGHT_OFF | D3DRMFILL_POINTS;
    Render(r, c, {&m});
    EXPECT_TRUE(Covered(c, kBlack).empty());
}

// Faces with broken corners are dropped, the rest of the item still draws, nothing outside the viewport
// or the arrays is touched.
TEST(RasterizerRobustness, BadCornersAndOddViewportsAreSurvived) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Canvas c(32, 32);
    Mesh m;
    const auto good0 = m.Add(c.AtPixel(2, 2, 2)), good1 = m.Add(c.AtPixel(14, 2, 2)), good2 = m.Add(c.AtPixel(2, 14, 2));
    const auto bad0 = m.Add({nan, 0, 2}), bad1 = m.Add({0, inf, 2}), bad2 = m.Add({1e30f, -1e30f, 1e30f});
    const auto far0 = m.Add(c.AtPixel(20, 20, 2)), far1 = m.Add(c.AtPixel(30, 20, 2)), far2 = m.Add(c.AtPixel(20, 30, 2));
    m.Triangle(good0, good1, good2);
    m.Triangle(far0, bad0, far2);
    m.Triangle(far0, far1, bad1);
    m.Triangle(bad2, far1, far2);
    m.Triangle(far0, far1, 999);  // index out of range
    m.Triangle(good1, good1, good1);  // no area
    for (std::uint32_t quality : {D3DRMRENDER_GOURAUD, D3DRMRENDER_WIREFRAME, D3DRMRENDER_PHONG,
                                  std::uint32_t(D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_POINTS)}) {
        m.quality = quality;
        c.lights = {Directional({0, 0, 1})};
        rm::Rasterizer r(2);
        Render(r, c, {&m});
        int good = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) good += c.At(x, y) != kBlack;
        EXPECT_GE(good, 3) << quality;
        for (int y = 18; y < 32; ++y)
            for (int x = 18; x < 32; ++x) EXPECT_EQ(c.At(x, y), kBlack) << quality << " " << x << "," << y;
    }

    // A viewport hanging over the target's edges, and a texture with no texels: the face over everything
    // fills just the part of the viewport that is inside the target.
    const rm::RasterTexture empty{nullptr, 0, 0};
    Mesh wall;
    wall.Quad({-10, 10, 2}, {10, 10, 2}, {10, -10, 2}, {-10, -10, 2});
    wall.texture = &empty;
    std::fill(c.color.begin(), c.color.end(), 0xFF00FF00u);
    std::fill(c.depth.begin(), c.depth.end(), 1.0f);
    c.viewport = {-20, 10, 40, 40, 0.5f, 1, 100};
    rm::Rasterizer r(3);
    r.Begin(c.Frame());
    r.Draw(wall.Item());
    r.Finish();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_EQ(c.At(x, y), x < 20 && y >= 10 ? kWhite : 0xFF00FF00u) << x << "," << y;
}

Mesh ScreenQuad(const Canvas& c, float x0, float y0, float x1, float y1, float z, std::uint32_t color) {
    Mesh m;
    m.Quad(c.AtPixel(x0, y0, z), c.AtPixel(x1, y0, z), c.AtPixel(x1, y1, z), c.AtPixel(x0, y1, z), color);
    return m;
}

TEST(RasterizerDepth, NearerFaceWinsInEitherOrder) {
    rm::Rasterizer r(1);
    Canvas c(16, 16);
    const Mesh nearRed = ScreenQuad(c, 2, 2, 10, 10, 3, kRed);
    const Mesh farBlue = ScreenQuad(c, 6, 6, 14, 14, 5, kBlue);
    for (const auto& order : {std::vector<const Mesh*>{&nearRed, &farBlue}, std::vector<const Mesh*>{&farBlue, &nearRed}}) {
        Render(r, c, order);
        EXPECT_EQ(c.At(8, 8), kRed);   // overlap
        EXPECT_EQ(c.At(12, 12), kBlue);
        EXPECT_EQ(c.At(3, 3), kRed);
        EXPECT_EQ(c.At(0, 15), kBlack);
        // Depth is z/w: 0 at the front plane, 1 at the back plane.
        EXPECT_NEAR(c.DepthAt(8, 8), (3.0 - 1.0) / 3.0 * 100.0 / 99.0, 1e-5);
        EXPECT_NEAR(c.DepthAt(12, 12), (5.0 - 1.0) / 5.0 * 100.0 / 99.0, 1e-5);
        EXPECT_EQ(c.DepthAt(0, 15), 1.0f);
    }
}

TEST(RasterizerClipping, FaceCrossingTheFrontPlaneDrawsOnlyThePartInFront) {
    rm::Rasterizer r(1);
    Canvas c(64, 64);  // s = 64, centre (32, 32)
    Mesh m;
    // Two corners at z = 4, the third behind the eye; the front plane z = 1 cuts the sides at y = 0,
    // x = -0.5 and 0.5: a trapezoid between rows 32 (x 0..64) and 48 (x 16..48).
    m.Triangle(m.Add({-1, -1, 4}), m.Add({1, -1, 4}), m.Add({0, 1, -2}));
    Render(r, c, {&m});
    const auto covered = Covered(c, kBlack);
    ASSERT_FALSE(covered.empty());
    for (auto [x, y] : covered) {
        EXPECT_GE(y, 32);
        EXPECT_LT(y, 48);
        const float d = c.DepthAt(x, y);
        EXPECT_GE(d, 0.0f);
        EXPECT_LT(d, 1.0f);
    }
    EXPECT_NE(c.At(3, 32), kBlack);   // the wide top, right behind the front plane
    EXPECT_NE(c.At(60, 32), kBlack);
    EXPECT_NE(c.At(32, 46), kBlack);
    EXPECT_EQ(c.At(10, 46), kBlack);  // outside the narrowing sides

    // Wholly behind the eye, or beyond the back plane: nothing.
    Mesh behind, beyond;
    behind.Triangle(behind.Add({-1, -1, -4}), behind.Add({1, -1, -4}), behind.Add({0, 1, -2}));
    beyond.Triangle(beyond.Add({-1, -1, 150}), beyond.Add({1, -1, 150}), beyond.Add({0, 1, 120}));
    Render(r, c, {&behind, &beyond});
    EXPECT_TRUE(Covered(c, kBlack).empty());

    // Crossing the back plane: the near part only, and no depth beyond 1.
    Mesh across;
    across.Triangle(across.Add({-50, -10, 50}), across.Add({50, -10, 50}), across.Add({0, 30, 150}));
    Render(r, c, {&across});
    // The sides reach z = 100 at y = 10 (row 25.6); unclipped, the apex would show at row 19.2.
    int topRow = c.H();
    for (auto [x, y] : Covered(c, kBlack)) {
        EXPECT_LT(c.DepthAt(x, y), 1.0f);
        topRow = std::min(topRow, y);
    }
    EXPECT_EQ(topRow, 26);
}

// A texture of w x h texels given row by row.
struct Texture {
    std::vector<std::uint32_t> texels;
    rm::RasterTexture t;
    Texture(int w, int h, std::vector<std::uint32_t> data) : texels(std::move(data)) {
        t = {texels.data(), w, h};
    }
};

// A quad over pixels [x0, x1) x [y0, y1) at depth z with texture coordinates (u0,v0) .. (u1,v1).
Mesh TexturedQuad(const Canvas& c, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  const rm::RasterTexture* tex, float zLeft = 2, float zRight = 2) {
    Mesh m;
    const auto a = m.Add(c.AtPixel(x0, y0, zLeft), kWhite, {0, 0, -1}, u0, v0);
    const auto b = m.Add(c.AtPixel(x1, y0, zRight), kWhite, {0, 0, -1}, u1, v0);
    const auto d = m.Add(c.AtPixel(x1, y1, zRight), kWhite, {0, 0, -1}, u1, v1);
    const auto e = m.Add(c.AtPixel(x0, y1, zLeft), kWhite, {0, 0, -1}, u0, v1);
    m.Triangle(a, b, d);
    m.Triangle(a, d, e);
    m.texture = tex;
    return m;
}

// Quads of a few sizes, so that narrow and wide rows (drawn by different loops) are both checked.
constexpr int kQuadSizes[] = {4, 16, 36};

TEST(RasterizerTexture, NearestTakesTheTexelUnderThePixelTopRowFirstAndWraps) {
    const Texture tex(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    rm::Rasterizer r(1);
    struct Case {
        float u0, v0, u1, v1;
    };
    // Once over the quad, then u running 0..2 and v -1..0: the texture repeats.
    for (const Case& k : {Case{0, 0, 1, 1}, Case{0, -1, 2, 0}}) {
        for (int size : kQuadSizes) {
            Canvas c(size, size);
            const Mesh m = TexturedQuad(c, 0, 0, float(size), float(size), k.u0, k.v0, k.u1, k.v1, &tex.t);
            Render(r, c, {&m});
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const double u = k.u0 + (k.u1 - k.u0) * (x + 0.5) / size, v = k.v0 + (k.v1 - k.v0) * (y + 0.5) / size;
                    const int tx = int(std::floor(u * 2)) & 1, ty = int(std::floor(v * 2)) & 1;  // tv = 0: top row
                    ASSERT_EQ(c.At(x, y), tex.texels[std::size_t(ty * 2 + tx)]) << size << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(RasterizerTexture, BilinearBlendsTheNearestTexelsWithWrap) {
    const Texture tex(2, 1, {0xFF000000, 0xFFFFFFFF});
    rm::Rasterizer r(1);
    for (int size : kQuadSizes) {
        Canvas c(size, 4);
        c.device.textureQuality = D3DRMTEXTURE_LINEAR;
        const Mesh m = TexturedQuad(c, 0, 0, float(size), 4, 0, 0, 1, 1, &tex.t);
        Render(r, c, {&m});
        for (int x = 0; x < size; ++x) {
            // A tent of one texel around each white texel centre (odd texel numbers), repeated by the wrap.
            const double f = 2.0 * (x + 0.5) / size - 0.5;
            double white = 0;
            for (int j : {-1, 1, 3}) white += std::max(0.0, 1.0 - std::fabs(f - j));
            EXPECT_NEAR(Red(c.At(x, 1)), 255 * white, 1) << size << " " << x;
        }
    }
}

// The fixed-point filter stays within two levels of exact bilinear filtering, wrap included: a weight
// rounded to 1/256 and a blend rounded to a level, across and then down.
TEST(RasterizerTexture, BilinearFixedPointIsWithinALevelOfTheExactBlend) {
    const Texture tex(3, 2, {0xFF00FF10, 0x80FF0020, 0xFF7F80FF, 0x00010203, 0xFFFEFDFC, 0x40C03090});
    for (float u = -1.3f; u < 2.0f; u += 0.0371f) {
        for (float v = -0.9f; v < 1.6f; v += 0.0913f) {
            std::uint32_t got = rm::raster::BilinearTexel(tex.t, u, v);
            const double fu = double(u) * 3 - 0.5, fv = double(v) * 2 - 0.5;
            const double bu = std::floor(fu), bv = std::floor(fv), ax = fu - bu, ay = fv - bv;
            auto texel = [&](double x, double y) {
                const int tx = ((int(x) % 3) + 3) % 3, ty = ((int(y) % 2) + 2) % 2;
                return tex.texels[std::size_t(ty * 3 + tx)];
            };
            for (int shift : {0, 8, 16, 24}) {
                auto ch = [&](std::uint32_t c) { return double((c >> shift) & 0xFF); };
                const double top = ch(texel(bu, bv)) * (1 - ax) + ch(texel(bu + 1, bv)) * ax;
                const double bottom = ch(texel(bu, bv + 1)) * (1 - ax) + ch(texel(bu + 1, bv + 1)) * ax;
                ASSERT_NEAR(double((got >> shift) & 0xFF), top * (1 - ay) + bottom * ay, 2.0)
                    << u << "," << v << " channel " << shift;
            }
        }
    }
}

// Texel times colour in fixed point: within a level of the exact product for every byte, the byte itself
// at full colour (and above), black at none (and below, and for NaN), each channel on its own.
TEST(RasterizerTexture, FixedPointModulationIsWithinALevelOfTheExactProduct) {
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        const std::uint32_t texel = 0x7F000000u | (byte << 16) | ((255 - byte) << 8) | (byte ^ 0x5A);
        auto channels = [](std::uint32_t c) { return std::array<int, 3>{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)}; };
        const std::array<int, 3> in = channels(texel);
        for (float c = 0; c <= 1.0f; c += 1.0f / 97) {
            const std::uint32_t got = rm::raster::ModulateTexel(texel, c, 1.0f - c, c * 0.5f);
            ASSERT_EQ(got >> 24, 0xFFu);
            const std::array<int, 3> out = channels(got);
            const float weight[3] = {c, 1.0f - c, c * 0.5f};
            for (int k = 0; k < 3; ++k)
                ASSERT_NEAR(double(out[k]), double(in[k]) * double(weight[k]), 1.0) << byte << " x " << weight[k];
        }
        const float nan = std::numeric_limits<float>::quiet_NaN();
        EXPECT_EQ(rm::raster::ModulateTexel(texel, 1.0f, 7.0f, 1.0f), 0xFF000000u | (texel & 0xFFFFFF)) << byte;
        EXPECT_EQ(rm::raster::ModulateTexel(texel, 0.0f, -2.0f, nan), 0xFF000000u) << byte;
    }
}

TEST(RasterizerTexture, SlantedQuadIsMappedWithPerspective) {
    // Black left half, white right half. The quad runs from z = 2 on the left to z = 6 on the right, so
    // u = 1/2 (x = 0, z = 4) lands on the screen centre, not on the middle of the quad's screen span.
    const Texture tex(2, 1, {0xFF000000, 0xFFFFFFFF});
    rm::Rasterizer r(1);
    Canvas c(120, 120);  // s = 120, centre 60
    Mesh m;
    const auto a = m.Add({-1, 0.5f, 2}, kWhite, {0, 0, -1}, 0, 0), b = m.Add({1, 0.5f, 6}, kWhite, {0, 0, -1}, 1, 0),
               d = m.Add({1, -0.5f, 6}, kWhite, {0, 0, -1}, 1, 1), e = m.Add({-1, -0.5f, 2}, kWhite, {0, 0, -1}, 0, 1);
    m.Triangle(a, b, d);
    m.Triangle(a, d, e);
    m.texture = &tex.t;
    Render(r, c, {&m});
    // Screen span: x from 0 (60 - 120/2) to 80 (60 + 120/6); the affine middle would be x = 40.
    EXPECT_EQ(c.At(58, 60), 0xFF000000u);
    EXPECT_EQ(c.At(61, 60), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(45, 60), 0xFF000000u);
    EXPECT_EQ(c.At(78, 60), 0xFFFFFFFFu);
}


// A small lit quad facing -z at (x, y, z) with normal n; returns the red level at its centre.
int LitLevel(Canvas& c, const std::vector<SceneLight>& lights, Vector3 centre, Vector3 n,
             std::uint32_t quality = D3DRMRENDER_GOURAUD) {
    rm::Rasterizer r(1);
    c.lights = lights;
    Mesh m;
    const float h = 0.05f * centre.z;
    m.Quad({centre.x - h, centre.y + h, centre.z}, {centre.x + h, centre.y + h, centre.z},
           {centre.x + h, centre.y - h, centre.z}, {centre.x - h, centre.y - h, centre.z}, kWhite, n);
    m.quality = quality;
    Render(r, c, {&m});
    const float s = float(std::min(c.W(), c.H()));
    const int px = int(float(c.W()) / 2 + s * centre.x / centre.z), py = int(float(c.H()) / 2 - s * centre.y / centre.z);
    return Red(c.At(px, py));
}

TEST(RasterizerLighting, FaceTowardsTheLightIsBrighterThanOneTurnedAway) {
    Canvas c(64, 64);
    c.ambient = 0.1f;
    const std::vector<SceneLight> light = {Directional({0, 0, 1})};  // shining into the screen
    const float s60 = std::sqrt(3.0f) / 2;
    struct Case {
        Vector3 normal;
        int level;
    };
    for (const Case& k : {Case{{0, 0, -1}, 255}, Case{{0, -s60, -0.5f}, 153}, Case{{0, 0, 1}, 26}, Case{{1, 0, 0}, 26}})
        EXPECT_NEAR(LitLevel(c, light, {0, 0, 4}, k.normal), k.level, 1) << k.normal.y << " " << k.normal.z;
    // Lighting off: the plain colour whatever the lights.
    EXPECT_EQ(LitLevel(c, light, {0, 0, 4}, {0, 0, 1}, D3DRMRENDER_UNLITFLAT), 255);
    // Parallel point: shines along the line from its position to the item's origin (here the camera origin).
    SceneLight pp;
    pp.type = D3DRMLIGHT_PARALLELPOINT;
    pp.position = {0, 0, -10};
    EXPECT_NEAR(LitLevel(c, {pp}, {0, 0, 4}, {0, 0, -1}), 255, 1);
    EXPECT_NEAR(LitLevel(c, {pp}, {0, 0, 4}, {0, 0, 1}), 26, 1);
}

TEST(RasterizerLighting, PointAndSpotLightsFallOff) {
    Canvas c(64, 64);
    c.ambient = 0.1f;
    SceneLight point;
    point.type = D3DRMLIGHT_POINT;
    point.position = {0, 0, 0};
    point.constant = 1;
    point.linear = 1;
    // 0.1 + 1 / (1 + d).
    EXPECT_NEAR(LitLevel(c, {point}, {0, 0, 2}, {0, 0, -1}), 110, 1);
    EXPECT_NEAR(LitLevel(c, {point}, {0, 0, 4}, {0, 0, -1}), 77, 1);
    point.range = 3;  // cut beyond the range
    EXPECT_NEAR(LitLevel(c, {point}, {0, 0, 2}, {0, 0, -1}), 110, 1);
    EXPECT_NEAR(LitLevel(c, {point}, {0, 0, 4}, {0, 0, -1}), 26, 1);

    SceneLight spot;
    spot.type = D3DRMLIGHT_SPOT;
    spot.position = {0, 0, 0};
    spot.direction = {0, 0, 1};
    spot.umbra = 0.4f;      // full cone: lit fully within 0.2 rad of the axis
    spot.penumbra = 0.5f;   // dark beyond 0.25 rad
    auto at = [&](float angle) {
        return LitLevel(c, {spot}, {4 * std::tan(angle), 0, 4}, rm::Normalize({-std::tan(angle), 0, -1}));
    };
    EXPECT_NEAR(at(0.0f), 255, 1);
    EXPECT_NEAR(at(0.15f), 255, 1);
    const int mid = at(0.225f);
    EXPECT_GT(mid, 40);
    EXPECT_LT(mid, 240);
    EXPECT_NEAR(at(0.3f), 26, 1);
}

// A big quad 2 units in front of a point light close to its centre: its corners see the light at a
// grazing angle, its centre head on.
struct ShadeModes : ::testing::Test {
    Canvas c{64, 64};
    Mesh quad;
    void SetUp() override {
        SceneLight point;
        point.type = D3DRMLIGHT_POINT;
        point.position = {0, 0, 1.8f};
        c.lights = {point};
        // Corner normals lean outwards, as on a curved surface; their mean faces the eye.
        const float k = 0.3f;
        quad.Quad({-1, 1, 2}, {1, 1, 2}, {1, -1, 2}, {-1, -1, 2}, kWhite);
        const Vector3 n[4] = {{-k, k, -1}, {k, k, -1}, {k, -k, -1}, {-k, -k, -1}};
        for (int i = 0; i < 4; ++i) quad.vertices[std::size_t(i)].normal = rm::Normalize(n[i]);
    }
    std::vector<std::uint32_t> RenderWith(std::uint32_t quality) {
        rm::Rasterizer r(1);
        quad.quality = quality;
        Render(r, c, {&quad});
        return c.color;
    }
};

TEST_F(ShadeModes, FlatIsOneLevelGouraudInterpolatesPhongLightsEachPixel) {
    const auto flat = RenderWith(D3DRMRENDER_FLAT);
    std::set<std::uint32_t> flatLevels(flat.begin(), flat.end());
    ASSERT_EQ(flatLevels.size(), 1u);  // the quad fills the canvas; both faces see the light alike
    EXPECT_GT(Red(flat[0]), 20);
    EXPECT_LT(Red(flat[0]), 235);

    const auto gouraud = RenderWith(D3DRMRENDER_GOURAUD);
    const auto phong = RenderWith(D3DRMRENDER_PHONG);
    const std::size_t centre = 32 * 64 + 32, corner = 1 * 64 + 1;
    EXPECT_LT(Red(gouraud[centre]), 15);  // the corners see no light, nor does what lies between them
    EXPECT_GT(Red(phong[centre]), 245);   // the light is right in front of the centre
    EXPECT_LT(Red(phong[corner]), 15);
}

TEST(RasterizerColorModel, MonoLightsInGreyAndShadesQuantise) {
    SceneLight pink = Directional({0, 0, 1});
    pink.color = rm::CreateColorRGB(1, 0.2f, 0.2f);
    struct Case {
        std::uint32_t model;
        int shades;
        int red, green, blue;
    };
    // Luminance of (1, 0.2, 0.2) is 0.439; on 5 levels (steps of 1/4) 0.5 and, per channel, 1 and 0.25.
    const Case cases[] = {{D3DCOLOR_MONO, 256, 112, 112, 112}, {D3DCOLOR_RGB, 256, 255, 51, 51},
                          {D3DCOLOR_MONO, 5, 128, 128, 128},  {D3DCOLOR_RGB, 5, 255, 64, 64}};
    for (const Case& k : cases) {
        Canvas c(16, 16);
        c.device.colorModel = k.model;
        c.device.shades = k.shades;
        c.lights = {pink};
        rm::Rasterizer r(1);
        Mesh m = ScreenQuad(c, 0, 0, 16, 16, 2, kWhite);
        m.quality = D3DRMRENDER_GOURAUD;
        Render(r, c, {&m});
        const std::uint32_t p = c.At(8, 8);
        EXPECT_NEAR(Red(p), k.red, 1) << k.model << " " << k.shades;
        EXPECT_NEAR(Green(p), k.green, 1) << k.model << " " << k.shades;
        EXPECT_NEAR(Blue(p), k.blue, 1) << k.model << " " << k.shades;
    }
}

TEST(RasterizerColorModel, DitherMovesEachPixelAtMostOneLevel) {
    // Lighting runs from 0 on the left (normals across the light) to 1 on the right, on 4 levels.
    Canvas c(64, 8);
    c.device.shades = 4;
    c.lights = {Directional({0, 0, 1})};
    Mesh m;
    const Vector3 away{1, 0, 0}, facing{0, 0, -1};
    const auto a = m.Add(c.AtPixel(0, 0, 2), kWhite, away), b = m.Add(c.AtPixel(64, 0, 2), kWhite, facing),
               d = m.Add(c.AtPixel(64, 8, 2), kWhite, facing), e = m.Add(c.AtPixel(0, 8, 2), kWhite, away);
    m.Triangle(a, b, d);
    m.Triangle(a, d, e);
    m.quality = D3DRMRENDER_GOURAUD;
    rm::Rasterizer r(1);
    Render(r, c, {&m});
    const auto plain = c.color;
    c.device.dither = true;
    Render(r, c, {&m});
    int changed = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        for (int level : {Red(plain[i]), Red(c.color[i])}) EXPECT_EQ(level % 85, 0) << level;
        EXPECT_LE(std::abs(Red(plain[i]) - Red(c.color[i])), 85) << i;
        changed += plain[i] != c.color[i];
    }
    EXPECT_GT(changed, 0);
}

// Wide rows are drawn several pixels a step and their ends, like narrow faces, a pixel at a time; both
// must give the same bits. A face whose colour and texture vary only across (its lowest corner takes
// exactly the mean of the top two, so nothing changes downwards) gives every pixel of a column the same
// value, whichever loop drew it: the slanted edges move where each row starts and ends, so a pixel that
// the long top rows drew in one lane of several falls in another lane, or at a row's end drawn a pixel
// at a time, further down. Rows a multiple of four apart share the dither.
TEST(RasterizerLoops, AFaceThatVariesOnlyAcrossIsTheSameDownEachColumn) {
    const Texture tex(5, 1, {0xFF204080, 0xFFFFFFFF, 0xFF80FF10, 0xFF600020, 0xFFC0C0C0});
    // Power-of-two sides take the lanes' own wrap, and rows 1 and 2 are blended (v = 1/2).
    std::vector<std::uint32_t> squares(8 * 4);
    for (std::uint32_t k = 0; k < squares.size(); ++k) squares[k] = 0xFF000000u | (k * 0x2F1D07u + 0x103050u);
    const Texture tex8x4(8, 4, squares);
    struct Case {
        const char* name;
        std::uint32_t quality;
        std::uint32_t model = D3DCOLOR_RGB;
        int shades = 256;
        bool dither = false;
        const rm::RasterTexture* texture = nullptr;
        std::uint32_t textureQuality = D3DRMTEXTURE_NEAREST;
    } cases[] = {
        {"unlit nearest", D3DRMRENDER_UNLITFLAT, D3DCOLOR_RGB, 256, false, &tex.t},
        {"gouraud bilinear", D3DRMRENDER_GOURAUD, D3DCOLOR_RGB, 256, false, &tex.t, D3DRMTEXTURE_LINEAR},
        {"gouraud nearest 8x4", D3DRMRENDER_GOURAUD, D3DCOLOR_RGB, 256, false, &tex8x4.t},
        {"gouraud bilinear 8x4", D3DRMRENDER_GOURAUD, D3DCOLOR_RGB, 256, false, &tex8x4.t, D3DRMTEXTURE_LINEAR},
        {"phong bilinear 8x4", D3DRMRENDER_PHONG, D3DCOLOR_RGB, 256, false, &tex8x4.t, D3DRMTEXTURE_LINEAR},
        {"phong", D3DRMRENDER_PHONG},
        {"phong nearest", D3DRMRENDER_PHONG, D3DCOLOR_RGB, 256, false, &tex.t},
        {"phong bilinear", D3DRMRENDER_PHONG, D3DCOLOR_RGB, 256, false, &tex.t, D3DRMTEXTURE_LINEAR},
        {"gouraud mono dithered", D3DRMRENDER_GOURAUD, D3DCOLOR_MONO, 8, true},
        {"phong mono dithered nearest", D3DRMRENDER_PHONG, D3DCOLOR_MONO, 16, true, &tex.t},
        {"gouraud few shades", D3DRMRENDER_GOURAUD, D3DCOLOR_RGB, 5},
        {"flat dithered", D3DRMRENDER_FLAT, D3DCOLOR_RGB, 4, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(48, 48);
        c.device.colorModel = k.model;
        c.device.shades = k.shades;
        c.device.dither = k.dither;
        c.device.textureQuality = k.textureQuality;
        SceneLight warm = Directional({0.3f, -0.2f, 1});
        warm.color = rm::CreateColorRGB(1, 0.7f, 0.4f);
        c.lights = {warm};
        c.ambient = 0.1f;
        Mesh m;
        const Vector3 n = rm::Normalize({0.3f, 0.1f, -1});
        const auto a = m.Add(c.AtPixel(0, 0, 2), 0xFFFE4080u, n, 0.0f, 0.5f);
        const auto b = m.Add(c.AtPixel(44, 0, 2), 0xFF000000u, n, 1.0f, 0.5f);
        const auto p = m.Add(c.AtPixel(22, 44, 2), 0xFF7F2040u, n, 0.5f, 0.5f);
        m.Triangle(a, b, p);
        m.quality = k.quality;
        m.texture = k.texture;
        rm::Rasterizer r(1);
        Render(r, c, {&m});
        std::set<std::uint32_t> firstRow;
        for (int x = 0; x < 44; ++x) firstRow.insert(c.At(x, 0));
        EXPECT_GT(firstRow.size(), 3u);  // the face does vary across
        int compared = 0;
        for (int y = 4; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                if (!(c.DepthAt(x, y) < 1)) continue;
                ASSERT_LT(c.DepthAt(x, y % 4), 1) << x << "," << y;  // the top rows span the face
                ASSERT_EQ(c.At(x, y), c.At(x, y % 4)) << x << "," << y;
                ++compared;
            }
        EXPECT_GT(compared, 600);
    }
}

// Per-pixel lighting by point, spot and directional lights over a face wide enough for the several-at-
// a-step loop matches the lights worked out pixel by pixel at the pixel's centre.
TEST(RasterizerLoops, PhongLightsEveryPixelOfWideRowsAsThePixelItself) {
    SceneLight point;
    point.type = D3DRMLIGHT_POINT;
    point.position = {0.3f, 0.2f, 1.2f};
    point.linear = 0.5f;
    point.range = 1.6f;  // its edge falls on the face
    point.color = rm::CreateColorRGB(1, 0.6f, 0.3f);
    SceneLight spot;
    spot.type = D3DRMLIGHT_SPOT;
    spot.position = {-0.4f, -0.1f, 0.5f};
    spot.direction = rm::Normalize({0.1f, 0.05f, 1});
    spot.umbra = 0.3f;
    spot.penumbra = 0.8f;
    spot.color = rm::CreateColorRGB(0.2f, 0.5f, 1);
    SceneLight dim = Directional({0, 0.5f, 1});
    dim.color = rm::CreateColorRGB(0.15f, 0.15f, 0.15f);
    for (const std::uint32_t model : {D3DCOLOR_RGB, D3DCOLOR_MONO}) {
        SCOPED_TRACE(model);
        Canvas c(64, 48);
        c.device.colorModel = model;
        c.ambient = 0.05f;
        c.lights = {point, spot, dim};
        Mesh m = ScreenQuad(c, 0, 0, 64, 48, 2, kWhite);
        m.quality = D3DRMRENDER_PHONG;
        rm::Rasterizer r(1);
        Render(r, c, {&m});
        const std::vector<rm::RasterLight> placed = c.RasterLights();
        const rm::raster::LightSet set = rm::raster::ResolveLights(c.ambient, c.ambient, c.ambient, placed, {});
        std::set<std::uint32_t> seen;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                float l[3];
                rm::raster::Illuminate(set, c.AtPixel(float(x) + 0.5f, float(y) + 0.5f, 2), {0, 0, -1}, l);
                if (model == D3DCOLOR_MONO) l[0] = l[1] = l[2] = rm::raster::Luminance(l);
                const std::uint32_t got = c.At(x, y);
                seen.insert(got);
                ASSERT_NEAR(Red(got), int(rm::ChannelByte(l[0])), 1) << x << "," << y;
                ASSERT_NEAR(Green(got), int(rm::ChannelByte(l[1])), 1) << x << "," << y;
                ASSERT_NEAR(Blue(got), int(rm::ChannelByte(l[2])), 1) << x << "," << y;
            }
        EXPECT_GT(seen.size(), 50u);  // the lights do shape the face
    }
}

TEST(RasterizerTransparency, BlendsAfterOpaqueFacesBackToFront) {
    Canvas c(16, 16);
    const Mesh red = ScreenQuad(c, 0, 0, 16, 16, 5, kRed);
    const Mesh green = ScreenQuad(c, 0, 0, 12, 16, 4, 0x8000FF00);
    const Mesh blue = ScreenQuad(c, 4, 0, 16, 16, 3, 0x800000FF);
    const Mesh hidden = ScreenQuad(c, 0, 0, 16, 16, 6, 0x80FFFFFF);  // behind the opaque face
    rm::Rasterizer r(1);
    for (const auto& order : {std::vector<const Mesh*>{&red, &green, &blue, &hidden},
                              std::vector<const Mesh*>{&blue, &hidden, &green, &red}}) {
        Render(r, c, order);
        const std::uint32_t onlyGreen = c.At(2, 8), both = c.At(8, 8), onlyBlue = c.At(14, 8);
        EXPECT_NEAR(Red(onlyGreen), 127, 1);
        EXPECT_NEAR(Green(onlyGreen), 128, 1);
        EXPECT_NEAR(Red(onlyBlue), 127, 1);
        EXPECT_NEAR(Blue(onlyBlue), 128, 1);
        // Blue over (green over red), not the other way round.
        EXPECT_NEAR(Red(both), 63, 1);
        EXPECT_NEAR(Green(both), 64, 1);
        EXPECT_NEAR(Blue(both), 128, 1);
        // Blended faces leave the depth of what is behind them.
        EXPECT_NEAR(c.DepthAt(8, 8), (5.0 - 1.0) / 5.0 * 100.0 / 99.0, 1e-5);
    }
}


TEST(RasterizerTransparency, TintMultipliesColourAndAlpha) {
    struct Case {
        std::uint32_t vertex, tint;
        int red, green, blue;  // over an opaque red face behind
    };
    const Case cases[] = {
        {kWhite, 0xFF00FF00, 0, 255, 0},          // colour only
        {0xFF808080, 0xFFFF00FF, 128, 0, 128},    // both multiply
        {kWhite, 0x80FFFFFF, 255, 128, 128},      // half alpha from the tint
        {0x80FFFFFF, 0x80FFFFFF, 255, 64, 64},    // alphas multiply: a quarter
    };
    for (const Case& k : cases) {
        Canvas c(8, 8);
        const Mesh red = ScreenQuad(c, 0, 0, 8, 8, 5, kRed);
        Mesh front = ScreenQuad(c, 0, 0, 8, 8, 3, k.vertex);
        rm::Rasterizer r(1);
        c.Clear(r);
        r.Begin(c.Frame());
        r.Draw(red.Item());
        rm::DrawItem d = front.Item();
        d.tint = k.tint;
        r.Draw(d);
        r.Finish();
        const std::uint32_t p = c.At(4, 4);
        EXPECT_NEAR(Red(p), k.red, 1) << std::hex << k.vertex << " " << k.tint;
        EXPECT_NEAR(Green(p), k.green, 1) << std::hex << k.vertex << " " << k.tint;
        EXPECT_NEAR(Blue(p), k.blue, 1) << std::hex << k.vertex << " " << k.tint;
    }
}

TEST(RasterizerTransparency, TexelAlphaBlendsToo) {
    // Only the last texel is see-through, past the first eight.
    std::vector<std::uint32_t> texels(9, 0xFFFFFFFF);
    texels[8] = 0x80FFFFFF;
    const Texture tex(3, 3, texels);
    Canvas c(12, 12);
    const Mesh red = ScreenQuad(c, 0, 0, 12, 12, 5, kRed);
    const Mesh glass = TexturedQuad(c, 0, 0, 12, 12, 0, 0, 1, 1, &tex.t);
    rm::Rasterizer r(1);
    Render(r, c, {&glass, &red});
    EXPECT_EQ(c.At(1, 1), kWhite);
    EXPECT_EQ(Red(c.At(10, 10)), 255);
    EXPECT_NEAR(Green(c.At(10, 10)), 128, 1);
    EXPECT_NEAR(Blue(c.At(10, 10)), 128, 1);
}


TEST(RasterizerFill, WireframeAndPointsTouchOnlyEdgeAndVertexPixels) {
    const P2 t[3] = {{3.2, 2.6}, {28.7, 9.1}, {8.4, 21.3}};
    rm::Rasterizer r(1);
    Canvas c(32, 24);
    Mesh m = TriangleAtPixels(c, t[0], t[1], t[2]);
    m.quality = D3DRMRENDER_WIREFRAME;
    Render(r, c, {&m});
    const auto lines = Covered(c, kBlack);
    for (auto [x, y] : lines) {
        double d = 1e9;
        for (int k = 0; k < 3; ++k) d = std::min(d, DistanceToSegment(x + 0.5, y + 0.5, t[k], t[(k + 1) % 3]));
        EXPECT_LE(d, 0.75) << x << "," << y;
    }
    for (int k = 0; k < 3; ++k) {  // every edge is there along its length
        for (double f : {0.25, 0.5, 0.75}) {
            const double x = t[k].x + (t[(k + 1) % 3].x - t[k].x) * f, y = t[k].y + (t[(k + 1) % 3].y - t[k].y) * f;
            bool near = false;
            for (auto [px, py] : lines) near |= std::hypot(px + 0.5 - x, py + 0.5 - y) <= 1.0;
            EXPECT_TRUE(near) << "edge " << k << " at " << f;
        }
    }
    EXPECT_EQ(c.At(13, 11), kBlack);  // inside

    m.quality = D3DRMSHADE_FLAT | D3DRMLIGHT_OFF | D3DRMFILL_POINTS;
    Render(r, c, {&m});
    const std::set<std::pair<int, int>> corners = {{3, 2}, {28, 9}, {8, 21}};
    EXPECT_EQ(Covered(c, kBlack), corners);
}

TEST(RasterizerFill, WireframeIsDepthTested) {
    rm::Rasterizer r(1);
    Canvas c(32, 32);
    const Mesh wall = ScreenQuad(c, 0, 0, 32, 16, 2, kRed);  // covers the top half, in front
    Mesh lines = TriangleAtPixels(c, {4.3, 2.2}, {28.1, 3.4}, {15.6, 29.8}, 4);
    lines.quality = D3DRMRENDER_WIREFRAME;
    Render(r, c, {&lines, &wall});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_EQ(c.At(x, y), kRed);
    int below = 0;
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 32; ++x) below += c.At(x, y) == kWhite;
    EXPECT_GT(below, 10);
}

TEST(RasterizerCulling, OneSidedItemsSkipFacesTurnedAway) {
    rm::Rasterizer r(1);
    Canvas c(32, 32);
    // Seen from the eye this runs clockwise: (b - a) x (c - a) points back at the eye, a front face.
    const Vector3 a{-1, -1, 2}, b{0, 1, 2}, d{1, -1, 2};
    struct Case {
        bool reversed, twoSided, drawn;
    };
    for (const Case& k : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}, Case{false, true, true}}) {
        Mesh m;
        const auto i = m.Add(a), j = m.Add(b), l = m.Add(d);
        if (k.reversed) m.Triangle(i, l, j);
        else m.Triangle(i, j, l);
        m.twoSided = k.twoSided;
        Render(r, c, {&m});
        EXPECT_EQ(c.At(16, 18) == kWhite, k.drawn) << k.reversed << k.twoSided;
    }
}

// A mirroring transform turns the winding round in camera space; the face must keep the side it shows in
// model space, in every fill mode (culling does not depend on the fill).
TEST(RasterizerCulling, MirroringTransformsKeepTheSideAFaceShows) {
    rm::Rasterizer r(1);
    Canvas c(32, 32);
    const Vector3 a{-1, -1, 2}, b{0, 1, 2}, d{1, -1, 2};  // clockwise from the eye: front-facing
    struct Case {
        Vector3 scale;
        bool reversed, drawn;
    };
    const Case cases[] = {
        {{-1, 1, 1}, false, true},   {{-1, 1, 1}, true, false},   // mirrored in x
        {{1, -1, 1}, false, true},   {{1, -1, 1}, true, false},   // in y
        {{-1, -1, 1}, false, true},  {{-1, -1, 1}, true, false},  // turned half round: no mirror
        {{2, 0.5f, 1}, false, true}, {{2, 0.5f, 1}, true, false},
    };
    for (std::uint32_t quality : {D3DRMRENDER_UNLITFLAT, D3DRMRENDER_WIREFRAME}) {
        for (const Case& k : cases) {
            Mesh m;
            const auto i = m.Add(a), j = m.Add(b), l = m.Add(d);
            if (k.reversed) m.Triangle(i, l, j);
            else m.Triangle(i, j, l);
            m.twoSided = false;
            m.quality = quality;
            rm::DrawItem item = m.Item();
            // Scaled about the face's centre, so that it stays in view.
            item.modelToCamera = math::Matrix4::Translation(0, 0, -2) *
                                 math::Matrix4::Scaling(k.scale.x, k.scale.y, k.scale.z) *
                                 math::Matrix4::Translation(0, 0, 2);
            c.Clear(r);
            r.Begin(c.Frame());
            r.Draw(item);
            r.Finish();
            EXPECT_EQ(!Covered(c, kBlack).empty(), k.drawn)
                << quality << " scale " << k.scale.x << "," << k.scale.y << " reversed " << k.reversed;
        }
    }
}

// A textured, lit sphere, a blended quad across it and a wireframe ring: every stage has work.
struct BusyScene {
    Texture tex{4, 4, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFC0A080, 0xFF806040, 0xFF402010,
                       0xFF123456, 0xFF654321, 0xFFABCDEF, 0xFFFEDCBA, 0xFF00FF00, 0xFFFF00FF, 0xFF00FFFF,
                       0xFF777777, 0xFF999999}};
    Mesh sphere, glass, ring;
    explicit BusyScene(const Canvas& c) {
        const int rings = 24, segments = 40;
        for (int i = 0; i <= rings; ++i) {
            for (int j = 0; j <= segments; ++j) {
                const float th = 3.14159265f * float(i) / rings, ph = 6.2831853f * float(j) / segments;
                const Vector3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
                sphere.Add(Vector3{0, 0, 4} + n * 1.5f, 0xFFFFFFFF - std::uint32_t(i * 0x050301), n, float(j) / 10,
                           float(i) / 6);
            }
        }
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                const auto a = std::uint32_t(i * (segments + 1) + j), b = a + 1, d = a + segments + 1, e = d + 1;
                sphere.Triangle(a, b, e);
                sphere.Triangle(a, e, d);
            }
        sphere.texture = &tex.t;
        sphere.quality = D3DRMRENDER_GOURAUD;
        glass = ScreenQuad(c, 10, 5, 80, 40, 3, 0x6090A0FF);
        ring = TriangleAtPixels(c, {2.5, 50.2}, {90.3, 45.7}, {40.1, 3.3}, 3.5);
        ring.quality = D3DRMRENDER_WIREFRAME;
    }
};

TEST(RasterizerThreads, PictureDoesNotDependOnTheThreadCount) {
    Canvas c(257, 161);  // bands of rows hold about 8K pixels: six of them, faces across their edges
    c.ambient = 0.2f;
    c.lights = {Directional({-1, -1, 1})};
    c.device.textureQuality = D3DRMTEXTURE_LINEAR;
    const BusyScene scene(c);
    rm::Rasterizer one(1);
    Render(one, c, {&scene.sphere, &scene.glass, &scene.ring});
    const auto color = c.color;
    const auto depth = c.depth;
    EXPECT_GT(Covered(c, kBlack).size(), 2000u);
    for (unsigned threads : {2u, 5u, 16u}) {
        rm::Rasterizer many(threads);
        Render(many, c, {&scene.sphere, &scene.glass, &scene.ring});
        EXPECT_EQ(c.color, color) << threads;
        EXPECT_EQ(c.depth, depth) << threads;
    }
}

// Every path the CPU has against the scalar loops, the reference: the same bits of colour and depth for
// plain, lit and quantised faces, each sampler, textures of power-of-two and other sides, coordinates far
// past the filter's limit, and targets whose rows end inside a group of four or eight pixels.
TEST(RasterizerPaths, EveryPathGivesTheScalarLoopsBits) {
    const Texture odd(5, 3, {0xFF102030, 0xFFF0E0D0, 0xFF00FF80, 0xFF808080, 0xFF1F2F3F, 0xFFFF0000, 0xFF0000FF,
                             0xFFABCDEF, 0xFF010203, 0xFFFEFDFC, 0xFF7F8081, 0xFF00FFFF, 0xFFFF00FF, 0xFF332211,
                             0xFF99AA00});
    struct Case {
        const char* name;
        std::uint32_t quality;
        std::uint32_t textureQuality;
        bool oddTexture = false;
        std::uint32_t model = D3DCOLOR_RGB;
        int shades = 256;
        bool dither = false;
    } cases[] = {
        {"unlit nearest", D3DRMRENDER_UNLITFLAT, D3DRMTEXTURE_NEAREST},
        {"unlit bilinear", D3DRMRENDER_UNLITFLAT, D3DRMTEXTURE_LINEAR},
        {"gouraud bilinear", D3DRMRENDER_GOURAUD, D3DRMTEXTURE_LINEAR},
        {"gouraud bilinear 5x3", D3DRMRENDER_GOURAUD, D3DRMTEXTURE_LINEAR, true},
        {"gouraud nearest 5x3", D3DRMRENDER_GOURAUD, D3DRMTEXTURE_NEAREST, true},
        {"flat bilinear", D3DRMRENDER_FLAT, D3DRMTEXTURE_LINEAR},
        {"phong bilinear 5x3", D3DRMRENDER_PHONG, D3DRMTEXTURE_LINEAR, true},
        {"gouraud mono dithered", D3DRMRENDER_GOURAUD, D3DRMTEXTURE_LINEAR, false, D3DCOLOR_MONO, 8, true},
    };
    std::vector<rm::RasterPath> paths;
    for (rm::RasterPath asked : {rm::RasterPath::kSse2, rm::RasterPath::kAvx2})
        if (rm::ChooseRasterPath(asked) == asked) paths.push_back(asked);
#if defined(__x86_64__)
    ASSERT_FALSE(paths.empty());  // SSE2 is part of x86-64
#endif
    for (const Case& k : cases) {
        for (const auto& [w, h] : {std::pair{13, 9}, std::pair{97, 61}}) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(w) + "x" + std::to_string(h));
            Canvas c(w, h);
            c.ambient = 0.2f;
            c.lights = {Directional({-1, -1, 1})};
            c.device.textureQuality = k.textureQuality;
            c.device.colorModel = k.model;
            c.device.shades = k.shades;
            c.device.dither = k.dither;
            BusyScene scene(c);
            scene.sphere.quality = k.quality;
            if (k.oddTexture) scene.sphere.texture = &odd.t;
            // Slanted, in front of the sphere's left half, its coordinates running far past the filter's limit.
            Mesh far = TexturedQuad(c, 0, 0, float(w) * 0.6f, float(h), -3e6f, -0.7f, 5e6f, 2.3f, scene.sphere.texture,
                                    3.5f, 6.0f);
            far.quality = k.quality;
            rm::Rasterizer reference(1, rm::RasterPath::kScalar);
            ASSERT_EQ(reference.Path(), rm::RasterPath::kScalar);
            Render(reference, c, {&scene.sphere, &far, &scene.glass, &scene.ring});
            const auto color = c.color;
            const auto depth = c.depth;
            EXPECT_GT(Covered(c, kBlack).size(), std::size_t(w * h / 3));
            for (rm::RasterPath path : paths) {
                rm::Rasterizer r(2, path);
                Render(r, c, {&scene.sphere, &far, &scene.glass, &scene.ring});
                EXPECT_EQ(c.color, color) << int(path);
                EXPECT_EQ(c.depth, depth) << int(path);
            }
        }
    }
}

// What the environment asks for is taken, bounded by what the CPU has; nothing set gives the widest.
TEST(RasterizerPaths, TheEnvironmentPicksAPath) {
    const rm::RasterPath widest = rm::ChooseRasterPath(rm::RasterPath::kAvx2);
    const struct {
        const char* value;
        rm::RasterPath expected;
    } cases[] = {{"scalar", rm::RasterPath::kScalar}, {"sse2", rm::ChooseRasterPath(rm::RasterPath::kSse2)},
                 {"avx2", widest}, {nullptr, widest}};
    const char* before = std::getenv("PLINDRA_RASTER_PATH");
    const std::string kept = before ? before : "";
    for (const auto& k : cases) {
        if (k.value) setenv("PLINDRA_RASTER_PATH", k.value, 1);
        else unsetenv("PLINDRA_RASTER_PATH");
        EXPECT_EQ(rm::ChooseRasterPath(rm::RasterPath::kAuto), k.expected) << (k.value ? k.value : "unset");
        EXPECT_EQ(rm::Rasterizer(1).Path(), k.expected);
    }
    if (before) setenv("PLINDRA_RASTER_PATH", kept.c_str(), 1);
    else unsetenv("PLINDRA_RASTER_PATH");
}

TEST(RasterizerClear, StretchesTheImageOverTheViewportOnly) {
    const Texture image(2, 2, {0xFF110000, 0xFF002200, 0xFF000033, 0xFF444444});
    Canvas c(8, 6);
    c.viewport = {2, 1, 4, 4, 0.5f, 1, 100};
    rm::Rasterizer r(3);
    struct Case {
        std::uint32_t flags;
        bool color, depth;
    };
    for (const Case& k : {Case{D3DRMCLEAR_TARGET | D3DRMCLEAR_ZBUFFER, true, true}, Case{D3DRMCLEAR_ZBUFFER, false, true},
                          Case{D3DRMCLEAR_TARGET, true, false}}) {
        std::fill(c.color.begin(), c.color.end(), 0xFFABCDEFu);
        std::fill(c.depth.begin(), c.depth.end(), 0.25f);
        r.Clear(c.target, c.viewport, k.flags, 0xFF000000, &image.t);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
                // The image's rows go bottom first: its row 1 fills the upper half.
                const std::uint32_t want =
                    inside && k.color ? image.texels[std::size_t((1 - (y - 1) / 2) * 2 + (x - 2) / 2)] : 0xFFABCDEFu;
                EXPECT_EQ(c.At(x, y), want) << x << "," << y;
                EXPECT_EQ(c.DepthAt(x, y), inside && k.depth ? 1.0f : 0.25f) << x << "," << y;
            }
        }
    }
    r.Clear(c.target, c.viewport, D3DRMCLEAR_TARGET, 0xFF123456, nullptr);
    EXPECT_EQ(c.At(3, 3), 0xFF123456u);
    EXPECT_EQ(c.At(0, 0), 0xFFABCDEFu);
}

// Clearing rectangles: each pixel inside one (and inside the viewport) gets what the whole clear gives it,
// with the image stretched over the whole viewport at a ratio that is no whole number; nothing else moves.
TEST(RasterizerClear, RectanglesGetWhatTheWholeClearGivesThemAndNothingElseChanges) {
    std::vector<std::uint32_t> texels(15);
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | std::uint32_t(i * 0x0B1D07u);
    const Texture image(3, 5, texels);
    Canvas c(12, 10);
    c.viewport = {1, 2, 9, 7, 0.5f, 1, 100};
    rm::Rasterizer r(3);
    using R = rm::RasterRect;
    struct Case {
        const char* name;
        std::vector<R> rects;
    } cases[] = {
        {"inside", {{3, 4, 6, 7}}},
        {"across the viewport's edges", {{-2, 0, 4, 5}, {7, 6, 15, 12}}},
        {"outside or empty", {{10, 0, 12, 10}, {4, 4, 4, 8}}},
        {"many", {{1, 2, 2, 3}, {2, 3, 5, 4}, {5, 5, 10, 9}}},
    };
    for (const bool withImage : {false, true}) {
        for (const std::uint32_t flags : {D3DRMCLEAR_TARGET | D3DRMCLEAR_ZBUFFER, D3DRMCLEAR_TARGET, D3DRMCLEAR_ZBUFFER}) {
            const rm::RasterTexture* img = withImage ? &image.t : nullptr;
            std::fill(c.color.begin(), c.color.end(), 0xFFABCDEFu);
            std::fill(c.depth.begin(), c.depth.end(), 0.25f);
            r.Clear(c.target, c.viewport, flags, 0xFF405060, img);
            const auto wholeColor = c.color;
            const auto wholeDepth = c.depth;
            for (const Case& k : cases) {
                SCOPED_TRACE(testing::Message() << k.name << " image " << withImage << " flags " << flags);
                std::fill(c.color.begin(), c.color.end(), 0xFFABCDEFu);
                std::fill(c.depth.begin(), c.depth.end(), 0.25f);
                r.Clear(c.target, c.viewport, flags, 0xFF405060, img, k.rects);
                for (int y = 0; y < c.H(); ++y) {
                    for (int x = 0; x < c.W(); ++x) {
                        bool inside = false;
                        for (const R& q : k.rects) inside |= x >= q.x0 && x < q.x1 && y >= q.y0 && y < q.y1;
                        const std::size_t i = std::size_t(y * c.W() + x);
                        EXPECT_EQ(c.color[i], inside ? wholeColor[i] : 0xFFABCDEFu) << x << "," << y;
                        EXPECT_EQ(c.depth[i], inside ? wholeDepth[i] : 0.25f) << x << "," << y;
                    }
                }
            }
        }
    }
}

}  // namespace
