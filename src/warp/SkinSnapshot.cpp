/*
 * Copies a skin's editable state out by value and puts it back; RestoreSkin completes the record
 * before it touches the mesh. Textures are held by shared_ptr, so a snapshot keeps them alive
 * after the record drops them.
 */
#include "warp/SkinSnapshot.h"

#include "rm/ErrorText.h"
#include "rm/Mesh.h"
#include "ui/ErrorBox.h"
#include "warp/EditCommands.h"

namespace warp {

SkinSnapshot CaptureSkin(const skin::SkinRecord& r) {
    SkinSnapshot s;
    // Bone rows past boneCount keep their defaults, so what the record holds there cannot make two
    // snapshots differ.
    for (std::uint32_t k = 0; k < r.boneCount && k < skin::kMaxBones; ++k) s.bones[k] = r.bones[k].warp;
    s.poseRotations = r.poseRotations;
    s.allRotation = r.allRotation;
    s.allPoseRotation = r.allPoseRotation;
    s.allOffset = r.allOffset;
    s.allScale = r.allScale;
    s.isAdult = r.isAdult;
    s.poseMode = r.poseMode;
    s.linkPairs = r.linkPairs;
    s.textureIsBlank = r.textureIsBlank;
    s.modified = r.modified;
    s.texturePath = r.texturePath;
    s.texture = r.texture;
    s.blankTexture = r.blankTexture;
    return s;
}

bool RestoreSkin(rm::Mesh& mesh, skin::SkinRecord& r, const SkinSnapshot& s) {
    for (std::uint32_t k = 0; k < r.boneCount && k < skin::kMaxBones; ++k) r.bones[k].warp = s.bones[k];
    r.poseRotations = s.poseRotations;
    r.allRotation = s.allRotation;
    r.allPoseRotation = s.allPoseRotation;
    r.allOffset = s.allOffset;
    r.allScale = s.allScale;
    skin::UseStandardSkeleton(r, s.isAdult == 1);
    r.poseMode = s.poseMode;
    r.linkPairs = s.linkPairs;
    r.textureIsBlank = s.textureIsBlank;
    r.modified = s.modified;
    r.texturePath = s.texturePath;
    r.texture = s.texture;
    r.blankTexture = s.blankTexture;

    bool ok = true;
    // With no texture of the shown kind, the group keeps the one it has.
    if (const std::shared_ptr<rm::Texture>& shown = r.textureIsBlank == 1 ? r.blankTexture : r.texture; shown) {
        if (const rm::Result result = mesh.SetGroupTexture(r.groupId, shown); rm::Failed(result)) {
            ui::ErrorBox("Failed to SetGroupTexture().\n%s", rm::ErrorText(result));
            ok = false;
        }
    }
    skin::ColorSelection(r);
    // PlaceAndUpload stands before ok: the other way round, a failed texture change would skip it
    // and leave the old vertices on the mesh.
    return PlaceAndUpload(mesh, r) && ok;
}

}  // namespace warp
