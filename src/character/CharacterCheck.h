#pragma once
// What the game would refuse in a character and the files it names, as the skin check's findings: the
// character file itself, every skin and texture of every suit present (names compared without regard to
// case), what the game does with files inside archives, and skins on bones the skeleton lacks. Each skin
// and texture found is also checked as the skin check checks it.
#include <string>
#include <vector>

#include "character/CharacterFile.h"
#include "character/FileFinder.h"
#include "skin/GameCheck.h"

namespace character {

// path: the character file (or "ARCHIVE.far:ENTRY"); finder looks for what it names. skeleton: the one
// the skins are held to (null: the file's first skeleton, or the standard skeleton when it has none).
[[nodiscard]] std::vector<skin::GameFinding> CheckCharacter(const std::string& path, FileFinder& finder,
                                                            const Skeleton* skeleton = nullptr);

}  // namespace character
