#pragma once
// Bone world matrices: the chain of standard bones from a bone up to ROOT, optionally posed, and the
// small vector helpers of the vertex transform.
#include <array>
#include <cmath>

#include "skeleton/StandardSkeletons.h"

namespace skel {

// Pose rotation (x, y, z) in degrees of one standard bone.
using PoseTriple = std::array<float, 3>;

// The matrix that carries a point from the space of standard bone boneIndex into model space:
// L(bone) x L(parent) x ... x L(ROOT), with L(i) = Q(i) x R(pose[i]) x T(i).
// pose: null, or kStandardBoneCount triples indexed by standard bone; it turns every bone of the chain.
// applyTranslations false gives the pure rotation of the chain (for normals, and one-bone skins).
// boneIndex must be 0..28; anything else gives the identity.
[[nodiscard]] math::Matrix4 BoneWorldMatrix(const Skeleton& skeleton, int boneIndex, const PoseTriple* pose,
                                      bool applyTranslations);
void BoneWorldMatrix(const Skeleton& skeleton, int boneIndex, const PoseTriple* pose, bool applyTranslations,
                     math::Matrix4& out);

// Divides v by its length in place and returns the length; a vector of length exactly 0 stays as it is.
// V is any record with float members x, y, z.
template <class V>
float NormalizeVector(V& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0) return length;
    v.x /= length;
    v.y /= length;
    v.z /= length;
    return length;
}

// a becomes a (1 - t) + b t, per component.
template <class V>
void LerpVector(V& a, const V& b, float t) {
    a.x = a.x * (1 - t) + b.x * t;
    a.y = a.y * (1 - t) + b.y * t;
    a.z = a.z * (1 - t) + b.z * t;
}

}  // namespace skel
