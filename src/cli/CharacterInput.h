#pragma once
// The commands' character files: telling them from skins, reading them, the skeleton to place on
// (--skeleton), the suit to wear (--suit) and where a character's files are looked for.
#include <memory>
#include <string>
#include <string_view>

#include "character/Assembly.h"
#include "character/CharacterIo.h"

namespace cli {

// A character file by its name: ".cmx" or ".bcf" at the end, in any case (archive entries too).
[[nodiscard]] bool IsCharacterPath(std::string_view path);

// The file read, or the command ended with status 1 after the reader's refusal.
[[nodiscard]] character::ParsedCharacter ReadCharacterOrFail(const std::string& path);

// The stance for --skeleton: empty gives the built-in adult (or child) skeleton; else the first skeleton
// of the character file named, which must stand as the program's skeletons do, or the command ends.
[[nodiscard]] character::Stance StanceOrFail(const std::string& skeletonPath, bool adult);

// The suit named (exactly, else ignoring case), or the first when name is empty; a file without suits or
// an unknown name ends the command, naming the suits there are.
[[nodiscard]] const character::Suit& SuitOrFail(const character::CharacterFile& file, const std::string& name,
                                                const std::string& path);

// Looks beside the character file, in the archives beside it, then on the data search path.
[[nodiscard]] character::FileFinder FinderFor(const std::string& characterPath);

}  // namespace cli
