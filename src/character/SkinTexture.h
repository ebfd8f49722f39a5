#pragma once
// The one rule for the texture that goes with a skin, used wherever a skin is opened without a texture
// given (the program's files, drops, recent files and Open from Archive; plindra-cli render, thumbnail and
// check): the bitmap the skin names (its texture name, ".bmp" added), else the bitmap named like the skin's
// file; each place tries both names before the next: for an archive's entry its own archive first, then the
// skin's folder (an entry's: its archive's), the archives in that folder, and the search folders. Names are
// compared without regard to case, as the game's file system does.
#include <string>
#include <string_view>
#include <vector>

#include "character/FileFinder.h"

namespace character {

struct TextureSearch {
    std::vector<std::string> names;  // the names tried, in order
    FoundFile found;                 // the path or "ARCHIVE.far:ENTRY", or missing
};

// searchFolders: the data search path's folders, in order.
[[nodiscard]] TextureSearch FindSkinTexture(const std::string& skinPath, std::string_view textureName,
                                            const std::vector<std::string>& searchFolders);

// What the program and the tool say when nothing was found: "No texture found for hands.skn (looked for
// xskin-hands.bmp, hands.bmp beside it, in archives and on the search path)"; each adds what follows.
[[nodiscard]] std::string MissingTextureText(const std::string& skinPath, const TextureSearch& search);

}  // namespace character
