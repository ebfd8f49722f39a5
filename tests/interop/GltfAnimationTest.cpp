// Animations: each frame's pose of the skeleton, read back from the glTF channels at that frame and
// chained down the nodes, is our own pose at that frame mirrored, scaled and lifted as the nodes are.
#include <gtest/gtest.h>

#include <filesystem>

#include "GltfFixtures.h"
#include "interop/GltfSpace.h"
#include "skin/SaveFile.h"

namespace interop::test {
namespace {

constexpr int kLArm = 19;
constexpr std::size_t kFrames = 12;

// Frame f turns L_ARM by f * 9 degrees about x and f * 4 about z, and moves ROOT up and forward.
struct TestSkill {
    ExportAnimation animation;
    std::vector<skel::Skeleton> moved;                   // per frame: ROOT's translation moved
    std::vector<std::array<skel::PoseTriple, 29>> poses;  // per frame
};

TestSkill MakeSkill(const skel::Skeleton& rest) {
    TestSkill s;
    s.animation.name = "wave";
    s.animation.rotates[kLArm] = s.animation.rotates[0] = s.animation.translates[0] = true;
    for (std::size_t f = 0; f < kFrames; ++f) {
        std::array<skel::PoseTriple, 29> pose{};
        pose[kLArm] = {9.f * float(f), 0, 4.f * float(f)};
        pose[0] = {0, 20.f * float(f), 0};
        skel::Skeleton moved = rest;
        moved[0].translation.y += 0.1f * float(f);
        moved[0].translation.z += 0.05f * float(f);
        std::array<BonePlace, 29> places;
        for (std::size_t k = 0; k < 29; ++k) {
            places[k].rotation = moved[k].rotation;
            places[k].rotation.rotate(pose[k][0], pose[k][1], pose[k][2]);
            places[k].translation = moved[k].translation;
        }
        s.animation.frames.push_back(places);
        s.moved.push_back(moved);
        s.poses.push_back(pose);
    }
    return s;
}

// Our world matrix of a bone (row vectors) as the glTF joint's: mirrored, scaled, lifted.
Rigid Expected(const skel::Matrix4& w, double lift) {
    Rigid m;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m.r[i][j] = ((i == 2) != (j == 2) ? -1 : 1) * double(w.m[j][i]);
    m.t = ToJointSpace({w.m[3][0], w.m[3][1], w.m[3][2]});
    m.t[1] += lift;
    return m;
}

TEST(GltfAnimation, EachFramesPoseIsOurPoseAtThatFrame) {
    for (bool adult : {true, false}) {
        const skel::Skeleton& rest = adult ? skel::AdultSkeleton : skel::ChildSkeleton;
        auto r = ReadSkin(SamplePath("hands.skn"));
        skin::UseStandardSkeleton(*r, adult);
        const TestSkill skill = MakeSkill(rest);
        const ExportSkin skins[] = {{r.get(), {}}};
        const GltfFile file = ExportGltf(skins, rest, !adult, GltfContainer::Binary, {skill.animation});
        ASSERT_TRUE(file) << file.error;
        const tinygltf::Model m = Parse(file.bytes);
        ASSERT_EQ(m.animations.size(), 1u);
        const tinygltf::Animation& a = m.animations[0];
        EXPECT_EQ(a.name, "wave");
        EXPECT_EQ(a.channels.size(), 3u);  // ROOT's two and L_ARM's rotation
        const double lift = m.asset.extras.Get(kExtrasKey).Get("lift").GetNumberAsDouble();
        for (std::size_t f = 0; f < kFrames; ++f) {
            // Each node at its rest values, or its channel's key f.
            std::vector<Quatd> rotation(m.nodes.size());
            std::vector<Vec3d> translation(m.nodes.size());
            for (std::size_t n = 0; n < 29; ++n) {
                const auto& q = m.nodes[n].rotation;
                const auto& t = m.nodes[n].translation;
                rotation[n] = {q[0], q[1], q[2], q[3]};
                translation[n] = {t[0], t[1], t[2]};
            }
            for (const tinygltf::AnimationChannel& c : a.channels) {
                const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(c.sampler)];
                EXPECT_EQ(s.interpolation, "LINEAR");
                const AccessorValues times = ReadAccessor(m, s.input, 1);
                ASSERT_EQ(times.count, kFrames);
                EXPECT_NEAR(times.At(f, 0), double(f) / 30, 1e-6);
                const auto node = static_cast<std::size_t>(c.target_node);
                if (c.target_path == "rotation") {
                    const AccessorValues v = ReadAccessor(m, s.output, 4);
                    rotation[node] = {v.At(f, 0), v.At(f, 1), v.At(f, 2), v.At(f, 3)};
                } else {
                    const AccessorValues v = ReadAccessor(m, s.output, 3);
                    translation[node] = {v.At(f, 0), v.At(f, 1), v.At(f, 2)};
                }
            }
            std::vector<Rigid> world(29);
            for (std::size_t k = 0; k < 29; ++k) {
                const Rigid local = RigidOf(rotation[k], translation[k]);
                world[k] = rest[k].parent < 0 ? local : world[static_cast<std::size_t>(rest[k].parent)].Then(local);
                const Rigid want =
                    Expected(skel::BoneWorldMatrix(skill.moved[f], static_cast<int>(k), skill.poses[f].data(), true), lift);
                for (std::size_t i = 0; i < 3; ++i) {
                    for (std::size_t j = 0; j < 3; ++j)
                        ASSERT_NEAR(world[k].r[i][j], want.r[i][j], 1e-4) << rest[k].name << " frame " << f;
                    ASSERT_NEAR(world[k].t[i], want.t[i], 1e-4) << rest[k].name << " frame " << f;
                }
            }
        }
        const std::string path = testing::TempDir() + "/animated.glb";
        ASSERT_TRUE(skin::SaveFileAtomically(path, file.bytes));
        const Verdict v = Validate({path});
        EXPECT_TRUE(v.valid) << v.output;
    }
}

}  // namespace
}  // namespace interop::test
