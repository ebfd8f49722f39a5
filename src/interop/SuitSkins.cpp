/*
 * Gathers what an export of one suit needs. LoadSuitSkins picks the suit, lets the character layer
 * find its skins and textures, and moves the readable ones into parallel lists. A missing part
 * becomes a note, while having no suit or no skin at all becomes the error.
 */
#include "interop/SuitSkins.h"

#include "character/Assembly.h"
#include "character/FileFinder.h"
#include "interop/GltfTexture.h"
#include "rm/Texture.h"
#include "skin/InputFile.h"

namespace interop {
namespace {

// Decoding is tried only after the read succeeds. A failure gives a null picture and sets problem;
// success leaves problem untouched, so the caller must pass it in empty.
QImage ReadPicture(const std::string& path, std::string* problem) {
    std::vector<unsigned char> bytes;
    std::shared_ptr<rm::Texture> texture;
    if (rm::Failed(skin::ReadInputFile(path, rm::Texture::kMaxFileBytes, &bytes)) ||
        rm::Failed(rm::Texture::FromBitmapBytes(bytes, path, &texture))) {
        *problem = "the texture " + path + " cannot be read";
        return {};
    }
    return PictureOfTexture(*texture);
}

// A given name must match, even when the file has a single suit. The result points into file,
// which has to outlive it; null comes back only with error set.
const character::Suit* ChooseSuit(const character::CharacterFile& file, std::string_view name, std::string* error) {
    if (!name.empty()) {
        if (const character::Suit* s = character::FindSuit(file, name)) return s;
        *error = "the character file has no suit named " + std::string(name);
    } else if (file.suits.size() == 1)
        return &file.suits[0];
    else if (file.suits.empty())
        *error = "the character file has no suit";
    else {
        *error = "the character file has " + std::to_string(file.suits.size()) + " suits; name one with --suit:";
        for (const character::Suit& s : file.suits) *error += " " + s.name;
    }
    return nullptr;
}

}  // namespace

SuitSkins LoadSuitSkins(const character::CharacterFile& file, const std::string& characterPath, std::string_view suitName,
                        character::Tone tone, const std::vector<std::string>& searchFolders) {
    SuitSkins out;
    const character::Suit* suit = ChooseSuit(file, suitName, &out.error);
    if (!suit) return out;
    out.suit = suit->name;
    character::FileFinder finder(character::FolderOf(characterPath), searchFolders);
    std::vector<character::WornSkin> worn = character::WearSuit(*suit, finder, character::Stance{}, tone);
    out.notes = character::MissingParts(worn);
    for (character::WornSkin& w : worn) {
        // A skin without a record is skipped before any list grows, so one index fits records,
        // textures and bones alike. A texture that cannot be read still adds a null picture, which
        // keeps them in step.
        if (!w.record) continue;
        std::string problem;
        QImage picture = w.texture ? ReadPicture(w.texture.path, &problem) : QImage();
        if (!problem.empty()) out.notes.push_back(problem);
        out.records.push_back(std::move(w.record));
        out.textures.push_back(std::move(picture));
        out.bones.push_back(w.suitSkin.boneName);
    }
    // The notes gathered so far are returned along with this error.
    if (out.records.empty()) out.error = "no skin of suit " + suit->name + " was found and read";
    return out;
}

}  // namespace interop
