#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "SkillFixtures.h"
#include "anim/PosedFigure.h"
#include "anim/SkillEvents.h"
#include "skin/SknReader.h"

namespace anim {
namespace {

using test::AboutZ;

// Two bones on the test chain: vertex 0 on PELVIS, vertex 1 on L_LEG, and L_LEG's blended vertex pulling
// vertex 0 with a quarter of the weight (8192 / 32768). Every vertex sits at its bone's origin.
constexpr const char* kTwoBoneSkin =
    "legs\nxskin-legs\n"
    "2\nPELVIS\nL_LEG\n"
    "1\n0 1 0\n"
    "2\n0 0 1 -1 0\n1 1 1 0 1\n"
    "2\n0 0\n1 1\n"
    "1\n0 8192\n"
    "3\n"
    "0 0 0 1 0 0\n"
    "0 0 0 0 0 1\n"
    "0 0 0 0 1 0\n";

void ExpectNear(const rm::Vector3& got, const rm::Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(PoseSkin, OneBoneVerticesFollowTheirBoneAndBlendedOnesMixByWeight) {
    skin::ParsedSkin parsed = skin::TryParseSkinText(kTwoBoneSkin, "legs.skn");
    ASSERT_TRUE(parsed.record) << parsed.refusal;
    skin::SkinRecord& r = *parsed.record;
    const skel::Skeleton rest = test::Chain();
    r.skeleton = &rest;
    r.poseMode = 1;  // pose-mode rotations are the editor's, not the skill's
    r.poseRotations[1] = {0, 0, 45};
    r.modified = 0;

    // PELVIS at 90 degrees about z (+x to -y): L_LEG's origin (2, 0, 0) goes to (0, -2, 0) from (1, 0, 0).
    const SkillClip clip = test::Prepare(test::MakeSkill({{"PELVIS", {}, {AboutZ(90)}}}), rest);
    const skel::Skeleton posed = PoseSkeleton(rest, SampleSkill(clip, 0, {}), 0);
    PoseSkin(r, posed);

    ExpectNear(r.vertices[1].position, {1, -2, 0});
    ExpectNear(r.vertices[1].normal, {0, 0, 1});
    // Vertex 0: three quarters its own place (1, 0, 0), a quarter the blend's (1, -2, 0); its normal (1, 0, 0)
    // turned to (0, -1, 0) mixed likewise with the blend's (0, 1, 0) turned to (1, 0, 0), then normalised.
    ExpectNear(r.vertices[0].position, {1, -0.5f, 0});
    const float n = std::sqrt(0.25f * 0.25f + 0.75f * 0.75f);
    ExpectNear(r.vertices[0].normal, {0.25f / n, -0.75f / n, 0});
    // The record is the user's: its own skeleton, pose mode and mark stay.
    EXPECT_EQ(r.skeleton, &rest);
    EXPECT_EQ(r.poseMode, 1u);
    EXPECT_EQ(r.modified, 0u);

    // A warp is in the bone's own space, so it turns with the bone: L_LEG's vertex offset by 0.5 along its
    // x sits at (2.5, 0, 0) from PELVIS, turned to (0, -2.5, 0).
    r.bones[1].warp.offset = {0.5f, 0, 0};
    PoseSkin(r, posed);
    ExpectNear(r.vertices[1].position, {1, -2.5f, 0});
    EXPECT_EQ(r.bones[1].warp.offset.x, 0.5f);
}

TEST(Events, AreListedInTimeOrderWithTheirMotion) {
    character::Skill skill;
    character::Motion pelvis, foot;
    pelvis.boneName = "PELVIS";
    foot.boneName = "L_FOOT";
    pelvis.timeProperties = {{{900, {{"interruptable", "1"}}}, {0, {{"interruptable", "0"}}}}};
    foot.timeProperties = {{{433, {{"footstep", "1"}}}, {900, {{"xevt", "101"}, {"anchor", "2"}}}},
                           {{100, {{"footstep", "2"}}}}};
    skill.motions = {pelvis, foot};
    const std::vector<SkillEvent> events = ListEvents(skill);
    std::vector<std::string> seen;
    for (const SkillEvent& e : events) seen.push_back(std::to_string(e.timeMs) + " " + e.boneName + " " + DescribeEvent(e));
    EXPECT_THAT(seen, testing::ElementsAre("0 PELVIS interruptable=0", "100 L_FOOT footstep=2", "433 L_FOOT footstep=1",
                                           "900 PELVIS interruptable=1", "900 L_FOOT xevt=101 anchor=2"));
}

}  // namespace
}  // namespace anim
