// Animations: each frame's pose of the skeleton, read back from the glTF channels at that frame and
// chained down the nodes, is our own pose at that frame mirrored, scaled and lifted as the nodes are.
#include <gtest/gtest.h>

#include "GltfPose.h"
#include "anim/PosedFigure.h"
#include "doc/SkillLibrary.h"
#include "interop/SkillAnimation.h"
#include "skin/SaveFile.h"

namespace interop::test {
namespace {

// The place of L_ARM in the skeleton's 29 bones; the flags, poses and places below are indexed by
// it.
constexpr int kLArm = 19;
constexpr std::size_t kFrames = 12;

// Frame f turns L_ARM by f * 9 degrees about x and f * 4 about z, and moves and turns ROOT.
struct TestSkill {
    // The animation is what gets exported. The other two members describe the same motion as a
    // moved skeleton plus angles, from which the test works out the expected pose without going
    // through the exported places.
    ExportAnimation animation;
    std::vector<skel::Skeleton> moved;                    // per frame: ROOT's translation moved
    std::vector<std::array<skel::PoseTriple, 29>> poses;  // per frame
};

// Builds the motion in both forms at once, frame by frame, so index f means the same frame in the
// three lists.
TestSkill MakeSkill(const skel::Skeleton& rest) {
    TestSkill s;
    s.animation.name = "wave";
    // Only flagged bones get channels: a rotation for L_ARM, and a rotation and a translation for
    // ROOT. A bone that moves below without its flag would stay at rest in the file.
    s.animation.rotates[kLArm] = s.animation.rotates[0] = s.animation.translates[0] = true;
    for (std::size_t f = 0; f < kFrames; ++f) {
        std::array<skel::PoseTriple, 29> pose{};
        pose[kLArm] = {9.f * float(f), 0, 4.f * float(f)};
        // ROOT turns 20 degrees a frame about y, so frame 11 stands at 220, more than half a turn.
        pose[0] = {0, 20.f * float(f), 0};
        // Each frame starts from a fresh copy of the rest skeleton, so the offsets do not add up:
        // frame 11 is raised by 1.1, not by the sum of the earlier steps.
        skel::Skeleton moved = rest;
        moved[0].translation.y += 0.1f * float(f);
        moved[0].translation.z += 0.05f * float(f);
        std::array<BonePlace, 29> places;
        for (std::size_t k = 0; k < 29; ++k) {
            places[k].rotation = moved[k].rotation;
            // The angles are applied on top of the bone's rest rotation, since a place holds the
            // complete local rotation and not the change from rest. Bones with zero angles keep
            // their rest rotation.
            places[k].rotation.rotate(pose[k][0], pose[k][1], pose[k][2]);
            places[k].translation = moved[k].translation;
        }
        s.animation.frames.push_back(places);
        s.moved.push_back(moved);
        s.poses.push_back(pose);
    }
    return s;
}

TEST(GltfAnimation, EachFramesPoseIsOurPoseAtThatFrame) {
    for (bool adult : {true, false}) {
        const skel::Skeleton& rest = adult ? skel::AdultSkeleton : skel::ChildSkeleton;
        auto r = ReadSkin(SamplePath("hands.skn"));
        skin::UseStandardSkeleton(*r, adult);
        const TestSkill skill = MakeSkill(rest);
        // The export entry holds a plain pointer to the record, so r must outlive the call to
        // ExportGltf.
        const ExportSkin skins[] = {{r.get(), {}}};
        const GltfFile file = ExportGltf(skins, rest, !adult, GltfContainer::Binary, {skill.animation});
        ASSERT_TRUE(file) << file.error;
        const tinygltf::Model m = Parse(file.bytes);
        ASSERT_EQ(m.animations.size(), 1u);
        EXPECT_EQ(m.animations[0].name, "wave");
        EXPECT_EQ(m.animations[0].channels.size(), 3u);  // ROOT's two and L_ARM's rotation
        for (std::size_t f = 0; f < kFrames; ++f) {
            const std::vector<Rigid> world = JointWorldsAt(m, m.animations[0], f, rest);
            for (std::size_t k = 0; k < 29; ++k) {
                // The expected pose comes from the moved skeleton and the angles, then goes
                // through the same mirroring, scale and lift as the nodes, with the lift read from
                // the exported model.
                const Rigid want = GltfWorldOf(
                    skel::BoneWorldMatrix(skill.moved[f], static_cast<int>(k), skill.poses[f].data(), true), LiftOf(m));
                // RigidDifference gives an empty text when the two agree within 1e-4, and
                // otherwise a description that the failure prints.
                ASSERT_EQ(RigidDifference(world[k], want, 1e-4), "") << rest[k].name << " frame " << f;
            }
        }
        // Validate takes paths, so the bytes go to disk first. The second round reuses the name,
        // after the first file has been checked.
        const std::string path = testing::TempDir() + "/animated.glb";
        ASSERT_TRUE(skin::SaveFileAtomically(path, file.bytes));
        const Verdict v = Validate({path});
        EXPECT_TRUE(v.valid) << v.output;
    }
}

// The sample skills as the program plays them: the pose at frame N in the file is the program's at N.
TEST(GltfAnimation, ASamplesSkillAtFrameNIsTheProgramsPoseAtN) {
    const skel::Skeleton& rest = skel::AdultSkeleton;
    auto body = ReadSkin(SamplePath("adult-body.skn"));
    std::vector<ExportAnimation> animations;
    std::vector<anim::SkillClip> clips;
    for (const char* name : {"a2o-walk", "a2o-wave"}) {
        doc::SkillLoad loaded = doc::LoadSkill(SamplePath("walk-skills.cmx"), name, SamplePath("adult-body.skn"), rest);
        ASSERT_TRUE(loaded.skill) << loaded.refusal;
        clips.push_back(loaded.skill->clip);
        // Passing the clip's own frame count exports one key per program frame, which is what lets
        // frame n below be looked up directly as key n.
        animations.push_back(AnimationOfSkill(clips.back(), rest, clips.back().frameCount));
    }
    const ExportSkin skins[] = {{body.get(), {}}};
    const GltfFile file = ExportGltf(skins, rest, false, GltfContainer::Binary, animations);
    ASSERT_TRUE(file) << file.error;
    const tinygltf::Model m = Parse(file.bytes);
    ASSERT_EQ(m.animations.size(), 2u);
    // Clips and animations are paired by index, so the file must keep the order in which they were
    // exported.
    for (std::size_t s = 0; s < clips.size(); ++s) {
        EXPECT_EQ(m.animations[s].name, clips[s].name);
        // The first two frames, the middle and the last one are compared; a clip of 20 frames
        // would be tested at 0, 1, 10 and 19.
        for (int n : {0, 1, clips[s].frameCount / 2, clips[s].frameCount - 1}) {
            // n * kFrameMs is the time at which frame n begins, so the program's sampler is asked
            // for the frame itself and not for a blend of two.
            const anim::LocalPose pose =
                anim::SampleSkill(clips[s], anim::FramePosition(clips[s], n * anim::kFrameMs, true), {true, false});
            // The local pose is put on the rest skeleton and chained to world matrices by the
            // program's own code, so the file is measured against playback and not against the
            // exporter's input.
            const auto ours = anim::WorldMatrices(anim::PoseSkeleton(rest, pose, anim::RootHeight(rest)));
            const std::vector<Rigid> theirs = JointWorldsAt(m, m.animations[s], static_cast<std::size_t>(n), rest);
            for (std::size_t k = 0; k < 29; ++k)
                ASSERT_EQ(RigidDifference(theirs[k], GltfWorldOf(ours[k], LiftOf(m)), 1e-4), "")
                    << clips[s].name << " frame " << n << " " << rest[k].name;
        }
    }
    const std::string path = testing::TempDir() + "/skills.glb";
    ASSERT_TRUE(skin::SaveFileAtomically(path, file.bytes));
    const Verdict v = Validate({path});
    EXPECT_TRUE(v.valid) << v.output;
}

}  // namespace
}  // namespace interop::test
