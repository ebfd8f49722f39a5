/*
 * Works out a bone's matrix in the skeleton's space by combining its local matrix with those of
 * its parents, one after another up to the root. A pose can add a turn to each bone on the way,
 * and translations can be left out to get the rotations alone.
 */
#include "skeleton/BoneTransforms.h"

#include <cstddef>

namespace skel {
namespace {

math::Matrix4 LocalMatrix(const SkeletonBone& bone, const PoseTriple* pose, std::size_t row, bool applyTranslations) {
    math::Matrix4 l = bone.rotation;
    // Without a pose the bone keeps its rest rotation. A pose needs a row for the bone and for
    // each of its ancestors.
    if (pose) l.rotate(pose[row][0], pose[row][1], pose[row][2]);
    if (applyTranslations) l.translate(bone.translation.x, bone.translation.y, bone.translation.z);
    return l;
}

}  // namespace

void BoneWorldMatrix(const Skeleton& skeleton, int boneIndex, const PoseTriple* pose, bool applyTranslations,
                     math::Matrix4& out) {
    // An index outside the table leaves out as the identity.
    out.identity();
    if (boneIndex < 0 || boneIndex >= kStandardBoneCount) return;
    const auto row = static_cast<std::size_t>(boneIndex);
    out = LocalMatrix(skeleton[row], pose, row, applyTranslations);
    // Parents precede children, so the walk always ends at ROOT; the bound guards a damaged table.
    int p = skeleton[row].parent;
    for (int steps = 0; p >= 0 && p < kStandardBoneCount && steps < kStandardBoneCount; ++steps) {
        const auto parent = static_cast<std::size_t>(p);
        out.multiply(LocalMatrix(skeleton[parent], pose, parent, applyTranslations));
        p = skeleton[parent].parent;
    }
}

math::Matrix4 BoneWorldMatrix(const Skeleton& skeleton, int boneIndex, const PoseTriple* pose, bool applyTranslations) {
    math::Matrix4 m;
    BoneWorldMatrix(skeleton, boneIndex, pose, applyTranslations, m);
    return m;
}

}  // namespace skel
