#include "skeleton/BoneTransforms.h"

namespace skel {
namespace {

Matrix4 LocalMatrix(const SkeletonBone& bone, const PoseTriple* pose, int index, bool applyTranslations) {
    Matrix4 l = bone.rotation;
    if (pose) l.rotate(pose[index][0], pose[index][1], pose[index][2]);
    if (applyTranslations) l.translate(bone.translation.x, bone.translation.y, bone.translation.z);
    return l;
}

}  // namespace

void BoneWorldMatrix(const Skeleton& skeleton, int boneIndex, const PoseTriple* pose, bool applyTranslations,
                     Matrix4& out) {
    out.identity();
    if (boneIndex < 0 || boneIndex >= kStandardBoneCount) return;
    out = LocalMatrix(skeleton[boneIndex], pose, boneIndex, applyTranslations);
    // Parents precede children, so the walk always ends at ROOT; the bound guards a damaged table.
    int p = skeleton[boneIndex].parent;
    for (int steps = 0; p >= 0 && p < kStandardBoneCount && steps < kStandardBoneCount; ++steps) {
        out.multiply(LocalMatrix(skeleton[p], pose, p, applyTranslations));
        p = skeleton[p].parent;
    }
}

Matrix4 BoneWorldMatrix(const Skeleton& skeleton, int boneIndex, const PoseTriple* pose, bool applyTranslations) {
    Matrix4 m;
    BoneWorldMatrix(skeleton, boneIndex, pose, applyTranslations, m);
    return m;
}

}  // namespace skel
