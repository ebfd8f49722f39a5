#pragma once
// A character's suit as skins to export together: each skin of the suit and its texture as the character
// layer finds and wears them (beside the character file, in the archives beside it, on the search folders;
// the texture of the tone), read into records and pictures.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "character/CharacterFile.h"
#include "character/Tones.h"
#include "skin/SkinRecord.h"

namespace interop {

struct [[nodiscard]] SuitSkins {
    std::string suit;
    std::vector<std::unique_ptr<skin::SkinRecord>> records;
    std::vector<QImage> textures;    // per record; null when none was found
    std::vector<std::string> bones;  // per record: the bone the suit wears it on
    std::vector<std::string> notes;  // skins or textures that were not found or not read
    std::string error;               // nothing to export; empty otherwise
    explicit operator bool() const { return error.empty(); }
};

// suitName empty: the file's only suit. Refused: no such suit, several suits and none named, no skin of
// the suit found or read.
SuitSkins LoadSuitSkins(const character::CharacterFile& file, const std::string& characterPath, std::string_view suitName,
                        character::Tone tone, const std::vector<std::string>& searchFolders);

}  // namespace interop
