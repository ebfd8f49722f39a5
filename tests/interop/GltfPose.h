#pragma once
// Reading a pose back out of an exported file: each joint's world at one key of an animation (the nodes'
// rest values where the animation has no channel), and our own world matrix as the joint's should be.
#include <vector>

#include "GltfTestSupport.h"
#include "interop/GltfAccessors.h"
#include "interop/GltfSpace.h"

namespace interop::test {

// Our world matrix of a bone (row vectors) as the glTF joint's: mirrored, scaled, lifted.
inline Rigid GltfWorldOf(const math::Matrix4& w, double lift) {
    Rigid m;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m.r[i][j] = ((i == 2) != (j == 2) ? -1 : 1) * double(w.m[j][i]);
    m.t = ToJointSpace({w.m[3][0], w.m[3][1], w.m[3][2]});
    m.t[1] += lift;
    return m;
}

inline double LiftOf(const tinygltf::Model& m) { return m.asset.extras.Get(kExtrasKey).Get("lift").GetNumberAsDouble(); }

// The worlds of the skeleton's joints (nodes 0..28, parents first as in skeleton) at key of animation.
inline std::vector<Rigid> JointWorldsAt(const tinygltf::Model& m, const tinygltf::Animation& a, std::size_t key,
                                        const skel::Skeleton& skeleton) {
    std::vector<Quatd> rotation(skeleton.size());
    std::vector<Vec3d> translation(skeleton.size());
    for (std::size_t n = 0; n < skeleton.size(); ++n) {
        const auto& q = m.nodes[n].rotation;
        const auto& t = m.nodes[n].translation;
        rotation[n] = {q[0], q[1], q[2], q[3]};
        translation[n] = {t[0], t[1], t[2]};
    }
    for (const tinygltf::AnimationChannel& c : a.channels) {
        const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(c.sampler)];
        EXPECT_EQ(s.interpolation, "LINEAR");
        const AccessorValues times = ReadAccessor(m, s.input, 1);
        EXPECT_NEAR(times.At(key, 0), double(key) / 30, 1e-6);
        const auto node = static_cast<std::size_t>(c.target_node);
        if (c.target_path == "rotation") {
            const AccessorValues v = ReadAccessor(m, s.output, 4);
            rotation[node] = {v.At(key, 0), v.At(key, 1), v.At(key, 2), v.At(key, 3)};
        } else {
            const AccessorValues v = ReadAccessor(m, s.output, 3);
            translation[node] = {v.At(key, 0), v.At(key, 1), v.At(key, 2)};
        }
    }
    std::vector<Rigid> world(skeleton.size());
    for (std::size_t k = 0; k < skeleton.size(); ++k) {
        const Rigid local = RigidOf(rotation[k], translation[k]);
        world[k] = skeleton[k].parent < 0 ? local : world[static_cast<std::size_t>(skeleton[k].parent)].Then(local);
    }
    return world;
}

// Empty when a and b agree within tolerance entry by entry, else where they part.
inline std::string RigidDifference(const Rigid& a, const Rigid& b, double tolerance) {
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j)
            if (std::fabs(a.r[i][j] - b.r[i][j]) > tolerance) return "rotation " + std::to_string(i) + "," + std::to_string(j);
        if (std::fabs(a.t[i] - b.t[i]) > tolerance)
            return "translation " + std::to_string(i) + ": " + std::to_string(a.t[i]) + " / " + std::to_string(b.t[i]);
    }
    return {};
}

}  // namespace interop::test
