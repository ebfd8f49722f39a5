#pragma once
// A skin's two textures: its own (the bitmap given when it was opened, or chosen later) and the blank one,
// skinblank.bmp. Exactly one of them is on the skin's group: the blank one while textureIsBlank is 1, which
// is when "Show Texture" is unchecked. Textures are read through the stage's root; a bitmap that does not
// load is no failure (the own texture falls back to skinblank.bmp, a missing blank texture stays null).
#include <string>

#include "rm/Mesh.h"
#include "scene/Stage.h"
#include "skin/SkinRecord.h"

namespace scene {

inline constexpr const char* kBlankTextureName = "skinblank.bmp";

// Where the blank texture is read from: the start-up directory (empty: none), else wherever
// the data-file search path finds it (the program's data folder), so that it is found from any working
// directory. Found nowhere: the start-up directory's name for it, which a reload tries again.
[[nodiscard]] std::string BlankTexturePath(const std::string& startDirectory);

// The texture steps of opening a skin, once its group exists: both textures loaded afresh, the own one
// from bitmapPath (empty: none), and the own one shown when it loaded, else the blank one. False, with
// "Failed to create Direct3DRM.\n%s" shown, only when there is nothing to read textures with.
[[nodiscard]] bool LoadOpeningTextures(const Stage& stage, rm::Mesh& mesh, skin::SkinRecord& record,
                                       const std::string& bitmapPath);

// Reads both textures again from their paths and shows the one textureIsBlank names (the other one when
// that did not load; neither: the group keeps its texture). textureIsBlank does not change. Without
// anything to read textures with, "Failed to create Direct3DRM.\n%s" and the record stays as it was.
void LoadSkinTextures(const Stage& stage, rm::Mesh& mesh, skin::SkinRecord& record);

// "&Reload Texture" (path empty) and "&New Texture (*.bmp)..." (path: the new own texture) for the selected
// mesh (may be null: "No Mesh Selected"; not a skin of the stage: "Can't Load Texture for a Non-SIMs Mesh ...").
// An own texture that does not load is said ("Can't Load Texture: ...", about the bitmap and why).
void ReplaceSkinTexture(const Stage& stage, rm::Mesh* mesh, const std::string& path);

// The own texture read again from texturePath because its file changed on disk: shown in place of the old
// one unless the blank one is shown. A bitmap that does not read leaves the record and the group as they
// were (the last good texture stays) and gives false with why in *reason. Nothing else of the record moves.
[[nodiscard]] bool RereadOwnTexture(const Stage& stage, rm::Mesh& mesh, skin::SkinRecord& record, std::string* reason);

// "Show &Texture": switches the group to the other texture when that one is loaded. A null mesh, or one
// that is no skin, is left alone.
void ToggleSkinTexture(const Stage& stage, rm::Mesh* mesh);

}  // namespace scene
