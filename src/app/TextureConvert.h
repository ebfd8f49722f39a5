#pragma once
// Texture > Convert for the Game...: the texture a skin shows made into the bitmap the game takes (8 bits
// with a palette, uncompressed, a square side the game uses), by the same conversion as plindra-cli
// texture, saved where the user says (the name the skin looks for proposed), then shown on the skin. The
// game check's list offers it for a texture finding the conversion mends.
#include <string>

#include "app/ShellServices.h"
#include "app/Session.h"
#include "skin/GameCheck.h"

namespace doc {
class SkinDocument;
}

namespace app {

inline constexpr const char* kConvertTextureCaption = "Convert for the Game";

// The side a picture of this size is converted to: 0 (kept as it is) when the game takes the size, else
// the game's side nearest above the longer side, 256 at most.
[[nodiscard]] int GameSideFor(int width, int height);

// Whether converting the texture mends the finding: its depth, its compression or its size.
[[nodiscard]] bool ConversionMends(const skin::GameFinding& finding);

// The name the save proposes: the name the skin's texture is looked for by (character::FindSkinTexture's
// first), in the folder the texture came from (an archive's entry: beside the archive).
[[nodiscard]] std::string ConvertedTexturePreset(const doc::SkinDocument& document);

// Converts the own texture of document (not the blank one) and shows the result on it. Asks where to save
// it (askSaveTextureFile), and before the file the skin shows now is replaced (confirm). A bitmap written
// elsewhere becomes the skin's texture as New Texture makes one (an undoable change); the shown file
// replaced is read again, no change of the skin. Afterwards the skin is checked again (skinOpened).
void ConvertTextureForGame(Session& session, const ShellServices& shell, doc::SkinDocument& document);

// The menu's command, on the selected skin.
void ConvertSelectedTexture(Session& session, const ShellServices& shell);

// The game check's fix for textureFile: converts it on the open skin that shows it.
void ConvertShownTexture(Session& session, const ShellServices& shell, const std::string& textureFile);

}  // namespace app
