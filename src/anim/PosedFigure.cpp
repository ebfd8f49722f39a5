/*
 * Applies a sampled pose to a copy of the rest skeleton, then deforms a skin with the result.
 * Bones the pose does not animate keep their rest values, and the root alone gets a height offset,
 * a half turn and the forward travel. PoseSkin works in place on the record's vertices and lends
 * it the posed skeleton only for the length of the call.
 */
#include "anim/PosedFigure.h"

#include <algorithm>
#include <cmath>

#include "skeleton/BoneTransforms.h"
#include "skin/VertexSkinning.h"

namespace anim {

float RootHeight(const skel::Skeleton& rest) {
    float lowest = 0;
    // The search starts at 0, so joints above the origin do not count: a lowest joint at y = -3
    // gives a height of 3, and none below gives 0.
    for (int row = 0; row < skel::kStandardBoneCount; ++row) lowest = std::min(lowest, JointPosition(rest, row).y);
    return -lowest;
}

skel::Skeleton PoseSkeleton(const skel::Skeleton& rest, const LocalPose& pose, float rootHeight) {
    skel::Skeleton posed = rest;
    for (std::size_t row = 0; row < posed.size(); ++row) {
        skel::SkeletonBone& bone = posed[row];
        const bool root = static_cast<int>(row) == skel::kRootRow;
        if (pose.animated[row] & kTranslationAnimated) {
            const skel::Float3& t = pose.translation[row];
            // Negating x and z is a half turn about the y axis, matching the one given to the
            // root's rotation below.
            bone.translation = root ? skel::Float3{-t.x, t.y - rootHeight, -t.z} : t;
        }
        if (pose.animated[row] & kRotationAnimated) {
            const Quat& q = pose.rotation[row];
            bone.rotation = math::MatrixFromQuaternion(q.w, q.x, q.y, q.z);
            // The rest ROOT carries the half turn that faces the figure to our camera; so does a posed one.
            if (root) bone.rotation.rotate(0, 180, 0);
        }
        // Added after the translation is replaced, which would otherwise wipe it out; it also
        // moves a root whose translation is not animated.
        if (root && pose.forward != 0) {
            bone.translation.x += kForward.x * pose.forward;
            bone.translation.y += kForward.y * pose.forward;
            bone.translation.z += kForward.z * pose.forward;
        }
    }
    return posed;
}

std::array<math::Matrix4, skel::kStandardBoneCount> WorldMatrices(const skel::Skeleton& skeleton) {
    std::array<math::Matrix4, skel::kStandardBoneCount> world;
    for (int row = 0; row < skel::kStandardBoneCount; ++row)
        skel::BoneWorldMatrix(skeleton, row, nullptr, true, world[static_cast<std::size_t>(row)]);
    return world;
}

skel::Float3 JointPosition(const skel::Skeleton& skeleton, int row) {
    skel::Float3 p;
    skel::BoneWorldMatrix(skeleton, row, nullptr, true).transformPoint(p);
    return p;
}

void PoseSkin(skin::SkinRecord& record, const skel::Skeleton& posed) {
    const skel::Skeleton* own = record.skeleton;
    const std::uint32_t poseMode = record.poseMode;
    record.skeleton = &posed;
    record.poseMode = 0;
    skin::SkinVertices(record, skin::SkinUsesTranslations(record));
    // Put back because posed belongs to the caller and may be gone once this returns.
    record.skeleton = own;
    record.poseMode = poseMode;

    // Only the blends the vertex transform pulled: those inside the bones' blend ranges.
    std::uint64_t ranged = 0;
    for (std::uint32_t k = 0; k < std::min<std::uint32_t>(record.boneCount, skin::kMaxBones); ++k)
        ranged += record.bones[k].blendCount;
    // Each count is held to the shortest array it indexes, so arrays of unequal length are not
    // read past their ends.
    const std::size_t nv = std::min({record.vertices.size(), record.positions.size(), record.normals.size()});
    const std::size_t nb = static_cast<std::size_t>(std::min<std::uint64_t>(
        ranged, std::min({record.blendVertices.size(), record.blendPositions.size(), record.blendNormals.size(),
                          record.blendTargets.size(), record.blendWeights.size()})));
    for (std::size_t j = 0; j < nb; ++j) {
        const std::uint32_t target = record.blendTargets[j];
        if (target >= nv) continue;
        rm::Vector3& n = record.vertices[target].normal;
        // Several blends may share a target. They are applied in order, each to the unit normal
        // the one before left.
        skel::LerpVector(n, record.blendVertices[j].normal, record.blendWeights[j]);
        skel::NormalizeVector(n);
    }
}

}  // namespace anim
