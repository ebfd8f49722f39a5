#pragma once
// An import written as the game's files: each skin file with its texture as an 8-bit palettised bitmap,
// named by the game's rules, and one character file for the suit they make.
#include <span>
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
    std::string suit;        // the suit the file says the skin belongs to, or empty
    std::string wornOn;      // the bone its suit wears it on
    std::vector<std::string> problems;  // why the skin or its texture was not written
    explicit operator bool() const { return !skinPath.empty(); }
};

// Saves s.record at path through SaveSkin (its first line the file's base name) on the child or adult
// skeleton, then its texture beside it under the bitmap name its texture name gives (the texture name
// made safe first). A texture that fails leaves the skin saved.
WrittenSkin WriteImportedSkin(ImportedSkin& s, const std::string& path, bool childSkeleton);

struct [[nodiscard]] WrittenSuit {
    std::string path;     // the character file, written or not; empty when no skin was saved
    std::string problem;  // why it was not written; empty when it was
    explicit operator bool() const { return problem.empty(); }
};

// The one character file of the saved skins (those with a skinPath), beside the first: a suit named as
// the export named it (else the first skin's root name), each skin by its base name on the bone the suit
// wore it on (else its one bone, or PELVIS), in a file named after the suit. A file there already is
// replaced only when it holds that suit alone and no skin but these.
WrittenSuit WriteImportedSuit(std::span<const WrittenSkin> skins);

}  // namespace interop
