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

// Why the character file at path must not be replaced by the one for skinName: skins whose root names are
// equal share the file's name, so a file there may list another skin (ours names it on line 10) or be a
// character file of the game's with many. Empty when nothing is there, when it cannot be read (the save
// then says why), or when it is our thirteen lines for this very skin (case ignored, as the game does).
[[nodiscard]] std::string CmxReplaceProblem(const std::string& path, std::string_view skinName);

// Writes CmxText to CmxPath through SaveFileAtomically: an existing file of that name is replaced when
// CmxReplaceProblem finds none (else refused with its words), or, when the write fails, left as it was.
SaveOutcome WriteCmx(std::string_view directory, std::string_view skinName, std::string_view boneName);

}  // namespace skin
