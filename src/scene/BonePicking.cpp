#include "scene/BonePicking.h"

#include <array>

#include "scene/ShownSkin.h"
#include "rm/Viewport.h"
#include "scene/Selection.h"
#include "scene/SkinMesh.h"
#include "skin/SkinRecord.h"

namespace scene {
namespace {

// The bone whose vertex run holds vertex v (the runs follow one another in bone order, as the reader
// lays them out).
std::optional<std::uint32_t> BoneOfVertex(const skin::SkinRecord& record, std::uint32_t v) {
    std::uint32_t start = 0;
    for (std::uint32_t b = 0; b < record.boneCount && b < record.bones.size(); ++b) {
        const std::uint32_t count = record.bones[b].vertexCount;
        if (v >= start && v - start < count) return b;
        start += count;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> BoneOfFace(const skin::SkinRecord& record, std::uint32_t face) {
    if (face >= record.faceCount || face >= record.faces.size()) return std::nullopt;
    std::array<std::optional<std::uint32_t>, 3> bones;
    for (std::size_t c = 0; c < 3; ++c) {
        const std::int32_t corner = record.faces[face][c];
        if (corner >= 0) bones[c] = BoneOfVertex(record, static_cast<std::uint32_t>(corner));
    }
    // Two corners agreeing win; otherwise the first corner that has a bone.
    if (bones[1] && (bones[1] == bones[2])) return bones[1];
    if (bones[0] && (bones[0] == bones[1] || bones[0] == bones[2])) return bones[0];
    for (const auto& b : bones)
        if (b) return b;
    return std::nullopt;
}

namespace {

// Sets the hovered bone of every skin of the stage: bone on skin, none on the others.
bool SetHover(Stage& stage, const ShownSkin* skin, std::uint32_t bone) {
    bool changed = false;
    for (ShownSkin* shown : stage.skins) {
        skin::SkinRecord& r = shown->Record();
        const std::uint32_t hovered = shown == skin ? bone : skin::kNoBoneHovered;
        if (r.hovered == hovered) continue;
        r.hovered = hovered;
        skin::ColorSelection(r);
        static_cast<void>(UploadVertices(shown->Mesh(), r));  // a failure has been shown
        changed = true;
    }
    return changed;
}

}  // namespace

bool HoverBoneAt(Stage& stage, const rm::Viewport& viewport, int x, int y) {
    const std::vector<rm::PickedItem> picks = viewport.Pick(x, y);
    const ShownSkin* skin = picks.empty() ? nullptr : ShownSkinOf(stage, picks.front().visual.get());
    std::optional<std::uint32_t> bone;
    if (skin && picks.front().group == skin->Record().groupId) bone = BoneOfFace(skin->Record(), picks.front().face);
    return SetHover(stage, bone ? skin : nullptr, bone.value_or(skin::kNoBoneHovered));
}

bool ClearBoneHover(Stage& stage) { return SetHover(stage, nullptr, skin::kNoBoneHovered); }

std::optional<std::uint32_t> PickBoneAt(Stage& stage, const rm::Viewport& viewport, int x, int y) {
    PickAt(stage, viewport, x, y);
    const skin::SkinRecord* record = SkinRecordOf(stage, stage.picked.visual);
    if (!record) return std::nullopt;
    // The nearest hit is the skin PickAt chose; its face is the triangle under the pointer.
    const std::vector<rm::PickedItem> picks = viewport.Pick(x, y);
    if (picks.empty() || picks.front().visual.get() != stage.picked.visual || picks.front().group != record->groupId)
        return std::nullopt;
    return BoneOfFace(*record, picks.front().face);
}

}  // namespace scene
