/*
 * Turns a design in model space into the tables of a skin file, with positions and normals
 * expressed in the space of the bone that carries them. Vertices are first sorted by bone, which
 * gives each a new index; bindings, faces and blends are then written in terms of those indices.
 * Blended vertices follow the regular ones. A bone's place in model.boneOrder is the key shared by
 * the groups, the inverses and the bindings.
 */
#include "Bake.h"

#include <stdexcept>

#include "skeleton/BoneTransforms.h"

namespace samplegen {
namespace {

// The inverse of the affine map p -> p x M (row vectors), in double so that placing the baked
// vertices again in float gives the design back to float precision.
struct Inverse {
    double r[3][3];
    double t[3];

    // Cofactors over the determinant. The fourth column is not read, so the matrix must be affine.
    // A scale of 2 with a translation of 4 along x gives r = 0.5 and t = -2, which takes 6 back to
    // 1.
    explicit Inverse(const math::Matrix4& m) {
        const double a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
        const double d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
        const double g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
        const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
        if (det == 0) throw std::runtime_error("bone matrix cannot be inverted");
        r[0][0] = (e * i - f * h) / det;
        r[0][1] = (c * h - b * i) / det;
        r[0][2] = (b * f - c * e) / det;
        r[1][0] = (f * g - d * i) / det;
        r[1][1] = (a * i - c * g) / det;
        r[1][2] = (c * d - a * f) / det;
        r[2][0] = (d * h - e * g) / det;
        r[2][1] = (b * g - a * h) / det;
        r[2][2] = (a * e - b * d) / det;
        // Uses r, so it has to come after the nine assignments above.
        for (int j = 0; j < 3; ++j) t[j] = -(m.m[3][0] * r[0][j] + m.m[3][1] * r[1][j] + m.m[3][2] * r[2][j]);
    }

    rm::Vector3 Point(rm::Vector3 p) const { return Apply(p, true); }
    // A direction has no place, so the translation is left out. The result is not normalised
    // again.
    rm::Vector3 Direction(rm::Vector3 p) const { return Apply(p, false); }

private:
    rm::Vector3 Apply(rm::Vector3 p, bool withTranslation) const {
        // Summed in double and narrowed once at the end, to keep the rounding to a single step.
        double out[3];
        for (int j = 0; j < 3; ++j)
            out[j] = p.x * r[0][j] + p.y * r[1][j] + p.z * r[2][j] + (withTranslation ? t[j] : 0.0);
        return {static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2])};
    }
};

}  // namespace

BoneFrame PlacedBone(const skel::Skeleton& skeleton, int bone) {
    const math::Matrix4 m = skel::BoneWorldMatrix(skeleton, bone, nullptr, true);
    auto row = [&m](int r) { return rm::Vector3{m.m[r][0], m.m[r][1], m.m[r][2]}; };
    return {row(3), row(0), row(1), row(2)};
}

SknFile BakeSkin(const SkinModel& model, const skel::Skeleton& skeleton) {
    SknFile out;
    out.skinName = model.skinName;
    out.textureName = model.textureName;

    const std::size_t boneCount = model.boneOrder.size();
    // Position of a bone in the binding order, which is not the bone's own number in the skeleton.
    auto slot = [&](int bone) {
        for (std::size_t k = 0; k < boneCount; ++k)
            if (model.boneOrder[k] == bone) return k;
        throw std::runtime_error("bone outside the skin's bone list");
    };

    // New index of every regular vertex: grouped by bone in binding order, design order within a bone.
    std::vector<std::vector<int>> byBone(boneCount);
    for (std::size_t i = 0; i < model.vertices.size(); ++i)
        byBone[slot(model.vertices[i].bone)].push_back(static_cast<int>(i));
    std::vector<std::vector<const ModelBlend*>> blendsByBone(boneCount);
    for (const ModelBlend& b : model.blends) blendsByBone[slot(b.bone)].push_back(&b);

    // With bones A, B and design vertices on B, A, B, order becomes 1, 0, 2 and newIndex 1, 0, 2:
    // design vertex 0 moves to place 1.
    std::vector<int> newIndex(model.vertices.size(), -1);
    std::vector<int> order;
    for (const auto& group : byBone)
        for (int i : group) {
            newIndex[i] = static_cast<int>(order.size());
            order.push_back(i);
        }

    std::vector<Inverse> inverses;
    for (int bone : model.boneOrder) {
        out.boneNames.push_back(skeleton[bone].name);
        inverses.emplace_back(skel::BoneWorldMatrix(skeleton, bone, nullptr, true));
    }

    int first = 0, firstBlend = 0;
    for (std::size_t k = 0; k < boneCount; ++k) {
        SknBinding binding;
        binding.nameIndex = static_cast<int>(k);
        binding.firstVertex = first;
        binding.vertexCount = static_cast<int>(byBone[k].size());
        binding.blendCount = static_cast<int>(blendsByBone[k].size());
        // A bone without blends gets -1 and does not advance the running start: blend counts 0, 2,
        // 1 give starts -1, 0, 2.
        binding.firstBlend = binding.blendCount ? firstBlend : -1;
        first += binding.vertexCount;
        firstBlend += binding.blendCount;
        out.bindings.push_back(binding);
    }

    // Follows the same order as the bindings, so each firstVertex and vertexCount covers its own
    // bone's run. Texture coordinates are written for these regular vertices alone.
    for (int i : order) {
        const ModelVertex& v = model.vertices[i];
        const Inverse& inv = inverses[slot(v.bone)];
        out.vertices.push_back({inv.Point(v.position), inv.Direction(v.normal)});
        out.uvs.push_back({v.u, v.v});
    }
    for (const auto& f : model.faces) out.faces.push_back({newIndex[f[0]], newIndex[f[1]], newIndex[f[2]]});
    // A blended vertex sits where its target is, in the space of the bone that pulls it.
    for (std::size_t k = 0; k < boneCount; ++k)
        for (const ModelBlend* b : blendsByBone[k]) {
            // at() throws on a target outside the design, negative ones included, before newIndex
            // is read with it.
            const ModelVertex& target = model.vertices.at(static_cast<std::size_t>(b->target));
            out.blends.push_back({newIndex[b->target], b->weight});
            // Blend n has its vertex at model.vertices.size() + n, so both lists must grow
            // together, bone by bone as counted above.
            out.vertices.push_back({inverses[k].Point(target.position), inverses[k].Direction(target.normal)});
        }
    return out;
}

}  // namespace samplegen
