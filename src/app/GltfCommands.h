#pragma once
// File > Export glTF... and File > Import glTF...: the selected skin's character to a glTF file, and a
// glTF file's skins to the game's files, each opened in the scene as Load Skin opens one.
#include "app/Session.h"
#include "app/ShellServices.h"

namespace app {

// Every skin of the selected skin's character, warps baked in, on the character's skeleton, each with its
// texture, under a name the user chooses (".glb" or ".gltf"), with the skills the user picks of those the
// skill library finds for the selected skin (beside it and in the skill folders) as animations; the same
// export as plindra-cli export's. What the user should know of the file follows in a message.
void ExportCharacterGltf(Session& session, const ShellServices& shell);

// Asks for the glTF file, then for each skin it holds where to save it (its texture as an 8-bit bitmap
// beside it), then, while Save .CMX Files is checked, writes one character file for the suit beside the
// first; each saved skin opens in the scene.
// The meshes that could not be skins and the notes of those that were are shown in one message.
void ImportGltfSkins(Session& session, const ShellServices& shell);

}  // namespace app
