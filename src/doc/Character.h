#pragma once
// A character: one skeleton and the skins placed on it, each a document with its own warps and history.
// A skin opened alone is a character of one skin on the standard skeleton it was opened on; a character
// opened from a character file also keeps where it came from (CharacterSource): the file's record, the
// suit it wears and the tone its skins are shown in.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/CharacterIo.h"
#include "character/Tones.h"
#include "doc/SkinDocument.h"
#include "skeleton/StandardSkeletons.h"

namespace doc {

// What a character opened from a character file was read from, and how it is shown.
struct CharacterSource {
    std::string path;  // the character file, or "ARCHIVE.far:ENTRY"
    character::CharacterFile file;
    character::CharacterForm form = character::CharacterForm::Text;
    character::TextSpelling spelling;  // how a text file spelled its lines, written back as read
    std::string suit;                  // the suit worn
    std::vector<std::string> searchFolders;
    std::vector<character::Tone> tones;  // those in which some skin of the suit has its texture on disk
    character::Tone tone = character::Tone::Light;
};

class Character {
public:
    explicit Character(const skel::Skeleton& skeleton) : skeleton_(&skeleton) {}
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    [[nodiscard]] const skel::Skeleton& Skeleton() const { return *skeleton_; }
    // The skeleton every skin of the character is placed on from now on (the caller places them again).
    void SetSkeleton(const skel::Skeleton& skeleton) { skeleton_ = &skeleton; }

    // Takes the skin as one of the character's, in the order added; suitSkin: the suit's entry it wears.
    SkinDocument& Add(std::unique_ptr<SkinDocument> skin, std::optional<character::SuitSkin> suitSkin = std::nullopt);
    // Lets the skin go (it leaves the scene); false when it is none of the character's.
    bool Remove(const SkinDocument& skin);
    [[nodiscard]] bool Holds(const SkinDocument& skin) const;
    [[nodiscard]] const std::vector<std::unique_ptr<SkinDocument>>& Skins() const { return skins_; }
    // The suit's entry the skin wears; null for a skin not opened from a character file.
    [[nodiscard]] const character::SuitSkin* SuitSkinOf(const SkinDocument& skin) const;

    // Null for a character not opened from a character file.
    [[nodiscard]] CharacterSource* Source() { return source_ ? &*source_ : nullptr; }
    [[nodiscard]] const CharacterSource* Source() const { return source_ ? &*source_ : nullptr; }
    void SetSource(CharacterSource source) { source_ = std::move(source); }

private:
    const skel::Skeleton* skeleton_;
    std::vector<std::unique_ptr<SkinDocument>> skins_;
    std::vector<std::optional<character::SuitSkin>> suitSkins_;  // one per skin
    std::optional<CharacterSource> source_;
};

}  // namespace doc
