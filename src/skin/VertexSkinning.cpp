#include "skin/VertexSkinning.h"

#include <algorithm>

namespace skin {
namespace {

struct Range {
    std::size_t first = 0, count = 0;
};

// Bone k's share of an array of size total, given the counts of the bones before it.
Range Clip(std::uint64_t first, std::uint32_t count, std::size_t total) {
    if (first >= total) return {total, 0};
    return {static_cast<std::size_t>(first), std::min<std::size_t>(count, total - static_cast<std::size_t>(first))};
}

// The bone-space warp of one vertex with its normal normalised, for display.
inline void Warp(const math::Matrix4& w, const SkinBone& b, const rm::Vector3& p, const rm::Vector3& n,
                 D3DRMVERTEX& out) {
    WarpInBoneSpace(w, b, p, n, out.position, out.normal);
    skel::NormalizeVector(out.normal);
}

}  // namespace

void SkinVertices(SkinRecord& r, bool applyTranslations) {
    const skel::Skeleton& skeleton = r.skeleton ? *r.skeleton : skel::AdultSkeleton;
    const skel::PoseTriple* pose = r.poseMode == 1 ? r.poseRotations.data() : nullptr;
    const std::uint32_t boneCount = std::min<std::uint32_t>(r.boneCount, kMaxBones);
    const std::size_t nv = std::min({r.vertices.size(), r.positions.size(), r.normals.size()});
    const std::size_t nb = std::min({r.blendVertices.size(), r.blendPositions.size(), r.blendNormals.size(),
                                     r.blendTargets.size(), r.blendWeights.size()});

    Range regular[kMaxBones], blended[kMaxBones];
    std::uint64_t v = 0, w = 0;
    for (std::uint32_t k = 0; k < boneCount; ++k) {
        regular[k] = Clip(v, r.bones[k].vertexCount, nv);
        blended[k] = Clip(w, r.bones[k].blendCount, nb);
        v += r.bones[k].vertexCount;
        w += r.bones[k].blendCount;
    }

    // Per vertex the order is warp, place, turn the normal; vertices do not depend on each other until
    // the blends, so each bone's vertices go through in one sweep and the blends follow once all are placed.
    math::Matrix4 placed[kMaxBones];
    for (std::uint32_t k = 0; k < boneCount; ++k) {
        SkinBone& b = r.bones[k];
        const math::Matrix4 warp = WarpMatrix(b);
        const int row = static_cast<int>(b.boneIndex);
        skel::BoneWorldMatrix(skeleton, row, pose, applyTranslations, placed[k]);
        // What the bone keeps afterwards: the pure rotation of its chain.
        skel::BoneWorldMatrix(skeleton, row, pose, false, b.matrix);
        for (std::size_t i = regular[k].first, e = i + regular[k].count; i < e; ++i) {
            D3DRMVERTEX& out = r.vertices[i];
            Warp(warp, b, r.positions[i], r.normals[i], out);
            placed[k].transformPoint(out.position);
            b.matrix.transformPoint(out.normal);
            skel::NormalizeVector(out.normal);
        }
        // Blended normals are turned but never mixed into their targets.
        for (std::size_t j = blended[k].first, e = j + blended[k].count; j < e; ++j) {
            D3DRMVERTEX& out = r.blendVertices[j];
            Warp(warp, b, r.blendPositions[j], r.blendNormals[j], out);
            b.matrix.transformPoint(out.normal);
            skel::NormalizeVector(out.normal);
        }
    }

    // Blends pull only once every target is placed, each pull starting where the one before left it.
    for (std::uint32_t k = 0; k < boneCount; ++k) {
        for (std::size_t j = blended[k].first, e = j + blended[k].count; j < e; ++j) {
            rm::Vector3& p = r.blendVertices[j].position;
            placed[k].transformPoint(p);
            const std::uint32_t t = r.blendTargets[j];
            if (t < nv) skel::LerpVector(r.vertices[t].position, p, r.blendWeights[j]);
        }
    }
}

math::Matrix4 WarpMatrix(const SkinBone& bone) {
    math::Matrix4 w;
    w.rotate(bone.warp.rotation.x, bone.warp.rotation.y, bone.warp.rotation.z);
    return w;
}

void SetPoseRotation(SkinRecord& record, std::uint32_t boneIndex, float x, float y, float z) {
    if (boneIndex >= record.poseRotations.size()) return;
    record.poseRotations[boneIndex] = {x, y, z};
}

}  // namespace skin
