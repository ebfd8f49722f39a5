/*
 * Writes imported skins to disk, then the character file that joins them into one suit.
 * WriteImportedSkin handles one skin and its bitmap; WriteImportedSuit takes the results, passes
 * over those without a skin path, and asks ReplaceProblem before it saves. Failures come back as
 * text in the results.
 */
#include "interop/ImportWrite.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "character/CharacterIo.h"
#include "character/Tones.h"
#include "image/GameTexture.h"
#include "skin/FileNames.h"
#include "skin/GameCheck.h"
#include "skin/SaveFile.h"
#include "skin/SknWriter.h"

namespace interop {
namespace {

// Why the character file at path must not be replaced by suit: empty when nothing is there, or when it
// holds only a suit of that name whose skins are all among suit's (an earlier import of the same files).
std::string ReplaceProblem(const std::string& path, const character::Suit& suit) {
    std::error_code ec;
    // symlink_status does not follow a link, so one whose target is gone still counts as something
    // that is there.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return {};
    const character::ParsedCharacter read = character::ReadCharacterFile(path);
    const std::string file = skin::BaseName(path) + ".cmx";
    const std::string left = "; it was left as it is, and the skins have no character file";
    if (!read.character) return "The character file " + file + " cannot be read" + left;
    const character::CharacterFile& c = *read.character;
    if (!c.skeletons.empty() || !c.skills.empty() || c.suits.size() != 1 || !character::SameNameIgnoringCase(c.suits[0].name, suit.name))
        return "The character file " + file + " holds more than the suit " + suit.name + left;
    // Skins may be added but not lost: a file naming a and b gives way to a suit of a, b and c,
    // but is kept when the suit has only a.
    for (const character::SuitSkin& old : c.suits[0].skins)
        if (std::none_of(suit.skins.begin(), suit.skins.end(),
                         [&](const character::SuitSkin& s) { return character::SameNameIgnoringCase(s.meshName, old.meshName); }))
            return "The character file " + file + " names the skin " + old.meshName + ", which this import did not write" + left;
    return {};
}

}  // namespace

std::string SafeFileName(std::string name) {
    // isspace is undefined for negative values other than EOF, hence the cast. The name "my
    // skin:1" comes out as "my_skin_1".
    for (char& c : name)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '\\' || c == ':') c = '_';
    return name.empty() ? std::string("imported") : name;
}

WrittenSkin WriteImportedSkin(ImportedSkin& s, const std::string& path, bool childSkeleton) {
    WrittenSkin out;
    skin::SkinRecord& record = *s.record;
    skin::UseStandardSkeleton(record, !childSkeleton);
    // This comes before the save so that the record given to SaveSkin and the bitmap name below
    // start from the same text; an empty name becomes "imported".
    record.textureName = SafeFileName(record.textureName);
    const skin::SkinSaveOutcome saved = skin::SaveSkin(record, path, false);
    if (!saved) {
        out.problems.push_back(saved.error);
        return out;
    }
    out.skinPath = saved.path;
    out.suit = s.suit;
    out.wornOn = !s.wornOn.empty() ? s.wornOn : std::string(skin::WornBoneOf(record));
    if (s.texture.isNull()) return out;
    const std::string bitmap = skin::DirectoryPart(saved.path) + skin::TextureFileName(record.textureName);
    const std::vector<std::uint8_t> bytes = image::GameTextureBytes(s.texture, 0, image::Dither::FloydSteinberg);
    // Empty bytes are made into a failed outcome, so both kinds of failure are reported by the one
    // branch below while skinPath stays set.
    const skin::SaveOutcome written =
        bytes.empty() ? skin::SaveOutcome{false, "the texture is too large for a bitmap", {}}
                      : skin::SaveFileAtomically(bitmap, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (written) out.bitmapPath = bitmap;
    else out.problems.push_back(bitmap + ": " + written.error);
    return out;
}

WrittenSuit WriteImportedSuit(std::span<const WrittenSkin> skins) {
    WrittenSuit out;
    const auto first = std::find_if(skins.begin(), skins.end(), [](const WrittenSkin& w) { return bool(w); });
    if (first == skins.end()) return out;
    character::Suit suit;
    // The first saved skin that names a suit names it for the whole file, even if a later skin
    // names another.
    for (const WrittenSkin& w : skins)
        if (w && suit.name.empty()) suit.name = w.suit;
    if (suit.name.empty()) suit.name = skin::RootName(skin::BaseName(first->skinPath));
    for (const WrittenSkin& w : skins)
        if (w) suit.skins.push_back({w.wornOn, skin::BaseName(w.skinPath), 0, {}});
    // Only the file name is made safe: the suit "Evening Dress" keeps its blank inside
    // Evening_Dress.cmx.
    out.path = skin::DirectoryPart(first->skinPath) + SafeFileName(suit.name) + ".cmx";
    // The check has to run before the save. The path is already set, so a refusal still tells the
    // caller which file was meant.
    out.problem = ReplaceProblem(out.path, suit);
    if (!out.problem.empty()) return out;
    character::CharacterFile file;
    file.suits.push_back(std::move(suit));
    if (const skin::SaveOutcome saved = character::SaveCharacterFile(out.path, file, character::CharacterForm::Text); !saved)
        out.problem = saved.error;
    return out;
}

}  // namespace interop
