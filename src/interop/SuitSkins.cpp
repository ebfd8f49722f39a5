#include "interop/SuitSkins.h"

#include "character/FileFinder.h"
#include "interop/GltfTexture.h"
#include "rm/Texture.h"
#include "skin/GameCheck.h"
#include "skin/InputFile.h"
#include "skin/SknReader.h"

namespace interop {
namespace {

// Skin files are small; this only bounds what is read into memory.
constexpr std::uintmax_t kMaxSkinBytes = std::uintmax_t(64) << 20;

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
    for (const character::SuitSkin& s : suit->skins) {
        const character::FoundFile found = finder.FindSkin(s.meshName);
        if (!found) {
            out.notes.push_back("skin " + s.meshName + " (on " + s.boneName + ") is not found");
            continue;
        }
        std::vector<unsigned char> bytes;
        if (rm::Failed(skin::ReadInputFile(found.path, kMaxSkinBytes, &bytes))) {
            out.notes.push_back("skin " + found.path + " cannot be read");
            continue;
        }
        skin::ParsedSkin parsed = skin::TryParseSkinBytes(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), found.path);
        if (!parsed.record) {
            out.notes.push_back("skin " + found.path + " is refused: " + parsed.refusal);
            continue;
        }
        QImage picture;
        if (!character::IsNoTexture(parsed.record->textureName)) {
            character::FoundFile bitmap = finder.FindTexture(character::ToneTextureName(character::TextureStem(*suit, s), tone));
            if (!bitmap) bitmap = finder.Find({skin::TextureFileName(parsed.record->textureName)});
            std::string problem;
            if (bitmap) picture = ReadPicture(bitmap.path, &problem);
            else problem = "no texture found for skin " + s.meshName;
            if (!problem.empty()) out.notes.push_back(problem);
        }
        out.records.push_back(std::move(parsed.record));
        out.textures.push_back(std::move(picture));
    }
    if (out.records.empty()) out.error = "no skin of suit " + suit->name + " was found and read";
    return out;
}

}  // namespace interop
