#pragma once
// What an undo must put back on a skin: every bone's warp and pose values with their shown copies, the
// all-triples, the skeleton in use, pose mode, left/right linking, the textures and which one is shown, and
// the modified mark. The geometry (faces, vertices) is the skin's own and is not captured.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "skin/SkinRecord.h"

namespace rm {
class Mesh;
class Texture;
}  // namespace rm

namespace warp {

struct SkinSnapshot {
    std::array<skin::BoneWarp, skin::kMaxBones> bones{};  // the record's first boneCount rows
    std::array<skel::PoseTriple, skin::kMaxBones> poseRotations{};
    rm::Vector3 allRotation, allPoseRotation, allOffset, allScale;
    std::uint32_t isAdult = 1;
    std::uint32_t poseMode = 0;
    std::uint32_t linkPairs = 0;
    std::uint32_t textureIsBlank = 0;
    std::uint32_t modified = 0;
    std::string texturePath;
    std::shared_ptr<rm::Texture> texture, blankTexture;  // shared with the record, compared by identity
    bool operator==(const SkinSnapshot&) const = default;
};

[[nodiscard]] SkinSnapshot CaptureSkin(const skin::SkinRecord& record);

// Puts snapshot back on record (taken from the same record: boneCount rows), shows its texture on the
// mesh's group, colours the bone selector's choice and places and uploads the vertices again. A failed
// texture change or upload is shown in the error box and gives false; the record holds the snapshot
// either way. The read-outs and the title are the caller's.
bool RestoreSkin(rm::Mesh& mesh, skin::SkinRecord& record, const SkinSnapshot& snapshot);

}  // namespace warp
