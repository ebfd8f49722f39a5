/*
 * Reads bitmaps and other input whole, from a plain file or out of an archive, and words the
 * reason when that fails. A path is first tested for naming an archive's entry, and only otherwise
 * treated as a file. The two functions that give a reason share ReadWhole and read the bytes
 * afresh.
 */
#include "scene/ArchiveInput.h"

#include "archive/ArchiveMember.h"
#include "rm/FileBytes.h"
#include "rm/SearchPath.h"

namespace scene {

rm::Result LoadTextureFile(rm::Root& root, const std::string& nameOrPath, std::shared_ptr<rm::Texture>* out) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(nameOrPath);
    if (!member) return root.LoadTexture(nameOrPath, out);
    std::vector<std::uint8_t> bytes;
    archive::Problem problem;
    if (!archive::ReadMember(*member, &bytes, &problem)) return problem.missing ? D3DRMERR_FILENOTFOUND : D3DRMERR_BADFILE;
    return rm::Texture::FromBitmapBytes(bytes, nameOrPath, out);
}

namespace {

// The bytes into *bytes, or why not.
std::string ReadWhole(const std::string& path, std::uintmax_t maxBytes, std::vector<unsigned char>* bytes) {
    if (const std::optional<archive::MemberPath> member = archive::MemberOf(path)) {
        archive::Problem problem;
        if (!archive::ReadMember(*member, bytes, &problem))
            return problem.reason.empty() ? problem.words : problem.words + ": " + problem.reason;
        // An entry is measured only after it has been read. The limit is worded in whole
        // megabytes, rounded down.
        return bytes->size() > maxBytes ? "larger than " + std::to_string(maxBytes >> 20) + " MB" : "";
    }
    // Asked first, so a file that cannot be opened gets its own reason rather than the general one
    // below.
    if (std::string why = rm::OpenFailureReason(path); !why.empty()) return why;
    if (rm::Failed(rm::ReadRegularFile(path, maxBytes, bytes)))
        return "not a regular file of at most " + std::to_string(maxBytes >> 20) + " MB";
    return {};
}

}  // namespace

std::string InputProblem(const std::string& path, std::uintmax_t maxBytes) {
    std::vector<unsigned char> bytes;
    return ReadWhole(path, maxBytes, &bytes);
}

std::string BitmapProblem(const std::string& nameOrPath) {
    std::string path = nameOrPath;
    // An entry's path can lack a folder too, so it is ruled out before the search. A bare skin.bmp
    // is searched for; textures/skin.bmp is taken as it stands.
    if (!archive::MemberOf(nameOrPath) && !std::filesystem::path(nameOrPath).has_parent_path()) {
        const std::optional<std::filesystem::path> found = rm::SearchPath::Find(nameOrPath);
        if (!found) return "not found on the search path (" + rm::SearchPath::FolderList() + ")";
        path = found->string();
    }
    std::vector<unsigned char> bytes;
    if (std::string why = ReadWhole(path, rm::Texture::kMaxFileBytes, &bytes); !why.empty()) return why;
    return rm::Texture::BitmapUnreadableReason(bytes);
}

}  // namespace scene
