#pragma once
// File > Export glTF... and File > Import glTF...: the selected skin to a glTF file, and a glTF file's
// skins to the game's files, each opened in the scene as Load Skin opens one.
#include "app/Session.h"
#include "app/ShellServices.h"

namespace app {

// The selected skin, warps baked in, on the skeleton it is shown on, with its texture, under a name the
// user chooses (".glb" or ".gltf"); what the user should know of the file follows in a message.
void ExportSelectedSkinGltf(Session& session, const ShellServices& shell);

// Asks for the glTF file, then for each skin it holds where to save it (its texture as an 8-bit bitmap
// beside it), then, while Save .CMX Files is checked, writes one character file for the suit beside the
// first; each saved skin opens in the scene.
// The meshes that could not be skins and the notes of those that were are shown in one message.
void ImportGltfSkins(Session& session, const ShellServices& shell);

}  // namespace app
