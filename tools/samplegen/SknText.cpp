/*
 * Turns a sample skin description into the skin writer's record and then into file text.
 * WriteSknText builds the record through SknRecord, hands it to the writer and throws the writer's
 * refusal as an exception. The text therefore comes back only when both the size checks here and
 * the writer accept the skin.
 */
#include "SknText.h"

#include <stdexcept>

#include "skin/SknWriter.h"

namespace samplegen {

skin::SkinRecord SknRecord(const SknFile& f) {
    // The loop below indexes both lists together and fills the record's bone slots by index, so
    // equal sizes and the kMaxBones limit must hold first.
    if (f.boneNames.size() != f.bindings.size() || f.boneNames.size() > skin::kMaxBones || f.blends.size() > f.vertices.size())
        throw std::runtime_error("sample skin: bone names, bindings or blends out of step");
    skin::SkinRecord r;
    r.skinName = f.skinName;
    r.textureName = f.textureName;
    r.boneCount = static_cast<std::uint32_t>(f.boneNames.size());
    for (std::size_t k = 0; k < f.boneNames.size(); ++k) {
        r.boneNames[k] = f.boneNames[k];
        skin::SkinBone& b = r.bones[k];
        const SknBinding& s = f.bindings[k];
        // A negative index becomes a huge size_t, so at() throws for it as it does for one past
        // the end.
        b.name = f.boneNames.at(static_cast<std::size_t>(s.nameIndex));
        b.nameIndex = static_cast<std::uint32_t>(s.nameIndex);
        b.firstVertex = static_cast<std::uint32_t>(s.firstVertex);
        b.vertexCount = static_cast<std::uint32_t>(s.vertexCount);
        // The -1 of a bone without blends wraps to 0xFFFFFFFF here.
        b.firstBlend = static_cast<std::uint32_t>(s.firstBlend);
        b.blendCount = static_cast<std::uint32_t>(s.blendCount);
    }
    for (const auto& face : f.faces) r.faces.push_back({face[0], face[1], face[2]});
    r.faceCount = static_cast<std::uint32_t>(r.faces.size());
    for (const auto& uv : f.uvs) {
        r.texU.push_back(uv[0]);
        r.texV.push_back(uv[1]);
    }
    r.uvCount = static_cast<std::uint32_t>(f.uvs.size());
    for (const auto& b : f.blends) {
        r.blendTargets.push_back(static_cast<std::uint32_t>(b[0]));
        r.blendWeights.push_back(static_cast<float>(b[1]) / skin::kBlendWeightScale);
    }
    r.blendCount = static_cast<std::uint32_t>(f.blends.size());
    // Cannot wrap, as blends never outnumber vertices. With 10 vertices and 3 blends, 0 to 6 are
    // regular and 7 to 9 blended.
    const std::size_t regular = f.vertices.size() - f.blends.size();
    for (std::size_t i = 0; i < f.vertices.size(); ++i) {
        (i < regular ? r.positions : r.blendPositions).push_back(f.vertices[i][0]);
        (i < regular ? r.normals : r.blendNormals).push_back(f.vertices[i][1]);
    }
    r.vertexCount = static_cast<std::uint32_t>(regular);
    return r;
}

std::string WriteSknText(const SknFile& f) {
    skin::SknText text = skin::SknFileText(SknRecord(f), f.skinName);
    if (!text) throw std::runtime_error(text.refusal);
    return std::move(text.text);
}

}  // namespace samplegen
