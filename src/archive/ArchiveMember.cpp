/*
 * Splits a path into an archive and an entry, reads that entry, and matches mesh names to texture
 * names. MemberOf yields the pair that ReadMember takes; ReadMember opens the archive through
 * FarFile, looks the entry up and reads it, and the archive is closed again when it returns.
 */
#include "archive/ArchiveMember.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "archive/ExtractionName.h"

namespace archive {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kArchiveSuffix = ".far";
constexpr std::array<std::string_view, 2> kMeshSuffixes = {".skn", ".bmf"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) { return Lower(a) == Lower(b); });
}

}  // namespace

std::optional<MemberPath> MemberOf(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // something on disk. A failure other than not found sets ec, and the path is then split like
    // any other.
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec) return std::nullopt;
    // Goes back colon by colon: "a.far:b:c" fails at the last colon and splits at the first,
    // giving the entry "b:c". Stopping at colon 0 keeps colon - 1 from wrapping to npos, which
    // would find the same colon again.
    for (std::size_t colon = path.rfind(':'); colon != std::string::npos && colon > 0; colon = path.rfind(':', colon - 1)) {
        const std::string_view before(path.data(), colon);
        if (colon + 1 < path.size() && EndsWithIgnoringCase(before, kArchiveSuffix))
            return MemberPath{std::string(before), path.substr(colon + 1)};
    }
    return std::nullopt;
}

std::string MemberPathText(const std::string& archivePath, std::string_view entry) {
    return archivePath + ":" + std::string(entry);
}

bool ReadMember(const MemberPath& member, std::vector<std::uint8_t>* out, Problem* problem) {
    const std::unique_ptr<FarFile> file = FarFile::Open(member.archive, problem);
    if (!file) return false;
    const FarEntry* entry = FindEntry(file->Entries(), member.entry);
    if (!entry) {
        *problem = {"The archive holds no entry named " + PrintableName(member.entry), "", true};
        return false;
    }
    return file->ReadEntry(*entry, out, problem);
}

bool IsMeshName(std::string_view name) {
    return std::any_of(kMeshSuffixes.begin(), kMeshSuffixes.end(),
                       [&](std::string_view suffix) { return EndsWithIgnoringCase(name, suffix); });
}

std::string TextureNameFor(std::string_view meshEntry) {
    const std::size_t dot = meshEntry.rfind('.');
    const std::size_t slash = meshEntry.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "a.b/head" gives "a.b/head.bmp", while
    // "head.skn" gives "head.bmp".
    const bool extension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(meshEntry.substr(0, extension ? dot : meshEntry.size())) + ".bmp";
}

}  // namespace archive
