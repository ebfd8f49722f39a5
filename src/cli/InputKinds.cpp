/*
 * Tells from its content what kind of file a non-skin input is, and answers with a phrase naming
 * the command for it. KnownKindOfFile fetches the bytes of an archive's entry or a regular file
 * and passes them to KnownKindOf, which compares fixed signatures first and tries a full character
 * parse last. An empty string stands for unreadable input and for an unknown kind alike.
 */
#include "cli/InputKinds.h"

#include <optional>
#include <vector>

#include "archive/ArchiveMember.h"
#include "character/CharacterIo.h"
#include "rm/FileBytes.h"

namespace cli {
namespace {

// Enough for any header below; a character file is read whole, and so never judged above this size.
constexpr std::uintmax_t kMaxJudgedBytes = std::uintmax_t{16} << 20;

// substr stops at the end of bytes, so input shorter than head compares unequal instead of being
// read out of range: "B" does not start with "BM".
bool Starts(std::string_view bytes, std::string_view head) { return bytes.substr(0, head.size()) == head; }

}  // namespace

std::string KnownKindOf(std::string_view bytes, std::string_view path) {
    if (Starts(bytes, "BM")) return "a bitmap (plindra-cli check --texture checks it; plindra-cli texture converts it)";
    if (Starts(bytes, "\xFF\xD8\xFF")) return "a JPEG picture (plindra-cli texture makes it a texture)";
    if (Starts(bytes, "\x89PNG\r\n\x1A\n")) return "a PNG picture (plindra-cli texture makes it a texture)";
    if (Starts(bytes, "GIF8")) return "a GIF picture (plindra-cli texture makes it a texture)";
    if (Starts(bytes, "FAR!byAZ"))
        return "a FAR archive (plindra-cli far list shows its entries; ARCHIVE.far:ENTRY names a skin in it)";
    // A brace alone could open any JSON text, so the text form must also contain the "asset" key
    // somewhere.
    if (Starts(bytes, "glTF") || (Starts(bytes, "{") && bytes.find("\"asset\"") != std::string_view::npos))
        return "a glTF file (plindra-cli import reads it)";
    if (Starts(bytes, "// Warp File")) return "a warp file (plindra-cli warp-info shows it; --warp puts it on a skin)";
    // No signature is compared for this kind; a successful parse is the test, and it comes last
    // because it costs the most.
    if (character::ReadCharacterBytes(bytes, path).character)
        return "a character file (named .cmx or .cmx.bcf, plindra-cli info, check and render read it)";
    return {};
}

std::string KnownKindOfFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (const std::optional<archive::MemberPath> member = archive::MemberOf(path)) {
        archive::Problem problem;
        if (!archive::ReadMember(*member, &bytes, &problem)) return {};
    } else {
        std::vector<unsigned char> file;
        // Any failure here gives no kind, which leaves ReadSkin with the parser's words and the
        // system's reason.
        if (rm::ReadRegularFile(path, kMaxJudgedBytes, &file) != D3DRM_OK) return {};
        bytes.assign(file.begin(), file.end());
    }
    return KnownKindOf({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, path);
}

}  // namespace cli
