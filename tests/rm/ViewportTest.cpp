#include "rm/Viewport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <numbers>

#include "rm/Device.h"
#include "rm/Frame.h"
#include "rm/Light.h"
#include "rm/Mesh.h"
#include "rm/MeshBuilder.h"
#include "rm/Overlay.h"
#include "rm/Texture.h"

namespace {

using rm::Frame;
using rm::Vector3;
using rm::Vector4;

// A square of side 2 at the frame's origin in its xy plane, normal -z, coloured.
std::shared_ptr<rm::Mesh> Square(std::uint32_t color, float half = 1, std::uint32_t quality = D3DRMRENDER_UNLITFLAT) {
    auto mesh = rm::Mesh::Create();
    const std::uint32_t faces[] = {0, 1, 2, 0, 2, 3};
    rm::GroupIndex id = 0;
    EXPECT_EQ(mesh->AddGroup(4, 2, 3, faces, &id), D3DRM_OK);
    D3DRMVERTEX v[4];
    const float xy[4][2] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = {xy[i][0], xy[i][1], 0};
        v[i].normal = {0, 0, -1};
        v[i].color = color;
    }
    EXPECT_EQ(mesh->SetVertices(id, 0, 4, v), D3DRM_OK);
    EXPECT_EQ(mesh->SetGroupQuality(id, quality), D3DRM_OK);
    return mesh;
}

// The program's rig: scene, pivot at the origin, camera 7 in front of it looking along +z.
struct Rig {
    std::shared_ptr<Frame> scene = Frame::Create();
    std::shared_ptr<Frame> pivot = Frame::Create(scene.get());
    std::shared_ptr<Frame> camera = Frame::Create(pivot.get());
    std::shared_ptr<rm::Device> device;
    std::shared_ptr<rm::Viewport> viewport;
    explicit Rig(int w = 80, int h = 60) {
        EXPECT_EQ(camera->SetPosition(pivot.get(), {0, 0, -7}), D3DRM_OK);
        EXPECT_EQ(rm::Device::Create(w, h, D3DCOLOR_RGB, &device, 2), D3DRM_OK);
        EXPECT_EQ(rm::Viewport::Create(device, camera, 0, 0, w, h, &viewport), D3DRM_OK);
    }
    std::shared_ptr<Frame> Place(Vector3 at, std::shared_ptr<rm::Visual> visual) {
        auto f = Frame::Create(scene.get());
        EXPECT_EQ(f->SetPosition(scene.get(), at), D3DRM_OK);
        EXPECT_EQ(f->AddVisual(std::move(visual)), D3DRM_OK);
        return f;
    }
    std::uint32_t Pixel(int x, int y) const { return device->Pixels()[y * device->GetWidth() + x]; }
};

TEST(Viewport, DefaultsAndRefusals) {
    Rig rig;
    EXPECT_EQ(rig.viewport->GetFront(), 1.0f);
    EXPECT_EQ(rig.viewport->GetBack(), 100.0f);
    EXPECT_EQ(rig.viewport->GetField(), 0.5f);
    EXPECT_EQ(rig.viewport->GetWidth(), 80);
    EXPECT_EQ(rig.viewport->SetBack(0.5f), D3DRMERR_BADVALUE);
    EXPECT_EQ(rig.viewport->SetFront(0), D3DRMERR_BADVALUE);
    EXPECT_EQ(rig.viewport->SetField(0), D3DRMERR_BADVALUE);
    EXPECT_EQ(rig.viewport->SetBack(5000), D3DRM_OK);
    EXPECT_EQ(rig.viewport->GetBack(), 5000.0f);

    std::shared_ptr<rm::Viewport> vp;
    struct Case {
        int x, y, w, h;
    } bad[] = {{0, 0, 0, 60}, {0, 0, 80, -1}, {1, 0, 80, 60}, {0, 30, 80, 31}, {-1, 0, 10, 10}};
    for (const auto& c : bad) EXPECT_EQ(rm::Viewport::Create(rig.device, rig.camera, c.x, c.y, c.w, c.h, &vp), D3DRMERR_BADVALUE);
    EXPECT_EQ(rm::Viewport::Create(nullptr, rig.camera, 0, 0, 8, 8, &vp), D3DRMERR_BADOBJECT);
    EXPECT_EQ(rm::Viewport::Create(rig.device, nullptr, 0, 0, 8, 8, &vp), D3DRMERR_BADOBJECT);
    EXPECT_EQ(vp, nullptr);
}

TEST(Viewport, TransformLandsOnPixelsAndInverseTransformUndoesIt) {
    Rig rig;
    // The origin is 7 in front of the camera, at the centre; one unit right is 60 / 7 pixels further
    // (the smaller side, 60, spans a field of 0.5 each way at distance 1).
    Vector4 q = rig.viewport->Transform({0, 0, 0});
    EXPECT_FLOAT_EQ(q.x / q.w, 40);
    EXPECT_FLOAT_EQ(q.y / q.w, 30);
    EXPECT_FLOAT_EQ(q.w, 7);
    q = rig.viewport->Transform({1, 1, 0});
    EXPECT_NEAR(q.x / q.w, 40 + 60.0f / 7, 1e-4f);
    EXPECT_NEAR(q.y / q.w, 30 - 60.0f / 7, 1e-4f);  // up is towards row 0

    // With the view orbited and panned, every point comes back.
    EXPECT_EQ(rig.pivot->AddRotation(D3DRMCOMBINE_BEFORE, 0.3f, 1, 0, 0.8f), D3DRM_OK);
    EXPECT_EQ(rig.pivot->SetPosition(rig.scene.get(), {0.5f, -1, 2}), D3DRM_OK);
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 9}, {0.01f, -0.02f, -3}};
    for (const Vector3& p : points) {
        const Vector3 back = rig.viewport->InverseTransform(rig.viewport->Transform(p));
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
        EXPECT_NEAR(back.z, p.z, 1e-4f);
    }
    // What a right drag does: move the screen point by pixels at its own depth.
    const Vector3 p{1, 2, 3};
    q = rig.viewport->Transform(p);
    const Vector4 before = q;
    q.x += 5 * q.w;
    q.y -= 3 * q.w;
    const Vector4 moved = rig.viewport->Transform(rig.viewport->InverseTransform(q));
    EXPECT_NEAR(moved.x / moved.w, before.x / before.w + 5, 1e-3f);
    EXPECT_NEAR(moved.y / moved.w, before.y / before.w - 3, 1e-3f);
    EXPECT_NEAR(moved.w, before.w, 1e-4f);
}

TEST(Viewport, PickReturnsEveryVisualUnderThePixelNearestFirst) {
    Rig rig;
    auto far = rig.Place({0, 0, 3}, Square(0xFF0000FFu));
    auto nearFrame = Frame::Create(rig.scene.get());
    EXPECT_EQ(nearFrame->SetPosition(rig.scene.get(), {0, 0, -1}), D3DRM_OK);
    auto nearChild = Frame::Create(nearFrame.get());
    auto nearMesh = Square(0xFFFF0000u, 0.5f);
    EXPECT_EQ(nearChild->AddVisual(nearMesh), D3DRM_OK);
    auto marker = rm::MeshBuilder::Create();
    const Vector3 tri[] = {{-0.2f, -0.2f, 0}, {0, 0.2f, 0}, {0.2f, -0.2f, 0}};
    const std::uint32_t face[] = {3, 0, 1, 2, 0};
    EXPECT_EQ(marker->AddFaces(3, tri, 0, nullptr, face), D3DRM_OK);
    rig.Place({3, 0, 0}, marker);
    // Behind the camera: never picked.
    rig.Place({0, 0, -9}, Square(0xFF00FF00u));

    auto hits = rig.viewport->Pick(40, 30);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].visual, nearMesh);
    EXPECT_NEAR(hits[0].distance, 6, 1e-4f);
    ASSERT_EQ(hits[0].framePath.size(), 3u);
    EXPECT_EQ(hits[0].framePath[0], rig.scene);
    EXPECT_EQ(hits[0].framePath[1], nearFrame);
    EXPECT_EQ(hits[0].framePath[2], nearChild);
    EXPECT_EQ(hits[1].visual.get(), far->GetVisuals()[0].get());
    EXPECT_NEAR(hits[1].position.z, 3, 1e-4f);

    // The builder 3 units right, 7 + 0 deep: 40 + 60 * 3 / 7 = 65.7.
    hits = rig.viewport->Pick(65, 30);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NE(hits[0].visual->AsMeshBuilder(), nullptr);

    // Inside the far square only (its half side 1 at distance 10: 6 pixels) but outside the near one.
    hits = rig.viewport->Pick(40 + 5, 30);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].visual.get(), far->GetVisuals()[0].get());

    EXPECT_TRUE(rig.viewport->Pick(2, 2).empty());   // empty space
    EXPECT_TRUE(rig.viewport->Pick(80, 30).empty());  // outside the rectangle
    EXPECT_TRUE(rig.viewport->Pick(-1, 30).empty());
    // A deleted frame's visual is gone from the scene.
    EXPECT_EQ(rig.scene->DeleteChild(nearFrame.get()), D3DRM_OK);
    hits = rig.viewport->Pick(40, 30);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].visual.get(), far->GetVisuals()[0].get());
}

TEST(Viewport, ClearFillsWithTheScenesBackgroundColourOrImage) {
    Rig rig(8, 6);
    rig.scene->SetSceneBackground(0xFF123456u);
    ASSERT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
    for (int i = 0; i < 48; ++i) ASSERT_EQ(rig.device->Pixels()[i] & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(rig.device->Depth()[0], 1.0f);

    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    img.setPixel(1, 1, qRgb(255, 255, 255));
    std::shared_ptr<rm::Texture> backdrop;
    ASSERT_EQ(rm::Texture::FromImage(img, &backdrop), D3DRM_OK);
    rig.scene->SetSceneBackgroundImage(backdrop);
    ASSERT_EQ(rig.viewport->Clear(D3DRMCLEAR_TARGET), D3DRM_OK);
    EXPECT_EQ(rig.Pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(rig.Pixel(7, 0) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(rig.Pixel(0, 5) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(rig.Pixel(7, 5) & 0xFFFFFFu, 0xFFFFFFu);
}

bool Covered(const std::vector<rm::RasterRect>& rects, int x, int y) {
    for (const auto& r : rects)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
}

// Pixels that differ between two pictures of the same size lie in the rectangles.
void ExpectChangesCovered(const QImage& before, const QImage& after, const std::vector<rm::RasterRect>& rects) {
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(Covered(rects, x, y)) << "changed pixel " << x << "," << y << " not dirty";
            }
    EXPECT_GT(changed, 0);
}

TEST(Viewport, DirtyRectanglesFollowClearAndRender) {
    Rig rig;
    rig.scene->SetSceneBackground(0xFF102030u);
    using R = rm::RasterRect;
    const std::vector<R> whole{{0, 0, 80, 60}};
    ASSERT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
    EXPECT_EQ(rig.viewport->GetDirtyRects(), whole);  // the first clear changes everything
    EXPECT_EQ(rig.viewport->Clear(D3DRMCLEAR_DIRTYRECTS), D3DRM_OK);
    EXPECT_TRUE(rig.viewport->GetDirtyRects().empty());

    // An upright square drawn: the rectangle is exactly the pixels it covers.
    auto f = rig.Place({-1.5f, 0, 0}, Square(0xFFFF0000u, 0.5f));
    const QImage empty = rig.device->Image();
    ASSERT_EQ(rig.viewport->Render(rig.scene.get()), D3DRM_OK);
    const QImage first = rig.device->Image();
    int x0 = 80, y0 = 60, x1 = 0, y1 = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            if (first.pixel(x, y) != empty.pixel(x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    ASSERT_LT(x0, x1);
    const std::vector<R> square{{x0, y0, x1, y1}};
    EXPECT_EQ(rig.viewport->GetDirtyRects(), square);
    EXPECT_EQ(rig.viewport->Render(rig.scene.get()), D3DRM_OK);  // the same again adds nothing new
    EXPECT_EQ(rig.viewport->GetDirtyRects(), square);

    // Moved: the next frame's clear wipes the old place, the render draws the new one.
    EXPECT_EQ(f->SetPosition(rig.scene.get(), {1.5f, 1, 0}), D3DRM_OK);
    EXPECT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
    EXPECT_EQ(rig.viewport->GetDirtyRects(), square);
    EXPECT_EQ(rig.viewport->Render(rig.scene.get()), D3DRM_OK);
    EXPECT_EQ(rig.viewport->GetDirtyRects().size(), 2u);
    ExpectChangesCovered(first, rig.device->Image(), rig.viewport->GetDirtyRects());

    // Depth alone changes no pixel; a new background changes every one.
    EXPECT_EQ(rig.viewport->Clear(D3DRMCLEAR_ZBUFFER | D3DRMCLEAR_DIRTYRECTS), D3DRM_OK);
    EXPECT_TRUE(rig.viewport->GetDirtyRects().empty());
    rig.scene->SetSceneBackground(0xFF000000u);
    EXPECT_EQ(rig.viewport->Clear(D3DRMCLEAR_TARGET), D3DRM_OK);
    EXPECT_EQ(rig.viewport->GetDirtyRects(), whole);

    // A viewport on part of the device keeps to its own rectangle.
    std::shared_ptr<rm::Viewport> part;
    ASSERT_EQ(rm::Viewport::Create(rig.device, rig.camera, 10, 5, 40, 30, &part), D3DRM_OK);
    EXPECT_EQ(part->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
    EXPECT_EQ(part->GetDirtyRects(), (std::vector<R>{{10, 5, 50, 35}}));
    EXPECT_EQ(part->Clear(D3DRMCLEAR_DIRTYRECTS), D3DRM_OK);
    rig.Place({0, 0, -5}, Square(0xFF00FF00u, 5));  // far larger than the view
    EXPECT_EQ(part->Render(rig.scene.get()), D3DRM_OK);
    EXPECT_EQ(part->GetDirtyRects(), (std::vector<R>{{10, 5, 50, 35}}));
}

// An overlay is a viewport's drawing like a render: its pixels are dirty, and the next clear wipes them.
TEST(Viewport, AnOverlayIsDirtyAndWipedByTheNextClear) {
    Rig rig;
    rig.scene->SetSceneBackground(0xFF102030u);
    ASSERT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
    ASSERT_EQ(rig.viewport->Render(rig.scene.get()), D3DRM_OK);
    ASSERT_EQ(rig.viewport->Clear(D3DRMCLEAR_DIRTYRECTS), D3DRM_OK);
    const QImage before = rig.device->Image();
    rm::Overlay overlay;
    overlay.lines = {{{-1, 0, 0}, {1, 0, 0}, 0xFFFFFF00u}};  // across the middle, 7 in front of the camera
    overlay.dots = {{{0, 1, 0}, 0xFFFF00FFu, 3}};
    ASSERT_EQ(rig.viewport->DrawOverlay(overlay), D3DRM_OK);
    const Vector4 mid = rig.viewport->Transform({0, 0, 0});
    EXPECT_EQ(rig.Pixel(int(mid.x / mid.w), int(mid.y / mid.w)), 0xFFFFFF00u);
    ASSERT_FALSE(rig.viewport->GetDirtyRects().empty());
    ExpectChangesCovered(before, rig.device->Image(), rig.viewport->GetDirtyRects());
    ASSERT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
    ASSERT_EQ(rig.viewport->Render(rig.scene.get()), D3DRM_OK);
    EXPECT_EQ(rig.device->Image(), before);

}

TEST(Viewport, DirtyRectanglesHoldEveryPixelDrawn) {
    struct Case {
        const char* name;
        std::uint32_t quality;
        int columns, rows;  // squares of a grid, each turned about z by 30 degrees
        std::uint32_t color = 0xFFFFFFFFu;
    } cases[] = {
        {"solid", D3DRMRENDER_UNLITFLAT, 1, 1},
        {"blended", D3DRMRENDER_UNLITFLAT, 1, 1, 0x80FFFFFFu},
        {"wireframe", D3DRMFILL_WIREFRAME | D3DRMSHADE_FLAT, 1, 1},
        {"points", D3DRMFILL_POINTS | D3DRMSHADE_FLAT, 1, 1},
        {"wireframe grid", D3DRMFILL_WIREFRAME | D3DRMSHADE_FLAT, 3, 2},
        {"many squares", D3DRMRENDER_UNLITFLAT, 6, 4},  // more than kMaxDirtyRects
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        EXPECT_EQ(rig.device->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY),
                  D3DRM_OK);
        EXPECT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
        EXPECT_EQ(rig.viewport->Clear(D3DRMCLEAR_DIRTYRECTS), D3DRM_OK);
        const QImage empty = rig.device->Image();
        for (int i = 0; i < c.columns; ++i)
            for (int j = 0; j < c.rows; ++j) {
                const float x = c.columns == 1 ? 0.0f : -2.5f + 5.0f * float(i) / float(c.columns - 1);
                const float y = c.rows == 1 ? 0.0f : -1.8f + 3.6f * float(j) / float(c.rows - 1);
                auto f = rig.Place({x, y, 0}, Square(c.color, c.columns == 1 ? 1.0f : 0.2f, c.quality));
                EXPECT_EQ(f->AddRotation(D3DRMCOMBINE_BEFORE, 0, 0, 1, std::numbers::pi_v<float> / 6), D3DRM_OK);
            }
        ASSERT_EQ(rig.viewport->Render(rig.scene.get()), D3DRM_OK);
        const auto& rects = rig.viewport->GetDirtyRects();
        EXPECT_LE(rects.size(), rm::Viewport::kMaxDirtyRects);
        const std::size_t squares = std::size_t(c.columns * c.rows);
        // Apart, so kept apart, until there are too many.
        if (squares <= rm::Viewport::kMaxDirtyRects) {
            EXPECT_EQ(rects.size(), squares);
        }
        ExpectChangesCovered(empty, rig.device->Image(), rects);
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t k = i + 1; k < rects.size(); ++k)
                EXPECT_FALSE(rects[i].x0 < rects[k].x1 && rects[k].x0 < rects[i].x1 && rects[i].y0 < rects[k].y1 &&
                             rects[k].y0 < rects[i].y1)
                    << "rectangles " << i << " and " << k << " overlap";
    }
}

// A backdrop of 7 x 5 different texels, so a stretch that is off by a pixel shows.
std::shared_ptr<rm::Texture> OddBackdrop() {
    QImage img(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) img.setPixel(x, y, qRgb(30 * x, 40 * y, 200 - 5 * (x + y)));
    std::shared_ptr<rm::Texture> t;
    EXPECT_EQ(rm::Texture::FromImage(img, &t), D3DRM_OK);
    return t;
}

struct Buffers {
    std::vector<std::uint32_t> color;
    std::vector<float> depth;
    explicit Buffers(rm::Device& d) {
        const std::size_t n = std::size_t(d.GetWidth()) * std::size_t(d.GetHeight());
        color.assign(d.Pixels(), d.Pixels() + n);
        depth.assign(d.Depth(), d.Depth() + n);
    }
};

// The clear rewrites only what the last frame drew, so the second of two frames with a square moved
// between them must be, colour and depth, the frame drawn fresh after a whole clear.
TEST(Viewport, FrameAfterAMoveIsTheFreshFramePixelForPixel) {
    struct Case {
        const char* name;
        bool backdrop;
        int x, y, w, h;   // the viewport on the 80 x 60 device
        bool separately;  // colour and depth cleared by two calls
    } cases[] = {
        {"background colour", false, 0, 0, 80, 60, false},
        {"backdrop", true, 0, 0, 80, 60, false},
        {"backdrop, part of the device", true, 7, 5, 61, 47, false},
        {"backdrop, colour and depth apart", true, 0, 0, 80, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto draw = [&](Vector3 movingAt, int frames) {
            auto rig = std::make_unique<Rig>();
            rig->scene->SetSceneBackground(0xFF102030u);
            if (c.backdrop) rig->scene->SetSceneBackgroundImage(OddBackdrop());
            std::shared_ptr<rm::Viewport> v;
            EXPECT_EQ(rm::Viewport::Create(rig->device, rig->camera, c.x, c.y, c.w, c.h, &v), D3DRM_OK);
            rig->Place({0.5f, -0.8f, 1}, Square(0xFF0000FFu, 0.8f));  // stays, partly behind the moving one
            auto moving = rig->Place({-1.5f, 0.3f, 0}, Square(0xFFFF0000u, 0.6f));
            for (int i = 0; i < frames; ++i) {
                if (i == frames - 1) {
                    EXPECT_EQ(moving->SetPosition(rig->scene.get(), movingAt), D3DRM_OK);
                }
                if (c.separately) {
                    EXPECT_EQ(v->Clear(D3DRMCLEAR_TARGET), D3DRM_OK);
                    EXPECT_EQ(v->Clear(D3DRMCLEAR_ZBUFFER), D3DRM_OK);
                } else {
                    EXPECT_EQ(v->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
                }
                EXPECT_EQ(v->Render(rig->scene.get()), D3DRM_OK);
            }
            return Buffers(*rig->device);
        };
        const Buffers fresh = draw({1.2f, 0.9f, 0}, 1);
        const Buffers moved = draw({1.2f, 0.9f, 0}, 3);
        std::size_t colorDiffs = 0, depthDiffs = 0;
        for (std::size_t i = 0; i < fresh.color.size(); ++i) {
            colorDiffs += fresh.color[i] != moved.color[i];
            depthDiffs += fresh.depth[i] != moved.depth[i];
        }
        EXPECT_EQ(colorDiffs, 0u);
        EXPECT_EQ(depthDiffs, 0u);
    }
}

// Where the viewport cannot know what the buffers hold, the clear is whole. A pixel written straight into
// the buffers (which the viewport does not track) shows which: a whole clear wipes it, a partial one not.
TEST(Viewport, ClearIsWholeWhenTheBackgroundOrTheDeviceChanged) {
    enum class Change { kNone, kBackground, kBackdrop, kOtherViewport };
    struct Case {
        const char* name;
        Change change;
        bool wholeColor, wholeDepth;
    } cases[] = {
        {"nothing changed", Change::kNone, false, false},
        {"background colour", Change::kBackground, true, false},
        {"backdrop image", Change::kBackdrop, true, false},
        {"another viewport drew on the device", Change::kOtherViewport, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.scene->SetSceneBackground(0xFF102030u);
        rig.Place({0, 0, 0}, Square(0xFFFF0000u, 0.5f));
        ASSERT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
        ASSERT_EQ(rig.viewport->Render(rig.scene.get()), D3DRM_OK);
        ASSERT_EQ(rig.Pixel(40, 30), 0xFFFF0000u);
        const std::size_t corner = 2 * 80 + 3;
        rig.device->Pixels()[corner] = 0xFFABCDEFu;
        rig.device->Depth()[corner] = 0.25f;
        std::shared_ptr<rm::Viewport> other;
        switch (c.change) {
            case Change::kBackground: rig.scene->SetSceneBackground(0xFF405060u); break;
            case Change::kBackdrop: rig.scene->SetSceneBackgroundImage(OddBackdrop()); break;
            case Change::kOtherViewport:
                ASSERT_EQ(rm::Viewport::Create(rig.device, rig.camera, 0, 0, 40, 30, &other), D3DRM_OK);
                ASSERT_EQ(other->Render(rig.scene.get()), D3DRM_OK);
                break;
            default: break;
        }
        ASSERT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);

        // What a whole clear gives, from a device that never drew.
        Rig fresh;
        fresh.scene->SetSceneBackground(rig.scene->GetSceneBackground());
        fresh.scene->SetSceneBackgroundImage(rig.scene->GetSceneBackgroundImage());
        ASSERT_EQ(fresh.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
        EXPECT_EQ(rig.Pixel(40, 30), fresh.Pixel(40, 30));  // what was drawn is always wiped
        EXPECT_EQ(rig.device->Depth()[30 * 80 + 40], 1.0f);
        EXPECT_EQ(rig.device->Pixels()[corner], c.wholeColor ? fresh.device->Pixels()[corner] : 0xFFABCDEFu);
        EXPECT_EQ(rig.device->Depth()[corner], c.wholeDepth ? 1.0f : 0.25f);
    }
}

TEST(Viewport, RenderDrawsTheTreeNearestInFront) {
    Rig rig;
    rig.scene->SetSceneBackground(0xFF000000u);
    rig.Place({0, 0, 3}, Square(0xFF0000FFu));
    auto parent = Frame::Create(rig.scene.get());
    EXPECT_EQ(parent->SetPosition(rig.scene.get(), {0, 0, -1}), D3DRM_OK);
    auto child = Frame::Create(parent.get());
    EXPECT_EQ(child->AddVisual(Square(0xFFFF0000u, 0.5f)), D3DRM_OK);
    ASSERT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
    ASSERT_EQ(rig.viewport->Render(rig.scene.get()), D3DRM_OK);
    EXPECT_EQ(rig.Pixel(40, 30) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(rig.Pixel(45, 30) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(rig.Pixel(2, 2) & 0xFFFFFFu, 0x000000u);
    EXPECT_EQ(rig.device->Image().pixel(40, 30) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(rig.viewport->Render(nullptr), D3DRMERR_BADOBJECT);
}

// Lights reach the rasterizer in camera space: with the view orbited half a turn, a light shining at the
// square's face lights it, one shining along its back does not.
// Faces turned away from the camera are not drawn; a frame that mirrors its skin keeps the skin's
// outside out.
TEST(Viewport, FacesTurnedAwayAreCulledMirroredOrNot) {
    struct Case {
        float turn;            // about y, radians
        Vector3 scale;
        bool drawn;
    } cases[] = {
        {0, {1, 1, 1}, true},
        {std::numbers::pi_v<float>, {1, 1, 1}, false},
        {0, {-1, 1, 1}, true},   // mirrored, still facing the camera
        {std::numbers::pi_v<float>, {-1, 1, 1}, false},
        {0, {1, 1, -1}, false},  // mirrored along the view: the same corners, but its front now faces away
        {std::numbers::pi_v<float>, {1, 1, -1}, true},
    };
    for (const auto& c : cases) {
        Rig rig;
        auto f = rig.Place({0, 0, 0}, Square(0xFFFFFFFFu));
        EXPECT_EQ(f->AddScale(D3DRMCOMBINE_BEFORE, c.scale.x, c.scale.y, c.scale.z), D3DRM_OK);
        EXPECT_EQ(f->AddRotation(D3DRMCOMBINE_BEFORE, 0, 1, 0, c.turn), D3DRM_OK);
        EXPECT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
        ASSERT_EQ(rig.viewport->Render(rig.scene.get()), D3DRM_OK);
        EXPECT_EQ(rig.Pixel(40, 30) == 0xFFFFFFFFu, c.drawn) << c.turn << " " << c.scale.x << c.scale.z;
    }
}

TEST(Viewport, LightsFollowTheirFramesIntoCameraSpace) {
    struct Case {
        Vector3 lightDirection;
        bool lit;
    } cases[] = {{{0, 0, -1}, true}, {{0, 0, 1}, false}};
    for (const auto& c : cases) {
        Rig rig;
        // camera at +7, looking -z
        EXPECT_EQ(rig.pivot->AddRotation(D3DRMCOMBINE_BEFORE, 0, 1, 0, std::numbers::pi_v<float>), D3DRM_OK);
        auto square = Square(0xFFFFFFFFu);
        EXPECT_EQ(square->SetGroupQuality(0, D3DRMRENDER_FLAT), D3DRM_OK);
        // Turned with the camera, so that its front (and its normals) face the camera.
        auto turned = rig.Place({0, 0, 0}, square);
        EXPECT_EQ(turned->AddRotation(D3DRMCOMBINE_BEFORE, 0, 1, 0, std::numbers::pi_v<float>), D3DRM_OK);
        auto light = Frame::Create(rig.scene.get());
        EXPECT_EQ(light->SetPosition(rig.scene.get(), {0, 0, 5}), D3DRM_OK);
        EXPECT_EQ(light->SetOrientation(rig.scene.get(), c.lightDirection, {0, 1, 0}), D3DRM_OK);
        EXPECT_EQ(light->AddLight(rm::Light::CreateRGB(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1)), D3DRM_OK);
        EXPECT_EQ(rig.scene->AddLight(rm::Light::CreateRGB(D3DRMLIGHT_AMBIENT, 0.2f, 0.2f, 0.2f)), D3DRM_OK);
        EXPECT_EQ(rig.viewport->Clear(D3DRMCLEAR_ALL), D3DRM_OK);
        ASSERT_EQ(rig.viewport->Render(rig.scene.get()), D3DRM_OK);
        const std::uint32_t red = (rig.Pixel(40, 30) >> 16) & 0xFF;
        if (c.lit)
            EXPECT_GT(red, 240u);
        else
            EXPECT_NEAR(double(red), 0.2 * 255, 3);
    }
}

}  // namespace
