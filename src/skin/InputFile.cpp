/*
 * Reads a whole file, from disk or out of an archive, within a size limit and with one set of
 * result codes.
 */
#include "skin/InputFile.h"

#include "archive/ArchiveMember.h"
#include "rm/FileBytes.h"

namespace skin {

rm::Result ReadInputFile(const std::string& path, std::uintmax_t maxBytes, std::vector<unsigned char>* out) {
    if (!out) return D3DRMERR_BADVALUE;
    const std::optional<archive::MemberPath> member = archive::MemberOf(path);
    if (!member) return rm::ReadRegularFile(path, maxBytes, out);
    // Filled apart from *out, which stays untouched when the entry is missing, refused or too
    // long.
    std::vector<unsigned char> bytes;
    archive::Problem problem;
    if (!archive::ReadMember(*member, &bytes, &problem)) return problem.missing ? D3DRMERR_FILENOTFOUND : D3DRMERR_BADFILE;
    if (bytes.size() > maxBytes) return D3DRMERR_BADFILE;
    *out = std::move(bytes);
    return D3DRM_OK;
}

}  // namespace skin
