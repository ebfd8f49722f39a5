/*
 * Turns a skin's path and the texture name inside it into a short list of bitmap names, in order
 * of preference, and has a FileFinder look for them around the skin. The names go back with the
 * result, so the text for a failed search repeats exactly what was tried.
 */
#include "character/SkinTexture.h"

#include <filesystem>
#include <optional>

#include "archive/ArchiveMember.h"
#include "character/Tones.h"
#include "skin/GameCheck.h"

namespace character {
namespace {

// Keeps a name's first place and spelling, so a skin that names the bitmap of its own file is
// searched and reported with that name once.
void AddName(std::vector<std::string>& names, const std::string& name) {
    if (name.empty()) return;
    for (const std::string& n : names)
        if (SameNameIgnoringCase(n, name)) return;
    names.push_back(name);
}

std::string FileNameOf(const std::string& skinPath) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(skinPath);
    return member ? member->entry : std::filesystem::path(skinPath).filename().string();
}

}  // namespace

TextureSearch FindSkinTexture(const std::string& skinPath, std::string_view textureName,
                              const std::vector<std::string>& searchFolders) {
    TextureSearch search;
    if (!IsNoTexture(textureName)) AddName(search.names, skin::TextureFileName(textureName));
    AddName(search.names, archive::TextureNameFor(FileNameOf(skinPath)));
    const std::optional<archive::MemberPath> member = archive::MemberOf(skinPath);
    // An entry has no folder of its own on disk, so its archive's path gives the folder; a plain
    // skin file passes an empty archive.
    FileFinder finder(FolderOf(member ? member->archive : skinPath), searchFolders, member ? member->archive : "");
    search.found = finder.Find(search.names);
    return search;
}

std::string MissingTextureText(const std::string& skinPath, const TextureSearch& search) {
    std::string text = "No texture found for " + FileNameOf(skinPath) + " (looked for ";
    for (std::size_t i = 0; i < search.names.size(); ++i) text += (i ? ", " : "") + search.names[i];
    return text + " beside it, in archives and on the search path)";
}

}  // namespace character
