#pragma once
// The vertex transform: warps each bone's source vertices in the bone's own space (rotation, then
// scale along the bone's axes, then offset), carries them into model space through the bone's chain
// of standard bones, lets blended vertices pull their targets, and turns the normals.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "skin/SkinRecord.h"

namespace skin {

// Recomputes the positions and normals of record.vertices and record.blendVertices from the source
// arrays and the warp, skeleton and pose state (texture coordinates and colours are left alone), and
// leaves each bone's pure-rotation chain matrix in its matrix. Reads only source data and warp values,
// so running it twice gives the same result. Callers pass SkinUsesTranslations(record).
// Vertices are owned bone by bone in binding order by the running sums of vertexCount and blendCount;
// bones whose ranges run past the arrays are cut at the arrays' ends, and blends whose target is not a
// regular vertex are skipped. Does not upload.
void SkinVertices(SkinRecord& record, bool applyTranslations);

// Whether SkinVertices places bones for this skin: a skin of several bones, or one worn on a character, is
// laid out on the skeleton; a single part opened alone stays about the model origin.
[[nodiscard]] inline bool SkinUsesTranslations(const SkinRecord& record) {
    return record.boneCount > 1 || record.onCharacter;
}

// A bone's warp in its own space, the first step of SkinVertices and what a saved skin file holds: the
// position turned by W (the identity turned by warpRotation, see WarpMatrix), scaled along the bone's axes
// by warpScale, plus warpOffset; the normal turned by W and not normalised.
[[nodiscard]] math::Matrix4 WarpMatrix(const SkinBone& bone);
inline void WarpInBoneSpace(const math::Matrix4& w, const SkinBone& b, const rm::Vector3& p, const rm::Vector3& n,
                            rm::Vector3& position, rm::Vector3& normal) {
    rm::Vector3 q;
    w.transformPointTo(p, q);
    position = {q.x * b.warp.scale.x + b.warp.offset.x, q.y * b.warp.scale.y + b.warp.offset.y,
                q.z * b.warp.scale.z + b.warp.offset.z};
    w.transformPointTo(n, normal);
}

// Every vertex of the record warped in its bone's space, in the files' order: the regular vertices bone by
// bone, then the blended ones bone by bone, never past the arrays or the counts. visit(bone, blended, index,
// position, normal) returns false to stop the walk; the walk then returns false too.
template <class Visit>
bool ForEachWarpedVertex(const SkinRecord& r, Visit&& visit) {
    rm::Vector3 p, n;
    for (int pass = 0; pass < 2; ++pass) {
        const bool blended = pass == 1;
        const std::vector<rm::Vector3>& positions = blended ? r.blendPositions : r.positions;
        const std::vector<rm::Vector3>& normals = blended ? r.blendNormals : r.normals;
        const std::size_t end = std::min({positions.size(), normals.size(),
                                          std::size_t{blended ? r.blendCount : r.vertexCount}});
        std::size_t i = 0;
        for (std::uint32_t k = 0; k < r.boneCount && k < static_cast<std::uint32_t>(kMaxBones); ++k) {
            const SkinBone& b = r.bones[k];
            const math::Matrix4 w = WarpMatrix(b);
            for (const std::size_t e = std::min<std::size_t>(end, i + (blended ? b.blendCount : b.vertexCount)); i < e;
                 ++i) {
                WarpInBoneSpace(w, b, positions[i], normals[i], p, n);
                if (!visit(k, blended, i, p, n)) return false;
            }
        }
    }
    return true;
}

[[nodiscard]] inline bool IsFinite(const rm::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Stores (x, y, z) degrees as the pose rotation of standard bone boneIndex; other indexes are ignored.
void SetPoseRotation(SkinRecord& record, std::uint32_t boneIndex, float x, float y, float z);

}  // namespace skin
