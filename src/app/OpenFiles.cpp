/*
 * Turns a list of paths into the openings to carry out, in order, judging files by name alone
 * without reading the disk. The command line keeps its given order and pairs a skin with the
 * bitmap right behind it; a drop is regrouped and pairs skins with bitmaps by name. Both take the
 * role from RoleOf, so an extension added there reaches both.
 */
#include "app/OpenFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace app {
namespace {

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The parameter is unsigned because tolower is undefined for the negative values a plain char
    // may hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

std::string WithoutExtension(const std::string& path) { return std::filesystem::path(path).replace_extension().string(); }

}  // namespace

FileRole RoleOf(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".skn" || ext == ".bmf") return FileRole::Skin;
    if (ext == ".cmx" || ext == ".bcf") return FileRole::Character;
    if (ext == ".wrp") return FileRole::Warp;
    if (ext == ".bmp") return FileRole::Texture;
    return FileRole::Unknown;
}

std::vector<FileOpening> CommandLineOpenings(const std::vector<std::string>& files) {
    std::vector<FileOpening> out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileOpening opening{RoleOf(files[i]), files[i], {}};
        // "a.skn b.bmp c.bmp" gives two openings: a.skn with b.bmp as its texture, then c.bmp
        // alone. The ++i keeps a paired bitmap from being opened again by itself.
        if (opening.role == FileRole::Skin && i + 1 < files.size() && RoleOf(files[i + 1]) == FileRole::Texture)
            opening.texture = files[++i];
        out.push_back(std::move(opening));
    }
    return out;
}

std::vector<FileOpening> DropOpenings(const std::vector<std::string>& files) {
    std::vector<FileOpening> skins, rest;
    for (const std::string& file : files)
        if (const FileRole role = RoleOf(file); role == FileRole::Skin || role == FileRole::Character)
            skins.push_back({role, file, {}});
    for (const std::string& file : files) {
        const FileRole role = RoleOf(file);
        if (role == FileRole::Warp) rest.push_back({role, file, {}});
        if (role != FileRole::Texture) continue;
        // Folder and letter case must match too: "d/body.bmp" goes to "d/body.skn" but not to
        // "d/Body.skn". Of two bitmaps matching one skin, the later replaces the earlier.
        const auto own = std::find_if(skins.begin(), skins.end(), [&](const FileOpening& skin) {
            return skin.role == FileRole::Skin && WithoutExtension(skin.path) == WithoutExtension(file);
        });
        if (own != skins.end())
            own->texture = file;
        else
            rest.push_back({role, file, {}});
    }
    // Warp files before bitmaps: a texture change then does not depend on the drop's order.
    std::stable_partition(rest.begin(), rest.end(), [](const FileOpening& o) { return o.role == FileRole::Warp; });
    skins.insert(skins.end(), rest.begin(), rest.end());
    return skins;
}

}  // namespace app
