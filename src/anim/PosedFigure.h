#pragma once
// A sampled pose put on a skeleton and a skin: the animated bones' local translations and rotations take
// the place of the rest ones (a motion replaces them, it does not add to them), the world matrices follow
// down the chain as the skeleton layer computes them, and skins are placed on the result as the vertex
// transform places them, warps included.
#include <array>

#include "anim/SkillClip.h"
#include "math/Matrix4.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/SkinRecord.h"

namespace anim {

// How high the files' skeletons stand ROOT above the ground: our tables put ROOT at the origin, and the
// figure's lowest toe is the ground, so this is that toe's depth below ROOT at rest.
[[nodiscard]] float RootHeight(const skel::Skeleton& rest);

// The direction a figure on our skeletons faces (the files' +z, turned round with the figure).
inline constexpr skel::Float3 kForward{0, 0, -1};

// rest with the pose's animated channels in place of the rest ones. ROOT's channels come from the files'
// frame and are brought into ours: its translation loses rootHeight (see RootHeight) and turns half round
// with the figure, and its rotation takes the same half turn the rest ROOT has. pose.forward moves ROOT
// along kForward.
[[nodiscard]] skel::Skeleton PoseSkeleton(const skel::Skeleton& rest, const LocalPose& pose, float rootHeight);

// Every bone's world matrix (points of the bone's space to model space), as skel::BoneWorldMatrix gives it.
[[nodiscard]] std::array<math::Matrix4, skel::kStandardBoneCount> WorldMatrices(const skel::Skeleton& skeleton);
// The origin of bone row in model space.
[[nodiscard]] skel::Float3 JointPosition(const skel::Skeleton& skeleton, int row);

// Places record's display vertices and normals on posed instead of its own skeleton (pose-mode rotations
// left out, warps kept), then mixes each blended normal into its target's by the blend's weight, as the
// positions are mixed. Bones are laid out as the vertex transform lays them out for the record (a lone skin
// of one bone stays about the origin, one worn on a character sits on its bone). The record's skeleton,
// pose mode, warps and modified mark are left as they were.
void PoseSkin(skin::SkinRecord& record, const skel::Skeleton& posed);

}  // namespace anim
