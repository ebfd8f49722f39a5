/*
 * Turns wanted file names into paths by going through an ordered list of places and taking the
 * first match. Places puts that list together for each search from folder and archive listings,
 * which are read on first use and then kept in two maps; Match looks in one place, and the Find
 * methods differ in the names they ask for. As listings are kept, a file added to a folder after
 * its listing is not seen by the same finder.
 */
#include "character/FileFinder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "archive/ArchiveMember.h"
#include "archive/FarArchive.h"

namespace character {
namespace {


// Empty stays empty, because adding the separator would turn the current folder into the root.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string_view FoundWhereName(FoundWhere where) {
    switch (where) {
        case FoundWhere::Missing: return "missing";
        case FoundWhere::Beside: return "beside";
        case FoundWhere::Archive: return "archive";
        case FoundWhere::SearchPath: return "search path";
    }
    return "missing";
}

// "a/b.skn" gives "a/", and "b.skn" gives an empty string.
std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

FileFinder::FileFinder(std::string folder, std::vector<std::string> searchFolders, std::string ownArchive)
    : folder_(WithSeparator(std::move(folder))), searchFolders_(std::move(searchFolders)), ownArchive_(std::move(ownArchive)) {
    for (std::string& f : searchFolders_) f = WithSeparator(std::move(f));
}

const FileFinder::Listing& FileFinder::Folder(const std::string& folder) {
    // A map's elements stay where they are as others are added, so the pointers held by Place
    // remain valid. A folder that cannot be opened leaves an empty listing, which is kept too.
    auto [it, fresh] = folders_.try_emplace(folder);
    if (!fresh) return it->second;
    Listing& listing = it->second;
    listing.pathPrefix = folder;
    std::error_code ec;
    for (std::filesystem::directory_iterator d(folder.empty() ? "." : folder, ec), end; !ec && d != end; d.increment(ec))
        if (d->is_regular_file(ec)) listing.names.push_back(d->path().filename().string());
    // Directory order is unspecified; sorting makes the prefix match in Match repeatable.
    std::sort(listing.names.begin(), listing.names.end());
    return listing;
}

const FileFinder::Listing& FileFinder::Archive(const std::string& path) {
    auto [it, fresh] = archives_.try_emplace(path);
    if (!fresh) return it->second;
    Listing& listing = it->second;
    listing.pathPrefix = archive::MemberPathText(path, "");
    archive::Problem problem;
    // An archive that cannot be read holds nothing we can use; the others are still searched.
    if (const std::unique_ptr<archive::FarFile> far = archive::FarFile::Open(path, &problem))
        for (const archive::FarEntry& entry : far->Entries()) listing.names.push_back(entry.name);
    std::sort(listing.names.begin(), listing.names.end());
    return listing;
}

std::vector<FileFinder::Place> FileFinder::Places() {
    std::vector<Place> places;
    // The same path leads to the same listing, so comparing pointers below keeps this archive from
    // being listed a second time among those beside.
    const Listing* own = ownArchive_.empty() ? nullptr : &Archive(ownArchive_);
    if (own) places.push_back({FoundWhere::Archive, own});
    const Listing& beside = Folder(folder_);
    places.push_back({FoundWhere::Beside, &beside});
    for (const std::string& name : beside.names)
        if (EndsWithIgnoringCase(name, ".far"))
            if (const Listing* far = &Archive(folder_ + name); far != own) places.push_back({FoundWhere::Archive, far});
    for (const std::string& folder : searchFolders_)
        if (folder != folder_) places.push_back({FoundWhere::SearchPath, &Folder(folder)});
    return places;
}

FoundFile FileFinder::Match(const Place& place, const std::vector<std::string>& names, std::string_view prefix) {
    for (const std::string& wanted : names)
        for (const std::string& name : place.listing->names)
            if (SameNameIgnoringCase(name, wanted)) return {place.where, place.listing->pathPrefix + name};
    // The 4 is the length of ".bmp", and the name must be longer than both parts together: for
    // prefix "ab", "abc.bmp" matches and "ab.bmp" does not.
    if (!prefix.empty())
        for (const std::string& name : place.listing->names)
            if (name.size() > prefix.size() + 4 && SameNameIgnoringCase(std::string_view(name).substr(0, prefix.size()), prefix) &&
                EndsWithIgnoringCase(name, ".bmp"))
                return {place.where, place.listing->pathPrefix + name};
    return {};
}

FoundFile FileFinder::Find(const std::vector<std::string>& names) {
    for (const Place& place : Places())
        if (FoundFile found = Match(place, names, {})) return found;
    return {};
}

FoundFile FileFinder::FindSkin(std::string_view mesh) {
    const std::vector<std::string> text{std::string(mesh) + ".skn", std::string(mesh) + ".bmf"};
    // The order only decides within one place; either form in an earlier place wins over both in a
    // later one.
    const std::vector<std::string> binary{text[1], text[0]};
    for (const Place& place : Places())
        if (FoundFile found = Match(place, place.where == FoundWhere::Archive ? binary : text, {})) return found;
    return {};
}

// A prefix match in an earlier place wins over the exact name in a later one.
FoundFile FileFinder::FindTexture(const ToneTexture& texture) {
    for (const Place& place : Places())
        if (FoundFile found = Match(place, {texture.exact}, texture.prefix)) return found;
    return {};
}

}  // namespace character
