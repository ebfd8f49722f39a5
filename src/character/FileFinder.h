#pragma once
// Finding the files a character or a skin names (skins, textures): in the archive the file came from when
// it is an archive's entry, beside it, in the FAR archives beside it, then in the search folders, names
// compared without regard to case. Each folder and archive is listed once per finder.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "character/Tones.h"

namespace character {

enum class FoundWhere { Missing, Beside, Archive, SearchPath };

struct FoundFile {
    FoundWhere where = FoundWhere::Missing;
    std::string path;  // a file's path, or "ARCHIVE.far:ENTRY"; empty when missing
    explicit operator bool() const { return where != FoundWhere::Missing; }
};

// "beside", "archive", "search path", "missing".
[[nodiscard]] std::string_view FoundWhereName(FoundWhere where);

class FileFinder {
public:
    // folder: the character file's folder (empty for the current one); searchFolders after it, in order.
    // ownArchive (may be empty): an archive searched before the folder, the one an entry was read from.
    FileFinder(std::string folder, std::vector<std::string> searchFolders, std::string ownArchive = {});

    // The first of names found (each place tries every name before the next place is tried).
    [[nodiscard]] FoundFile Find(const std::vector<std::string>& names);
    // A skin file for mesh: "MESH.skn" or "MESH.bmf" (in archives, where the game reads binary meshes,
    // the binary one first).
    [[nodiscard]] FoundFile FindSkin(std::string_view mesh);
    // The texture of the tone rule: its exact name, else the first name (by name) with its prefix.
    [[nodiscard]] FoundFile FindTexture(const ToneTexture& texture);

private:
    struct Listing {
        std::vector<std::string> names;  // sorted
        std::string pathPrefix;          // folder with its separator, or "ARCHIVE.far:"
    };
    struct Place {
        FoundWhere where;
        const Listing* listing;
    };
    const Listing& Folder(const std::string& folder);
    const Listing& Archive(const std::string& path);
    std::vector<Place> Places();
    static FoundFile Match(const Place& place, const std::vector<std::string>& names, std::string_view prefix);

    std::string folder_;
    std::vector<std::string> searchFolders_;
    std::string ownArchive_;
    std::map<std::string, Listing> folders_;
    std::map<std::string, Listing> archives_;
};

// The folder part of path (with its separator), or empty.
[[nodiscard]] std::string FolderOf(std::string_view path);

}  // namespace character
