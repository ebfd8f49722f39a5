/*
 * Chooses a bitmap's source by the form of its name: an archive member is read into memory and
 * decoded from there, and any other name goes to the root's own loader.
 */
#include "scene/ArchiveInput.h"

#include "archive/ArchiveMember.h"

namespace scene {

rm::Result LoadTextureFile(rm::Root& root, const std::string& nameOrPath, std::shared_ptr<rm::Texture>* out) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(nameOrPath);
    if (!member) return root.LoadTexture(nameOrPath, out);
    std::vector<std::uint8_t> bytes;
    archive::Problem problem;
    if (!archive::ReadMember(*member, &bytes, &problem)) return problem.missing ? D3DRMERR_FILENOTFOUND : D3DRMERR_BADFILE;
    return rm::Texture::FromBitmapBytes(bytes, nameOrPath, out);
}

}  // namespace scene
