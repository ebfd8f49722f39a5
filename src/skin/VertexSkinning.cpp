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

// Bone-space warp of one vertex: x W, scale per bone axis, offset; the normal x W, normalised.
inline void Warp(const skel::Matrix4& w, const SkinBone& b, const rm::Vector3& p, const rm::Vector3& n,
                 D3DRMVERTEX& out) {
    rm::Vector3 q;
    w.transformPointTo(p, q);
    out.position = {q.x * b.warpScale.x + b.warpOffset.x, q.y * b.warpScale.y + b.warpOffset.y,
                    q.z * b.warpScale.z + b.warpOffset.z};
    w.transformPointTo(n, out.normal);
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

    // 1. Warp in bone space.
    for (std::uint32_t k = 0; k < boneCount; ++k) {
        const SkinBone& b = r.bones[k];
        skel::Matrix4 warp;
        warp.rotate(b.warpRotation.x, b.warpRotation.y, b.warpRotation.z);
        for (std::size_t i = regular[k].first, e = i + regular[k].count; i < e; ++i)
            Warp(warp, b, r.positions[i], r.normals[i], r.vertices[i]);
        for (std::size_t j = blended[k].first, e = j + blended[k].count; j < e; ++j)
            Warp(warp, b, r.blendPositions[j], r.blendNormals[j], r.blendVertices[j]);
    }

    // 2. Place the regular vertices.
    for (std::uint32_t k = 0; k < boneCount; ++k) {
        SkinBone& b = r.bones[k];
        skel::BoneWorldMatrix(skeleton, static_cast<int>(b.boneIndex), pose, applyTranslations, b.matrix);
        for (std::size_t i = regular[k].first, e = i + regular[k].count; i < e; ++i)
            b.matrix.transformPoint(r.vertices[i].position);
    }

    // 3. Blends: only once every target is placed, each pull starting where the one before left it.
    for (std::uint32_t k = 0; k < boneCount; ++k) {
        const SkinBone& b = r.bones[k];
        for (std::size_t j = blended[k].first, e = j + blended[k].count; j < e; ++j) {
            rm::Vector3& p = r.blendVertices[j].position;
            b.matrix.transformPoint(p);
            const std::uint32_t t = r.blendTargets[j];
            if (t < nv) skel::LerpVector(r.vertices[t].position, p, r.blendWeights[j]);
        }
    }

    // 4 and 5. Normals through the pure rotation of the chain; blended normals are not mixed in.
    for (std::uint32_t k = 0; k < boneCount; ++k) {
        SkinBone& b = r.bones[k];
        skel::BoneWorldMatrix(skeleton, static_cast<int>(b.boneIndex), pose, false, b.matrix);
        for (std::size_t i = regular[k].first, e = i + regular[k].count; i < e; ++i) {
            b.matrix.transformPoint(r.vertices[i].normal);
            skel::NormalizeVector(r.vertices[i].normal);
        }
        for (std::size_t j = blended[k].first, e = j + blended[k].count; j < e; ++j) {
            b.matrix.transformPoint(r.blendVertices[j].normal);
            skel::NormalizeVector(r.blendVertices[j].normal);
        }
    }
}

void SetPoseRotation(SkinRecord& record, std::uint32_t boneIndex, float x, float y, float z) {
    if (boneIndex >= record.poseRotations.size()) return;
    record.poseRotations[boneIndex] = {x, y, z};
}

}  // namespace skin
