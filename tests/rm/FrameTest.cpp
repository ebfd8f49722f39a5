#include "rm/Frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "../support/ExpectNear.h"
#include "rm/Light.h"
#include "rm/Mesh.h"

namespace {

using rm::Frame;
using rm::Vector3;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
// Placements to a hundred-thousandth.
constexpr float kNear = 1e-5f;

// A scene with frame a at (1, 2, 3) turned a quarter about y, so a's +x is the world's -z and its +z the
// world's +x; c sits at (5, 5, 5) unturned.
struct Scene {
    std::shared_ptr<Frame> root = Frame::Create();
    std::shared_ptr<Frame> a = Frame::Create(root.get());
    std::shared_ptr<Frame> c = Frame::Create(root.get());
    Scene() {
        EXPECT_EQ(a->SetPosition(root.get(), {1, 2, 3}), D3DRM_OK);
        EXPECT_EQ(a->AddRotation(D3DRMCOMBINE_BEFORE, 0, 1, 0, kHalfPi), D3DRM_OK);
        EXPECT_EQ(c->SetPosition(root.get(), {5, 5, 5}), D3DRM_OK);
    }
};

TEST(Frame, PositionsReadInAnyReferenceFrame) {
    Scene s;
    auto b = Frame::Create(s.a.get());
    ASSERT_EQ(b->SetPosition(s.a.get(), {1, 0, 0}), D3DRM_OK);
    test::ExpectNear(b->GetPosition(s.root.get()), (Vector3{1, 2, 2}), kNear);
    test::ExpectNear(b->GetPosition(nullptr), (Vector3{1, 0, 0}), kNear);  // null: the parent
    test::ExpectNear(b->GetPosition(s.c.get()), (Vector3{-4, -3, -3}), kNear);
    test::ExpectNear(b->GetPosition(b.get()), (Vector3{0, 0, 0}), kNear);

    ASSERT_EQ(b->SetPosition(s.c.get(), {0, 0, 0}), D3DRM_OK);
    test::ExpectNear(b->GetPosition(s.root.get()), (Vector3{5, 5, 5}), kNear);
    // (4, 3, 2) from a's origin in world axes is (-2, 3, 4) along a's turned axes.
    test::ExpectNear(b->GetPosition(s.a.get()), (Vector3{-2, 3, 4}), kNear);
    // Relative to itself: a step along its own axes, which are a's.
    ASSERT_EQ(b->SetPosition(b.get(), {0, 0, 1}), D3DRM_OK);
    test::ExpectNear(b->GetPosition(s.root.get()), (Vector3{6, 5, 5}), kNear);
}

// The turning sense every caller relies on (left drags, orbiting, light markers).
TEST(Frame, PositiveTurnsAreLeftHanded) {
    struct Case {
        Vector3 axis;
        Vector3 point, expected;
    } cases[] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -2}, {1, 0, 0}, {0, -1, 0}},  // the axis need not be unit
    };
    for (const auto& c : cases) {
        auto f = Frame::Create();
        ASSERT_EQ(f->AddRotation(D3DRMCOMBINE_REPLACE, c.axis.x, c.axis.y, c.axis.z, kHalfPi), D3DRM_OK);
        test::ExpectNear(math::TransformPoint(c.point, f->GetTransform()), c.expected, kNear);
    }
}

TEST(Frame, CombineTypes) {
    struct Case {
        const char* what;
        D3DRMCOMBINETYPE combine;
        Vector3 expected;  // where the local point (1, 0, 0) lands in the parent, the frame first at (1, 0, 0)
    } cases[] = {
        {"scale", D3DRMCOMBINE_REPLACE, {2, 0, 0}},     {"scale", D3DRMCOMBINE_BEFORE, {3, 0, 0}},
        {"scale", D3DRMCOMBINE_AFTER, {4, 0, 0}},       {"rotate", D3DRMCOMBINE_REPLACE, {0, 1, 0}},
        {"rotate", D3DRMCOMBINE_BEFORE, {1, 1, 0}},     {"rotate", D3DRMCOMBINE_AFTER, {0, 2, 0}},
        {"translate", D3DRMCOMBINE_REPLACE, {1, 5, 0}}, {"translate", D3DRMCOMBINE_BEFORE, {2, 5, 0}},
        {"translate", D3DRMCOMBINE_AFTER, {2, 5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " " << c.combine);
        auto root = Frame::Create();
        auto f = Frame::Create(root.get());
        EXPECT_EQ(f->SetPosition(root.get(), {1, 0, 0}), D3DRM_OK);
        const std::string what = c.what;
        rm::Result r = E_FAIL;
        if (what == "scale") r = f->AddScale(c.combine, 2, 2, 2);
        if (what == "rotate") r = f->AddRotation(c.combine, 0, 0, 1, kHalfPi);
        if (what == "translate") r = f->AddTranslation(c.combine, 0, 5, 0);
        ASSERT_EQ(r, D3DRM_OK);
        test::ExpectNear(math::TransformPoint(Vector3{1, 0, 0}, f->GetTransform()), c.expected, kNear);
    }
    auto f = Frame::Create();
    EXPECT_EQ(f->AddRotation(D3DRMCOMBINE_BEFORE, 0, 0, 0, 1), D3DRMERR_BADVALUE);
    EXPECT_EQ(f->AddScale(D3DRMCOMBINETYPE(7), 2, 2, 2), D3DRMERR_BADVALUE);
    // A locked axis of a scale step would flatten the frame beyond repair.
    EXPECT_EQ(f->AddScale(D3DRMCOMBINE_BEFORE, 0.05f, 0.05f, 0), D3DRMERR_BADVALUE);
    EXPECT_EQ(f->AddScale(D3DRMCOMBINE_AFTER, 1, NAN, 1), D3DRMERR_BADVALUE);
    test::ExpectNear(math::TransformPoint(Vector3{1, 1, 1}, f->GetTransform()), (Vector3{1, 1, 1}), kNear);
}

TEST(Frame, OrientationSetAndRead) {
    Scene s;
    auto light = Frame::Create(s.root.get());
    ASSERT_EQ(light->SetOrientation(s.root.get(), {-1, -1, 1}, {0, 1, 0}), D3DRM_OK);
    Vector3 dir, up;
    light->GetOrientation(s.root.get(), &dir, &up);
    const float k = 1 / std::sqrt(3.0f);
    test::ExpectNear(dir, (Vector3{-k, -k, k}), kNear);
    EXPECT_NEAR(rm::Dot(dir, up), 0, 1e-6f);
    EXPECT_NEAR(rm::Modulus(up), 1, 1e-6f);
    EXPECT_GT(up.y, 0);
    EXPECT_NEAR(rm::Dot(rm::Cross(dir, up), Vector3{0, 1, 0}), 0, 1e-6f);  // up stays in the plane of dir and y

    // Given relative to a (turned a quarter about y): a's +z is the world's +x.
    ASSERT_EQ(light->SetOrientation(s.a.get(), {0, 0, 1}, {0, 1, 0}), D3DRM_OK);
    light->GetOrientation(s.root.get(), &dir, &up);
    test::ExpectNear(dir, (Vector3{1, 0, 0}), kNear);
    test::ExpectNear(up, (Vector3{0, 1, 0}), kNear);
    light->GetOrientation(s.a.get(), &dir, &up);
    test::ExpectNear(dir, (Vector3{0, 0, 1}), kNear);

    // Position and scale survive; a bad pair changes nothing.
    auto f = Frame::Create(s.root.get());
    EXPECT_EQ(f->SetPosition(s.root.get(), {3, 4, 5}), D3DRM_OK);
    EXPECT_EQ(f->AddScale(D3DRMCOMBINE_BEFORE, 2, 2, 2), D3DRM_OK);
    ASSERT_EQ(f->SetOrientation(s.root.get(), {1, 0, 0}, {0, 1, 0}), D3DRM_OK);
    test::ExpectNear(math::TransformPoint(Vector3{0, 0, 1}, f->GetTransform()), (Vector3{5, 4, 5}), kNear);
    const math::Matrix4 before = f->GetTransform();
    EXPECT_EQ(f->SetOrientation(s.root.get(), {0, 0, 0}, {0, 1, 0}), D3DRMERR_BADVALUE);
    EXPECT_EQ(f->SetOrientation(s.root.get(), {0, 2, 0}, {0, 1, 0}), D3DRMERR_BADVALUE);
    EXPECT_EQ(std::memcmp(&before, &f->GetTransform(), sizeof before), 0);
}

TEST(Frame, MoveAppliesVelocityRelativeToItsReference) {
    Scene s;
    auto f = Frame::Create(s.root.get());
    auto child = Frame::Create(f.get());
    EXPECT_EQ(child->SetPosition(f.get(), {0, 1, 0}), D3DRM_OK);
    // a's +x is the world's -z.
    ASSERT_EQ(f->SetVelocity(s.a.get(), {1, 0, 0}), D3DRM_OK);
    test::ExpectNear(f->GetVelocity(s.root.get()), (Vector3{0, 0, -1}), kNear);
    test::ExpectNear(f->GetVelocity(s.a.get()), (Vector3{1, 0, 0}), kNear);
    EXPECT_EQ(s.root->Move(2), D3DRM_OK);
    test::ExpectNear(f->GetPosition(s.root.get()), (Vector3{0, 0, -2}), kNear);
    EXPECT_EQ(s.root->Move(0.5f), D3DRM_OK);
    test::ExpectNear(f->GetPosition(s.root.get()), (Vector3{0, 0, -2.5f}), kNear);
    // The child rides along and keeps its place on the parent.
    test::ExpectNear(child->GetPosition(s.root.get()), (Vector3{0, 1, -2.5f}), kNear);
    test::ExpectNear(child->GetPosition(f.get()), (Vector3{0, 1, 0}), kNear);
    // Moving a subtree leaves the rest alone.
    EXPECT_EQ(f->SetVelocity(s.root.get(), {}), D3DRM_OK);
    EXPECT_EQ(child->SetVelocity(s.root.get(), {1, 0, 0}), D3DRM_OK);
    EXPECT_EQ(s.c->SetVelocity(s.root.get(), {0, 1, 0}), D3DRM_OK);
    EXPECT_EQ(f->Move(1), D3DRM_OK);
    test::ExpectNear(child->GetPosition(s.root.get()), (Vector3{1, 1, -2.5f}), kNear);
    test::ExpectNear(s.c->GetPosition(s.root.get()), (Vector3{5, 5, 5}), kNear);
}

TEST(Frame, VelocityWithRotationTurnsWithTheFrame) {
    // The frame starts unturned (scaled by 2, which must not speed it up) with the velocity (0, 0, 1) of
    // the scene; then it is turned a quarter about y, which takes its +z to the scene's +x.
    enum class Turn { kByMove, kByAddRotation, kBySetOrientation };
    struct Case {
        Turn turn;
        bool withRotation;
        Vector3 expected;  // the position after one Move(1)
    } cases[] = {
        {Turn::kByMove, true, {1, 0, 0}},           {Turn::kByMove, false, {0, 0, 1}},
        {Turn::kByAddRotation, true, {1, 0, 0}},    {Turn::kByAddRotation, false, {0, 0, 1}},
        {Turn::kBySetOrientation, true, {1, 0, 0}}, {Turn::kBySetOrientation, false, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << int(c.turn) << " withRotation " << c.withRotation);
        auto root = Frame::Create();
        auto f = Frame::Create(root.get());
        EXPECT_EQ(f->AddScale(D3DRMCOMBINE_BEFORE, 2, 2, 2), D3DRM_OK);
        ASSERT_EQ(f->SetVelocity(root.get(), {0, 0, 1}, c.withRotation), D3DRM_OK);
        test::ExpectNear(f->GetVelocity(root.get()), (Vector3{0, 0, 1}), kNear);
        switch (c.turn) {
            case Turn::kByMove: ASSERT_EQ(f->SetRotation(root.get(), {0, 1, 0}, kHalfPi), D3DRM_OK); break;
            case Turn::kByAddRotation:
                ASSERT_EQ(f->AddRotation(D3DRMCOMBINE_BEFORE, 0, 1, 0, kHalfPi), D3DRM_OK);
                break;
            case Turn::kBySetOrientation: ASSERT_EQ(f->SetOrientation(root.get(), {1, 0, 0}, {0, 1, 0}), D3DRM_OK); break;
        }
        EXPECT_EQ(root->Move(1), D3DRM_OK);
        test::ExpectNear(f->GetPosition(root.get()), c.expected, kNear);
        test::ExpectNear(f->GetVelocity(root.get()), c.expected, kNear);
    }

    // Given relative to another frame, the velocity still starts out as that frame sees it: a's +x is the
    // scene's -z.
    Scene s;
    auto g = Frame::Create(s.root.get());
    ASSERT_EQ(g->SetVelocity(s.a.get(), {1, 0, 0}, true), D3DRM_OK);
    test::ExpectNear(g->GetVelocity(s.root.get()), (Vector3{0, 0, -1}), kNear);
    EXPECT_EQ(g->AddRotation(D3DRMCOMBINE_BEFORE, 0, 1, 0, kHalfPi), D3DRM_OK);  // -z turns to -x
    EXPECT_EQ(s.root->Move(1), D3DRM_OK);
    test::ExpectNear(g->GetPosition(s.root.get()), (Vector3{-1, 0, 0}), kNear);
}

TEST(Frame, MoveAppliesRotationAboutTheFramesOrigin) {
    Scene s;
    auto f = Frame::Create(s.root.get());
    EXPECT_EQ(f->SetPosition(s.root.get(), {0, 0, 4}), D3DRM_OK);
    ASSERT_EQ(f->SetRotation(s.root.get(), {0, 1, 0}, kHalfPi / 2), D3DRM_OK);
    EXPECT_EQ(s.root->Move(1), D3DRM_OK);
    EXPECT_EQ(s.root->Move(1), D3DRM_OK);
    Vector3 dir, up;
    f->GetOrientation(s.root.get(), &dir, &up);
    test::ExpectNear(dir, (Vector3{1, 0, 0}), kNear);  // +z turned a quarter about +y
    test::ExpectNear(f->GetPosition(s.root.get()), (Vector3{0, 0, 4}), kNear);

    // An axis given in a turned frame: a's x is the world's -z, so the turn is about the world's z.
    auto g = Frame::Create(s.root.get());
    ASSERT_EQ(g->SetRotation(s.a.get(), {-1, 0, 0}, kHalfPi), D3DRM_OK);
    Vector3 axis;
    float theta = 0;
    g->GetRotation(s.root.get(), &axis, &theta);
    test::ExpectNear(axis, (Vector3{0, 0, 1}), kNear);
    EXPECT_FLOAT_EQ(theta, kHalfPi);
    EXPECT_EQ(g->Move(1), D3DRM_OK);
    g->GetOrientation(s.root.get(), &dir, &up);
    test::ExpectNear(up, (Vector3{-1, 0, 0}), kNear);  // +y turned a quarter about +z goes to -x
    // Angle 0 stops it.
    EXPECT_EQ(g->SetRotation(s.root.get(), {0, 1, 0}, 0), D3DRM_OK);
    EXPECT_EQ(g->Move(1), D3DRM_OK);
    g->GetOrientation(s.root.get(), &dir, &up);
    test::ExpectNear(up, (Vector3{-1, 0, 0}), kNear);
}

void CountDestroy(rm::Visual*, void* arg) { ++*static_cast<int*>(arg); }

TEST(Frame, DeletingAFrameReleasesItsVisualsLightsAndChildren) {
    auto root = Frame::Create();
    int destroyed = 0;
    std::weak_ptr<rm::Light> light;
    std::weak_ptr<Frame> grandchild;
    Frame* child = nullptr;
    {
        auto f = Frame::Create(root.get());
        child = f.get();
        auto mesh = rm::Mesh::Create();
        EXPECT_EQ(mesh->AddDestroyCallback(CountDestroy, &destroyed), D3DRM_OK);
        EXPECT_EQ(f->AddVisual(mesh), D3DRM_OK);
        EXPECT_EQ(f->AddVisual(mesh), D3DRM_OK);  // once only
        EXPECT_EQ(f->GetVisuals().size(), 1u);
        auto l = rm::Light::CreateRGB(D3DRMLIGHT_POINT, 1, 1, 1);
        EXPECT_EQ(f->AddLight(l), D3DRM_OK);
        light = l;
        grandchild = Frame::Create(f.get());
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_FALSE(light.expired());
    ASSERT_EQ(root->DeleteChild(child), D3DRM_OK);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(light.expired());
    EXPECT_TRUE(grandchild.expired());
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ(root->DeleteChild(child), D3DRMERR_NOTFOUND);
}

TEST(Frame, ChildrenMoveBetweenParentsAndSurviveTheirParent) {
    auto root = Frame::Create();
    auto p = Frame::Create(root.get());
    auto q = Frame::Create(root.get());
    EXPECT_EQ(q->SetPosition(root.get(), {10, 0, 0}), D3DRM_OK);
    auto f = Frame::Create(p.get());
    EXPECT_EQ(f->SetPosition(p.get(), {1, 0, 0}), D3DRM_OK);
    ASSERT_EQ(q->AddChild(f), D3DRM_OK);
    EXPECT_EQ(f->GetParent(), q.get());
    EXPECT_TRUE(p->GetChildren().empty());
    test::ExpectNear(f->GetPosition(root.get()), (Vector3{11, 0, 0}), kNear);  // local place kept
    EXPECT_EQ(f->AddChild(q), D3DRMERR_BADVALUE);                         // no cycles
    EXPECT_EQ(f->AddChild(f), D3DRMERR_BADVALUE);
    EXPECT_EQ(f->GetScene(), root.get());

    EXPECT_EQ(root->DeleteChild(q.get()), D3DRM_OK);
    EXPECT_EQ(q->GetParent(), nullptr);
    q.reset();  // f is still held here
    EXPECT_EQ(f->GetParent(), nullptr);
    EXPECT_EQ(f->GetScene(), f.get());
}

TEST(Frame, SceneBackground) {
    auto root = Frame::Create();
    EXPECT_EQ(root->GetSceneBackground(), 0xFF000000u);
    root->SetSceneBackgroundRGB(1, 0.5f, 0);
    EXPECT_EQ(root->GetSceneBackground(), 0xFFFF8000u);
    EXPECT_EQ(root->GetSceneBackgroundImage(), nullptr);
}

}  // namespace
