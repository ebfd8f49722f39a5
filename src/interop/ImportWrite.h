#pragma once
// An imported skin written as the game's files: the skin file, its character file and its texture as an
// 8-bit palettised bitmap, named by the game's rules, in one folder.
#include <string>
#include <vector>

#include "interop/GltfImport.h"

namespace interop {

// name with the characters a skin file name cannot hold (blanks, separators) made "_"; "imported" for
// an empty name.
[[nodiscard]] std::string SafeFileName(std::string name);

struct [[nodiscard]] WrittenSkin {
    std::string skinPath;    // as saved (".skn" added when it had no extension); empty when not saved
    std::string bitmapPath;  // empty when the skin has no texture or it was not written
    std::vector<std::string> problems;  // why the skin, its character file or its texture was not written
    explicit operator bool() const { return !skinPath.empty(); }
};

// Saves s.record at path through SaveSkin (its first line the file's base name, the character file beside
// it with writeCmx) on the child or adult skeleton, then its texture beside it under the bitmap name its
// texture name gives (the texture name made safe first). A texture that fails leaves the skin saved.
WrittenSkin WriteImportedSkin(ImportedSkin& s, const std::string& path, bool writeCmx, bool childSkeleton);

}  // namespace interop
