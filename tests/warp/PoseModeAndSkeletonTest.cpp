/*
 * Exercises the two view switches of a skin: the child or adult skeleton, and pose mode. Each test
 * with a skin loads it through the fixture, flips a switch with the main window and the selected
 * skin, then looks at the record's fields, the window title and the vertices the mesh group holds.
 * Vertex copies taken before a switch serve as the reference afterwards, so the order of copy,
 * switch and compare matters.
 */
#include "warp/PoseModeAndSkeleton.h"

#include <gtest/gtest.h>

#include <vector>

#include "../support/ExpectNear.h"
#include "WarpFixture.h"
#include "warp/EditCommands.h"

namespace {

using namespace warp_test;

using PoseAndSkeleton = WarpFixture;

TEST_F(PoseAndSkeleton, TheSkeletonSwitchGoesThereAndBackExactly) {
    skin::SkinRecord* r = Load(Sample("adult-body.skn"));
    ASSERT_NE(r, nullptr);
    const std::vector<D3DRMVERTEX> adult = Shown(*r);
    warp::ToggleSkeleton(stage.ui.mainWindow, Skin());
    EXPECT_EQ(r->isAdult, 0u);
    EXPECT_EQ(r->skeleton, &skel::ChildSkeleton);
    EXPECT_EQ(mainWindow.Title(), "Plindra - [" + r->skinName + "]  Viewing with Child Bones.");
    const std::vector<D3DRMVERTEX> child = Shown(*r);
    EXPECT_FALSE(SamePositions(child, adult));
    // With the child skeleton an unwarped skin stands exactly at the record's own vertices.
    EXPECT_TRUE(SamePositions(child, r->vertices));
    warp::ToggleSkeleton(stage.ui.mainWindow, Skin());
    EXPECT_EQ(r->isAdult, 1u);
    EXPECT_EQ(r->skeleton, &skel::AdultSkeleton);
    // SamePositions compares floats and normals for equality, so even a last-bit drift over the
    // round trip fails.
    EXPECT_TRUE(SamePositions(Shown(*r), adult));
    EXPECT_EQ(r->modified, 0u);
    EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(PoseAndSkeleton, PoseModeAppliesThePoseAndKeepsTheMarker) {
    skin::SkinRecord* r = LoadText("body", kPairsSkin);
    ASSERT_NE(r, nullptr);
    r->skinName = "body";
    const std::vector<D3DRMVERTEX> unposed = Shown(*r);
    warp::TogglePoseMode(stage.ui.mainWindow, Skin());
    EXPECT_EQ(r->poseMode, 1u);
    EXPECT_EQ(mainWindow.Title(), "Plindra - [body]  Viewing with Adult Bones in Pose Mode.");
    EXPECT_TRUE(SamePositions(Shown(*r), unposed)) << "every pose rotation is 0";

    // In pose mode a step bends the pose, not the warp (L_ARM maps dZ to +z for the pose, -z for the warp); the
    // pose shows only in pose mode.
    warp::SelectBone(Skin(), kLArm);
    ASSERT_TRUE(warp::RotateSelectedBones(stage.ui, Skin(), 0, 0, 30));
    test::ExpectNear(r->bones[kLArm].warp.rotation, {0, 0, 0});
    test::ExpectNear(r->bones[kLArm].warp.poseRotation, {0, 0, 30});
    const std::vector<D3DRMVERTEX> posed = Shown(*r);
    EXPECT_FALSE(SamePositions(posed, unposed));
    warp::TogglePoseMode(stage.ui.mainWindow, Skin());
    EXPECT_EQ(r->poseMode, 0u);
    // The star comes from the rotation step; the switch into pose mode above left the title
    // without one.
    EXPECT_EQ(mainWindow.Title(), "Plindra - [body *]  Viewing with Adult Bones.");
    EXPECT_TRUE(SamePositions(Shown(*r), unposed));
    // The same 30 now lands in the warp as -30, while the pose keeps its own 30.
    ASSERT_TRUE(warp::RotateSelectedBones(stage.ui, Skin(), 0, 0, 30));
    test::ExpectNear(r->bones[kLArm].warp.rotation, {0, 0, -30});
    test::ExpectNear(r->bones[kLArm].warp.poseRotation, {0, 0, 30});
    warp::TogglePoseMode(stage.ui.mainWindow, Skin());
    EXPECT_FALSE(SamePositions(Shown(*r), posed)) << "warp and pose both apply";

    // Nonzero values count as on, so 7 must switch to 0 rather than have a single bit flipped.
    r->poseMode = 7;
    warp::TogglePoseMode(stage.ui.mainWindow, Skin());
    EXPECT_EQ(r->poseMode, 0u);
    EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(PoseAndSkeleton, WithoutASkinNothingHappens) {
    warp::ToggleSkeleton(stage.ui.mainWindow, nullptr);
    warp::TogglePoseMode(stage.ui.mainWindow, nullptr);
    EXPECT_TRUE(mainWindow.Calls().empty());
    EXPECT_TRUE(errors.Messages().empty());
}

}  // namespace
