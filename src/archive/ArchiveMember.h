#pragma once
// Paths that name an entry inside an archive, "ARCHIVE.far:ENTRY", in place of a file; and the meshes of an
// archive with the names of the textures that go with them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/FarArchive.h"

namespace archive {

struct MemberPath {
    std::string archive;  // the archive's path, ending in ".far" (any case)
    std::string entry;    // the entry's name, not empty
};

// path split at its last ".far:" (ASCII case ignored) when an entry name follows; nullopt for a path without
// one, and for a path that names something on disk as it stands (a file may be called "a.far:b").
std::optional<MemberPath> MemberOf(const std::string& path);

// "ARCHIVE:ENTRY", the inverse of MemberOf.
std::string MemberPathText(const std::string& archivePath, std::string_view entry);

// The entry's bytes into *out; false, with *problem set, when the archive cannot be read or has no such
// entry (found as FindEntry finds it); problem->missing tells those apart from an archive that is refused.
[[nodiscard]] bool ReadMember(const MemberPath& member, std::vector<std::uint8_t>* out, Problem* problem);

// Whether the entry is a skin mesh the program opens (by its name's extension, ASCII case ignored).
bool IsMeshName(std::string_view name);

// The name of a mesh's texture: the mesh's entry name with ".bmp" in place of its extension.
std::string TextureNameFor(std::string_view meshEntry);


}  // namespace archive
