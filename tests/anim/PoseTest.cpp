#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SkillFixtures.h"
#include "anim/PosedFigure.h"
#include "anim/SkillClip.h"
#include "skeleton/StandardSkeletons.h"

namespace anim {
namespace {

using test::AboutZ;
using test::Chain;
using test::MakeSkill;
using test::Prepare;

constexpr float kS = 0.70710678f;  // sin 45 degrees

void ExpectNear(const skel::Float3& got, const skel::Float3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

skel::Skeleton PosedAt(const SkillClip& clip, const skel::Skeleton& rest, double position,
                       const PlayOptions& options = {}) {
    return PoseSkeleton(rest, SampleSkill(clip, position, options), RootHeight(rest));
}

TEST(Pose, ATwoBoneChainTurnsBetweenFrames) {
    // PELVIS turns from 0 to 90 degrees about z; L_LEG holds 90 degrees of its own and has no translation
    // channel, so its rest translation (2, 0, 0) stays. The stored quaternion is conjugated: +x goes to -y.
    const skel::Skeleton rest = Chain();
    const SkillClip clip = Prepare(MakeSkill({{"PELVIS", {}, {AboutZ(0), AboutZ(90)}},
                                              {"L_LEG", {}, {AboutZ(90), AboutZ(90)}}}),
                                   rest);
    struct Case {
        double position;
        skel::Float3 leg, knee;
    };
    const Case cases[] = {
        {0, {3, 0, 0}, {3, -1, 0}},
        {0.5, {1 + 2 * kS, -2 * kS, 0}, {1 + 2 * kS - kS, -2 * kS - kS, 0}},
        {1, {1, -2, 0}, {0, -2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const skel::Skeleton posed = PosedAt(clip, rest, c.position);
        ExpectNear(JointPosition(posed, 1), {1, 0, 0});
        ExpectNear(JointPosition(posed, 2), c.leg);
        ExpectNear(JointPosition(posed, 3), c.knee);
    }
}

TEST(Pose, AMotionReplacesTheRestChannelsItHasAndKeepsTheOthers) {
    const skel::Skeleton rest = Chain();
    // PELVIS moves to (0, 3, 0): not added to its rest (1, 0, 0). Its rest rotation stays.
    const SkillClip clip = Prepare(MakeSkill({{"PELVIS", {{0, 3, 0}}, {}}}), rest);
    const skel::Skeleton posed = PosedAt(clip, rest, 0);
    ExpectNear(JointPosition(posed, 1), {0, 3, 0});
    ExpectNear(JointPosition(posed, 2), {2, 3, 0});
    EXPECT_TRUE(posed[1].rotation == rest[1].rotation);
    // Bones without a motion keep both channels.
    for (int row = 2; row < skel::kStandardBoneCount; ++row) {
        EXPECT_TRUE(posed[static_cast<std::size_t>(row)].rotation == rest[static_cast<std::size_t>(row)].rotation);
        ExpectNear(posed[static_cast<std::size_t>(row)].translation, rest[static_cast<std::size_t>(row)].translation, 0);
    }
}

TEST(Pose, SlerpTakesTheShortWayAcrossTheSignFlip) {
    const skel::Skeleton rest = Chain();
    // 20 degrees, then 60 degrees stored with every sign flipped (the same rotation). Halfway is 40
    // degrees; without the flip the blend would turn the long way round.
    Quat sixty = AboutZ(60);
    sixty = {-sixty.x, -sixty.y, -sixty.z, -sixty.w};
    const SkillClip clip = Prepare(MakeSkill({{"PELVIS", {}, {AboutZ(20), sixty}}}), rest);
    const double a = 40 * M_PI / 180;
    ExpectNear(JointPosition(PosedAt(clip, rest, 0.5), 2),
               {1 + 2 * static_cast<float>(std::cos(a)), -2 * static_cast<float>(std::sin(a)), 0});
    const Quat q = SampleSkill(clip, 0.25, {}).rotation[1];
    EXPECT_NEAR(std::abs(q.w), std::cos(30 * M_PI / 360), 1e-6);
}

TEST(Pose, DecodedQuaternionsAreNormalised) {
    const Quat q = AboutZ(50);
    const float grow = 1.0015f, shrink = 0.9989f;
    const SkillClip clip = Prepare(
        MakeSkill({{"PELVIS", {}, {{q.x * grow, q.y * grow, q.z * grow, q.w * grow}, {0, 0, 0, shrink}}}}), Chain());
    for (const double position : {0.0, 0.3, 1.0}) {
        const Quat p = SampleSkill(clip, position, {}).rotation[1];
        EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z + p.w * p.w, 1.0f, 1e-6f) << position;
    }
    // A quaternion of no length is no rotation, not a division by zero.
    const SkillClip empty = Prepare(MakeSkill({{"PELVIS", {}, {{0, 0, 0, 0}}}}), Chain());
    const Quat z = SampleSkill(empty, 0, {}).rotation[1];
    EXPECT_EQ(z.w, 1);
}

TEST(Timing, FramesFallOnTheThirtiethsAndLoopsWrap) {
    // Three frames of PELVIS x = 0, 1, 2 over 100 ms: in a loop the step from frame 2 leads back to 0.
    const SkillClip clip =
        Prepare(MakeSkill({{"PELVIS", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {}}}), Chain());
    ASSERT_NEAR(clip.durationMs, 100, 1e-4);
    struct Case {
        double timeMs;
        bool loop;
        double position;
        float x;
    };
    const Case cases[] = {
        {0, true, 0, 0},
        {50, true, 1.5, 1.5f},
        {2 * 1000.0 / 30, true, 2, 2},
        {2.5 * 1000.0 / 30, true, 2.5, 1},  // between the last frame and the first
        {100, true, 0, 0},
        {-1000.0 / 30, true, 2, 2},
        {2.5 * 1000.0 / 30, false, 2.5, 2},  // held at the last frame
        {500, false, 3, 2},
        {-20, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeMs << (c.loop ? " loop" : " once"));
        const double position = FramePosition(clip, c.timeMs, c.loop);
        EXPECT_NEAR(position, c.position, 1e-9);
        EXPECT_NEAR(SampleSkill(clip, position, {c.loop, false}).translation[1].x, c.x, 1e-6f);
    }
    EXPECT_EQ(FramePosition(clip, 7 * 1000.0 / 30, true), 1.0);  // exactly frame 1, not a hair before
}

TEST(Moving, AMovingSkillGoesForwardByDistanceTimesTOverDuration) {
    auto made = MakeSkill({{"PELVIS", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {}}});
    made.skill.distance = 3;
    made.skill.isMoving = 1;
    const skel::Skeleton& rest = skel::AdultSkeleton;
    const SkillClip clip = Prepare(made, rest);
    const skel::Float3 still = JointPosition(rest, 0);
    for (const double position : {0.0, 1.0, 2.5}) {
        SCOPED_TRACE(position);
        const float want = static_cast<float>(3 * position / 4);
        EXPECT_NEAR(SampleSkill(clip, position, {true, true}).forward, want, 1e-6f);
        const skel::Float3 root = JointPosition(PosedAt(clip, rest, position, {true, true}), 0);
        ExpectNear(root, {still.x + kForward.x * want, still.y, still.z + kForward.z * want});
        // In place it stays put.
        ExpectNear(JointPosition(PosedAt(clip, rest, position, {true, false}), 0), still);
    }
    // A skill that is not moving never moves, whatever the option.
    made.skill.isMoving = 0;
    EXPECT_EQ(SampleSkill(Prepare(made, rest), 2, {true, true}).forward, 0);
}

TEST(RootFrame, TheFilesRestRootPosesOurRestFigure) {
    // The files stand ROOT RootHeight above the ground and face the other way: a ROOT channel holding
    // their rest ROOT must give our rest figure back, bone for bone.
    for (const skel::Skeleton* rest : {&skel::AdultSkeleton, &skel::ChildSkeleton}) {
        const float h = RootHeight(*rest);
        const skel::Float3 t = rest->at(0).translation;
        const auto& r = (rest == &skel::AdultSkeleton ? skel::AdultBoneDefs : skel::ChildBoneDefs)[0].rotation;
        const Quat stored{r.x, r.y, r.z, r.s};
        const SkillClip clip = Prepare(MakeSkill({{"ROOT", {{-t.x, t.y + h, -t.z}}, {stored}}}), *rest);
        const skel::Skeleton posed = PosedAt(clip, *rest, 0);
        for (int row = 0; row < skel::kStandardBoneCount; ++row)
            ExpectNear(JointPosition(posed, row), JointPosition(*rest, row), 2e-5f);
    }
    // The adult's files put ROOT about 3.01 up, and the figure faces along kForward (toes ahead of ankles).
    EXPECT_NEAR(RootHeight(skel::AdultSkeleton), 3.01f, 0.05f);
    const skel::Float3 ankle = JointPosition(skel::AdultSkeleton, 4), toe = JointPosition(skel::AdultSkeleton, 5);
    EXPECT_GT((toe.x - ankle.x) * kForward.x + (toe.z - ankle.z) * kForward.z, 0.2f);
}

TEST(Prepare, RefusesChannelsOutsideTheData) {
    auto good = MakeSkill({{"PELVIS", {{0, 0, 0}, {1, 0, 0}}, {AboutZ(0), AboutZ(10)}}});
    struct Case {
        const char* what;
        std::function<void(test::SkillAndData&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"too few values", [](test::SkillAndData& s) { s.values.pop_back(); }, "holds 13 values, 14 wanted"},
        {"too many values", [](test::SkillAndData& s) { s.values.push_back(0); }, "holds 15 values, 14 wanted"},
        {"negative counts", [](test::SkillAndData& s) { s.skill.rotationCount = -2; }, "an impossible number"},
        {"negative frames", [](test::SkillAndData& s) { s.skill.motions[0].frameCount = -1; }, "a negative frame count"},
        {"translations past the block", [](test::SkillAndData& s) { s.skill.motions[0].translationOffset = 1; },
         "motion PELVIS: translations 1 + 2 frames run past 2"},
        {"rotations before the block", [](test::SkillAndData& s) { s.skill.motions[0].rotationOffset = -1; },
         "rotations -1 + 2 frames run past 2"},
        {"more frames than data", [](test::SkillAndData& s) { s.skill.motions[0].frameCount = 3; }, "run past 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::SkillAndData s = good;
        c.damage(s);
        const PreparedSkill p = PrepareSkill(s.skill, s.values, Chain(), "walk.cmx");
        EXPECT_FALSE(p.clip);
        EXPECT_THAT(p.refusal, testing::StartsWith("walk.cmx: skill test: "));
        EXPECT_THAT(p.refusal, testing::HasSubstr(c.message));
    }
    // A motion on a bone the skeleton lacks is named and left out; an absent channel needs no data.
    character::Motion tail;
    tail.boneName = "TAIL";
    tail.frameCount = 9;
    good.skill.motions.push_back(tail);
    const PreparedSkill p = PrepareSkill(good.skill, good.values, Chain(), "walk.cmx");
    ASSERT_TRUE(p.clip) << p.refusal;
    EXPECT_THAT(p.clip->unknownBones, testing::ElementsAre("TAIL"));
    EXPECT_EQ(p.clip->tracks.size(), 1u);
}

}  // namespace
}  // namespace anim
