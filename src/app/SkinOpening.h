#pragma once
// Opening a skin file or an archive's entry in the program, however it is asked for (the menu, Open from
// Archive, the command line, a drop, Recent Files, a glTF import): with the texture given, else the one
// that goes with the skin by the one texture rule (character::FindSkinTexture on the data search path).
#include <string>

#include "app/Session.h"
#include "app/ShellServices.h"

namespace app {

// The new document, selected, or null once the reason was shown. A skin opened without a texture given
// whose texture is found nowhere says so in the status bar's note and shows the blank texture. The shell
// hears of the skin and the texture it opened with (shell.skinOpened); the caller frames it.
doc::SkinDocument* OpenSkinFile(Session& s, const ShellServices& shell, const std::string& skinPath,
                                const std::string& bitmapPath);

}  // namespace app
