/*
 * Checks the arithmetic of one step on one bone, with no mesh or loaded skin. RotateBone,
 * ScaleBone and OffsetBone add the screen step unchanged to the bone's shown values, and add it
 * again to the working values after AxisMappingTable has swapped and signed the axes for that
 * bone. In pose mode a rotation goes to a separate pair of pose values instead, and is copied into
 * the record's pose table. CloneBoneWarp carries the finished values over to the opposite bone.
 */
#include "warp/BoneWarps.h"

#include <gtest/gtest.h>

#include "skin/SkinRecord.h"

namespace warp {
namespace {

// Builds a bone from its name alone. The row in the adult skeleton gives both the index and the
// mask bit, so the two always agree; a name without a match falls back to row 0.
skin::SkinBone Bone(const char* name) {
    skin::SkinBone b;
    b.name = name;
    const int row = skel::matchStandardBone(skel::AdultSkeleton, name).value_or(0);
    b.boneIndex = static_cast<std::uint32_t>(row);
    b.boneMask = 1u << row;
    return b;
}

// With the default tolerance of 0 the values must be equal, which holds for the small whole
// numbers used in most calls.
void ExpectVec(const rm::Vector3& v, rm::Vector3 e, float tol = 0) {
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}

// Each step (dX, dY, dZ) = (1, 2, 4) lands in the bone's axes as listed.
TEST(AxisMappingTable, EveryRowAsWritten) {
    // The three steps differ in size, so a swapped axis shows as well as a wrong sign. L_TOE0's
    // rotation (-4, -1, 2) reads as local x = -dZ, y = -dX, z = dY.
    struct Case {
        const char* bone;
        rm::Vector3 rotation, pose, scale, offset;
    };
    const Case cases[] = {
        {"ROOT", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
        {"PELVIS", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
        {"L_LEG", {-2, -1, 4}, {2, 1, 4}, {2, 1, 4}, {-2, 1, 4}},
        {"L_LEG1", {-2, -1, 4}, {-2, -1, 4}, {2, 1, 4}, {-2, 1, 4}},
        {"L_FOOT", {-2, -1, 4}, {-2, -1, 4}, {2, 1, 4}, {-2, 1, 4}},
        {"L_TOE0", {-4, -1, 2}, {-2, -1, -4}, {4, 1, 2}, {4, 1, 2}},
        {"L_TOE01", {-4, -1, 2}, {-2, -1, -4}, {4, 1, 2}, {4, 1, 2}},
        {"L_TOE02", {-4, -1, 2}, {-2, -1, -4}, {4, 1, 2}, {4, 1, 2}},
        {"R_LEG", {2, -1, -4}, {-2, 1, -4}, {2, 1, 4}, {-2, -1, 4}},
        {"R_LEG1", {2, -1, -4}, {2, -1, -4}, {2, 1, 4}, {-2, -1, 4}},
        {"R_FOOT", {2, -1, -4}, {2, -1, -4}, {2, 1, 4}, {-2, -1, 4}},
        {"R_TOE0", {4, -1, -2}, {2, -1, 4}, {4, 1, 2}, {4, -1, 2}},
        {"R_TOE01", {4, -1, -2}, {2, -1, 4}, {4, 1, 2}, {4, -1, 2}},
        {"R_TOE02", {4, -1, -2}, {2, -1, 4}, {4, 1, 2}, {4, -1, 2}},
        {"SPINE", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
        {"SPINE1", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
        {"SPINE2", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
        {"NECK", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
        {"HEAD", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
        {"L_ARM", {1, 2, -4}, {2, 1, 4}, {1, 2, 4}, {-1, 2, -4}},
        {"L_ARM1", {-2, 1, -4}, {1, 2, -4}, {2, 1, 4}, {-2, -1, -4}},
        {"L_ARM2", {-2, 1, -4}, {-2, 1, -4}, {2, 1, 4}, {-2, -1, -4}},
        {"L_HAND", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
        {"L_FINGER0", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
        {"R_ARM", {1, 2, 4}, {-2, 1, -4}, {1, 2, 4}, {1, -2, -4}},
        {"R_ARM1", {2, 1, 4}, {-1, 2, 4}, {2, 1, 4}, {-2, 1, -4}},
        {"R_ARM2", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {-2, 1, -4}},
        {"R_HAND", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
        {"R_FINGER0", {2, 1, 4}, {2, 1, 4}, {2, 1, 4}, {2, 1, 4}},
    };
    // A row added to the table without a case here stops the test.
    ASSERT_EQ(std::size(cases), AxisMappingTable.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        skin::SkinRecord record;
        skin::SkinBone b = Bone(c.bone);
        ASSERT_NE(b.boneMask, 1u << 31);
        RotateBone(record, b, 1, 2, 4);
        ExpectVec(b.warp.rotation, c.rotation);
        ExpectVec(b.warp.shownRotation, {1, 2, 4});
        // The mode stays on for the scale and offset steps below, which shows that it redirects
        // rotations only.
        record.poseMode = 1;
        RotateBone(record, b, 1, 2, 4);
        ExpectVec(b.warp.poseRotation, c.pose);
        ExpectVec(b.warp.rotation, c.rotation);  // untouched in pose mode
        ScaleBone(record, b, 1, 2, 4);
        // Scale starts at 1 and steps are added, not multiplied: the shown value becomes (1 + 1, 1
        // + 2, 1 + 4) = (2, 3, 5).
        ExpectVec(b.warp.scale, rm::Vector3{1, 1, 1} + c.scale);
        ExpectVec(b.warp.shownScale, {2, 3, 5});
        OffsetBone(record, b, 1, 2, 4);
        ExpectVec(b.warp.offset, c.offset);
        ExpectVec(b.warp.shownOffset, {1, 2, 4});
    }
}

TEST(AxisMappingTable, UnmatchedBoneUsesTheRootRow) {
    skin::SkinRecord record;
    skin::SkinBone b = Bone("NOT_A_BONE");
    RotateBone(record, b, 1, 2, 4);
    ExpectVec(b.warp.rotation, {2, 1, 4});
}

TEST(BoneWarps, TenRotationStepsOnLeftArm) {
    skin::SkinRecord record;
    skin::SkinBone b = Bone("L_ARM");
    // L_ARM keeps dY on its own y axis, so the shown and the local rotation come out alike.
    for (int i = 0; i < 10; ++i) RotateBone(record, b, 0, kRotationStep, 0);
    ExpectVec(b.warp.shownRotation, {0, 10, 0});
    ExpectVec(b.warp.rotation, {0, 10, 0});
}

TEST(BoneWarps, AnglesWrapAtHalfATurn) {
    struct Case {
        float start, step, expected;
    };
    // Both 180 and -180 are allowed values. A sum past one end lands exactly on the other end and
    // the excess is dropped: 170 + 20 = 190 gives -180, not -170.
    const Case cases[] = {{179, 1, 180}, {180, 1, -180}, {-180, -1, 180}, {-179, -1, -180}, {-180, 1, -179}, {170, 20, -180}};
    for (const Case& c : cases) {
        skin::SkinRecord record;
        skin::SkinBone b = Bone("PELVIS");  // maps dX to local y
        // Shown and local angles are wrapped separately, so both are set to the same start, each
        // on the axis that dX reaches.
        b.warp.shownRotation = {c.start, 0, 0};
        b.warp.rotation = {0, c.start, 0};
        RotateBone(record, b, c.step, 0, 0);
        EXPECT_EQ(b.warp.shownRotation.x, c.expected) << c.start << " + " << c.step;
        EXPECT_EQ(b.warp.rotation.y, c.expected) << c.start << " + " << c.step;
    }
    rm::Vector3 a{181, -181, 180};
    WrapAngles(a);
    ExpectVec(a, {-180, 180, 180});
}

TEST(BoneWarps, ScaleAndOffsetHaveNoLimit) {
    skin::SkinRecord record;
    skin::SkinBone b = Bone("HEAD");
    // Twenty steps of 0.05 take 1 down to about 0, and the next one goes below. ScaleBone has no
    // floor of its own; the step commands stop earlier. HEAD maps dX to local y, hence scale.y
    // below.
    for (int i = 0; i < 20; ++i) ScaleBone(record, b, -kScaleStep, 0, 0);
    EXPECT_NEAR(b.warp.shownScale.x, 0, 1e-5f);
    ScaleBone(record, b, -kScaleStep, 0, 0);
    EXPECT_LT(b.warp.shownScale.x, 0);
    EXPECT_LT(b.warp.scale.y, 0);
    // 50000 steps of 0.01 make 500; the wide tolerance takes up the rounding that builds up over
    // so many additions.
    for (int i = 0; i < 50000; ++i) OffsetBone(record, b, 0, 0, kOffsetStep);
    EXPECT_NEAR(b.warp.offset.z, 500, 0.5f);
}

TEST(BoneWarps, PoseStepsMirrorIntoTheRecord) {
    skin::SkinRecord record;
    record.poseMode = 1;
    skin::SkinBone b = Bone("L_LEG1");
    RotateBone(record, b, 0, 0, 3);
    ExpectVec(b.warp.poseRotation, {0, 0, 3});
    ExpectVec(b.warp.shownPoseRotation, {0, 0, 3});
    ExpectVec(b.warp.rotation, {0, 0, 0});
    // The pose table is indexed by the bone's row in the standard skeleton, which is 3 for L_LEG1.
    EXPECT_EQ(record.poseRotations[3], (skel::PoseTriple{0, 0, 3}));
}

TEST(BoneWarps, CloneMirrorsRotationsOntoTheCounterpart) {
    skin::SkinRecord record;
    skin::SkinBone left = Bone("L_ARM"), right = Bone("R_ARM");
    left.warp.rotation = {10, 20, 30};
    left.warp.shownRotation = {10, 20, 30};
    left.warp.poseRotation = {1, 2, 3};
    left.warp.shownPoseRotation = {4, 5, 6};
    left.warp.scale = {1.5f, 2, 0.5f};
    left.warp.offset = {0.1f, -0.2f, 0.3f};
    left.warp.shownScale = {3, 2, 1};
    left.warp.shownOffset = {-1, 0, 1};
    // Only the working rotations are mirrored, with x and z negated and y kept. The shown triples,
    // the scale and the offset are copied as they are.
    CloneBoneWarp(record, left, right);
    ExpectVec(right.warp.rotation, {-10, 20, -30});
    ExpectVec(right.warp.shownRotation, {10, 20, 30});
    ExpectVec(right.warp.poseRotation, {-1, 2, -3});
    ExpectVec(right.warp.shownPoseRotation, {4, 5, 6});
    ExpectVec(right.warp.scale, left.warp.scale);
    ExpectVec(right.warp.offset, left.warp.offset);
    ExpectVec(right.warp.shownScale, left.warp.shownScale);
    ExpectVec(right.warp.shownOffset, left.warp.shownOffset);
    // Outside pose mode too, the record's pose entry follows the target.
    EXPECT_EQ(record.poseRotations[24], (skel::PoseTriple{-1, 2, -3}));
    // Row 19 is the source, L_ARM. Its entry stays zero although the bone has a pose rotation,
    // because the clone writes the target's row only.
    EXPECT_EQ(record.poseRotations[19], (skel::PoseTriple{0, 0, 0}));
}

}  // namespace
}  // namespace warp
