#pragma once
// Animations for an exported skeleton: per skill, each moved bone's local rotation and translation frame
// by frame (30 a second), written as glTF channels with LINEAR samplers, in the same space as the nodes.
#include <array>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "interop/GltfBuilder.h"
#include "interop/GltfSpace.h"
#include "skeleton/StandardSkeletons.h"

namespace interop {

inline constexpr double kFramesPerSecond = 30;

// A bone's place in its parent at one frame, as the skeleton rows hold it: the turn (row vectors) and the
// origin.
struct BonePlace {
    math::Matrix4 rotation;
    skel::Float3 translation;
};

struct ExportAnimation {
    std::string name;
    std::vector<std::array<BonePlace, skel::kStandardBoneCount>> frames;
    std::array<bool, skel::kStandardBoneCount> translates{}, rotates{};  // the channels the skill moves
};

// Adds one glTF animation per entry; joint nodes are the skeleton rows (node k is row k).
void AddAnimations(tinygltf::Model& model, GltfBuilder& builder, const skel::Skeleton& skeleton, double lift,
                   const std::vector<ExportAnimation>& animations);

}  // namespace interop
