// The view's camera: framing the samples as the program shows them, the side views, the wheel's zoom and
// the blend between two poses, measured through the program's own viewport.
#include "scene/ViewCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "../support/ExpectNear.h"
#include "SkinFixture.h"
#include "rm/Frame.h"
#include "rm/Viewport.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"

namespace {

using scene::ViewPose;
using test::ExpectNear;


// The program's device and scene with a sample opened in it.
class ViewCamera : public scene_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        Start();
    }
    void Open(const std::string& sample) {
        ASSERT_EQ(scene::ReadSkin(stage, std::string(PLINDRA_SAMPLES_DIR) + "/" + sample, "", Keep()), scene::kSkinLoaded)
            << errors.Last();
    }
    scene::ViewShape Shape() const {
        const rm::Viewport& v = *app.viewport;
        return {v.GetField(), float(v.GetWidth()) / float(v.GetHeight())};
    }
    // Where the viewport draws a point of the scene, in pixels.
    rm::Vector3 OnScreen(rm::Vector3 p) const {
        const rm::Vector4 q = app.viewport->Transform(math::TransformPoint(p, app.scene->GetWorldTransform()));
        return {q.x / q.w, q.y / q.w, q.w};
    }
    // The skin's box as the viewport draws it: its pixel extent over the smaller side, and its middle.
    void Measure(const rm::Box& box, float* share, rm::Vector3* middle) const {
        float left = std::numeric_limits<float>::infinity(), right = -left, top = left, bottom = -left;
        for (int i = 0; i < 8; ++i) {
            const rm::Vector3 s = OnScreen({i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                                            i & 4 ? box.max.z : box.min.z});
            left = std::min(left, s.x);
            right = std::max(right, s.x);
            top = std::min(top, s.y);
            bottom = std::max(bottom, s.y);
        }
        const float smaller = float(std::min(app.viewport->GetWidth(), app.viewport->GetHeight()));
        *share = std::max(right - left, bottom - top) / smaller;
        *middle = {(left + right) / 2, (top + bottom) / 2, 0};
    }
    ViewPose Now() const { return scene::CurrentPose(*app.scene, *app.pivot, *app.camera); }
    void Apply(const ViewPose& pose) {
        ASSERT_EQ(scene::ApplyPose(pose, *app.scene, *app.pivot, *app.camera, app.viewport.get()), D3DRM_OK);
    }
};

// Each sample framed from the start camera takes 70 to 90 % of the smaller side, in the middle of the
// view, and none of it is cut by the front plane; the start camera showed the small ones far smaller.
TEST_F(ViewCamera, FramingPutsEachSampleInsideMostOfTheSmallerSide) {
    for (const char* sample : {"head.skn", "hands.skn", "adult-body.skn", "child-body.skn"}) {
        SCOPED_TRACE(sample);
        scene::ClearSelection(stage);
        skins.clear();
        Apply(scene::kHomePose);
        Open(sample);
        rm::Box box;
        ASSERT_TRUE(scene::SkinsBox(stage, *app.scene, &box));
        float share = 0;
        rm::Vector3 middle;
        Measure(box, &share, &middle);
        const float before = share;

        Apply(scene::FramedPose(Now(), box, Shape()));
        Measure(box, &share, &middle);
        EXPECT_GE(share, 0.7f);
        EXPECT_LE(share, 0.9f);
        EXPECT_NEAR(middle.x, float(app.viewport->GetWidth()) / 2, app.viewport->GetWidth() * 0.05f);
        EXPECT_NEAR(middle.y, float(app.viewport->GetHeight()) / 2, app.viewport->GetHeight() * 0.05f);
        const float nearest = Now().distance - (box.max.z - box.min.z) / 2;
        EXPECT_LT(app.viewport->GetFront(), nearest) << "the front plane stays in front of the skin";
        if (std::string(sample) == "head.skn") {
            EXPECT_LT(before, 0.3f) << "the case would not show a small skin";
        }
    }
}

// A side view looks at its centre from its side: the centre lands in the middle of the view, the camera
// stands distance away on the side named.
TEST_F(ViewCamera, SideViewsLookAtTheCentreFromTheirSide) {
    const rm::Vector3 centre{0.5f, 1.0f, -0.25f};
    struct Case {
        scene::ViewSide side;
        rm::Vector3 eyeFromCentre;
    };
    const Case cases[] = {
        {scene::ViewSide::Front, {0, 0, -3}}, {scene::ViewSide::Back, {0, 0, 3}}, {scene::ViewSide::Right, {3, 0, 0}},
        {scene::ViewSide::Left, {-3, 0, 0}},  {scene::ViewSide::Top, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        Apply(scene::SidePose(c.side, centre, 3));
        ExpectNear(app.camera->GetPosition(app.scene.get()), centre + c.eyeFromCentre);
        const rm::Vector3 s = OnScreen(centre);
        EXPECT_NEAR(s.x, float(app.viewport->GetWidth()) / 2, 0.5f);
        EXPECT_NEAR(s.y, float(app.viewport->GetHeight()) / 2, 0.5f);
        const ViewPose back = Now();
        ExpectNear(back.centre, centre);
        EXPECT_NEAR(back.distance, 3, 1e-4f);
    }
    // The top view shows the front (-z) at the bottom of the picture.
    Apply(scene::SidePose(scene::ViewSide::Top, centre, 3));
    EXPECT_GT(OnScreen(centre + rm::Vector3{0, 0, -0.5f}).y, OnScreen(centre).y);
}

// Notch after notch the wheel brings the camera nearer and never to the centre or past it; out takes it
// back as far.
TEST(ViewZoom, TheWheelNeverReachesTheCentre) {
    float distance = 7;
    for (int notch = 0; notch < 400; ++notch) {
        const float next = scene::ZoomedDistance(distance, 1);
        ASSERT_GT(next, 0.0f) << notch;
        ASSERT_LE(next, distance) << notch;
        distance = next;
    }
    EXPECT_GE(distance, scene::kNearestDistance);
    EXPECT_NEAR(scene::ZoomedDistance(2, 1), 2 * (1 - scene::kWheelZoomShare), 1e-5f);
    EXPECT_NEAR(scene::ZoomedDistance(scene::ZoomedDistance(2, 1), -1), 2, 1e-5f);
    EXPECT_NEAR(scene::ZoomedDistance(2, 2.5f), 2 * std::pow(1 - scene::kWheelZoomShare, 2.5f), 1e-5f);
    // Past the centre already (the zoom keys go through it): the wheel brings it back in front, never further.
    EXPECT_EQ(scene::ZoomedDistance(-0.5f, 1), -0.5f);
    EXPECT_EQ(scene::ZoomedDistance(-0.5f, -1), scene::kNearestDistance);
}

// The blend starts and ends on its poses and keeps a true direction on the way, half a turn too; the
// motion reaches its target at its time and not before.
TEST(ViewBlend, TurnsAboutOneAxisAndEndsOnTheTarget) {
    const ViewPose front = scene::SidePose(scene::ViewSide::Front, {0, 1, 0}, 2);
    for (const scene::ViewSide side : {scene::ViewSide::Back, scene::ViewSide::Right, scene::ViewSide::Top}) {
        SCOPED_TRACE(static_cast<int>(side));
        const ViewPose to = scene::SidePose(side, {1, 0, 0}, 8);
        const ViewPose start = scene::BlendPoses(front, to, 0), end = scene::BlendPoses(front, to, 1);
        ExpectNear(start.forward, front.forward);
        ExpectNear(end.forward, to.forward);
        ExpectNear(end.up, to.up);
        ExpectNear(end.centre, to.centre);
        EXPECT_NEAR(end.distance, 8, 1e-4f);
        for (float t = 0.1f; t < 1; t += 0.1f) {
            const ViewPose p = scene::BlendPoses(front, to, t);
            EXPECT_NEAR(rm::Modulus(p.forward), 1, 1e-4f);
            EXPECT_NEAR(rm::Dot(p.forward, p.up), 0, 1e-4f);
            EXPECT_GT(p.distance, 2 - 1e-4f);
            EXPECT_LT(p.distance, 8 + 1e-4f);
        }
    }
    scene::ViewMotion motion;
    const ViewPose to = scene::SidePose(scene::ViewSide::Back, {}, 4);
    motion.Start(front, to, 1000, scene::kViewMotionMs);
    EXPECT_TRUE(motion.Running());
    ExpectNear(motion.At(1000).forward, front.forward);
    const ViewPose half = motion.At(1000 + scene::kViewMotionMs / 2);
    EXPECT_TRUE(motion.Running());
    EXPECT_LT(std::fabs(rm::Dot(half.forward, front.forward)), 0.9f) << "on the way";
    ExpectNear(motion.At(1000 + scene::kViewMotionMs).forward, to.forward);
    EXPECT_FALSE(motion.Running());
    motion.Start(front, to, 0, 0);
    ExpectNear(motion.At(0).forward, to.forward);
    EXPECT_FALSE(motion.Running()) << "no time: at once";
}

// Boxes that cannot be framed leave the pose as it was.
TEST(ViewFraming, AnEmptyOrNotFiniteBoxLeavesThePose) {
    const ViewPose from = scene::SidePose(scene::ViewSide::Left, {1, 2, 3}, 5);
    const float inf = std::numeric_limits<float>::infinity();
    for (const rm::Box box : {rm::Box{{1, 1, 1}, {0, 0, 0}}, rm::Box{{0, 0, 0}, {inf, 1, 1}}}) {
        const ViewPose got = scene::FramedPose(from, box, {});
        ExpectNear(got.centre, from.centre);
        EXPECT_EQ(got.distance, from.distance);
    }
    // A flat box (a single point) is framed from just outside it, never from inside.
    const ViewPose point = scene::FramedPose(from, rm::Box{{2, 2, 2}, {2, 2, 2}}, {});
    EXPECT_GT(point.distance, 0.0f);
}

}  // namespace
