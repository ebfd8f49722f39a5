#pragma once
// The game's character file that names a saved skin: thirteen CR LF lines, written beside the skin and
// named after the skin's root name, whatever the skin file is called.
#include <string>
#include <string_view>

#include "skin/SaveFile.h"

namespace skin {

// Line 1 of the game's character files (the writer of whole character files starts with it too).
inline constexpr std::string_view kCharacterFileComment = "// Character File. Copyright 1997, Maxis Inc.";

// The file's text for skinName (its root name on line 5, its base name on line 10) and boneName (line 9).
[[nodiscard]] std::string CmxText(std::string_view skinName, std::string_view boneName);

// directory (with its separator, or empty) followed by RootName (skinName) and ".cmx".
[[nodiscard]] std::string CmxPath(std::string_view directory, std::string_view skinName);

// Writes CmxText to CmxPath through SaveFileAtomically: an existing file of that name is replaced, or,
// when the write fails, left as it was.
SaveOutcome WriteCmx(std::string_view directory, std::string_view skinName, std::string_view boneName);

}  // namespace skin
