/*
 * Takes paths apart as text, without looking at the disk. NameStart decides where the file name
 * begins and the public functions build on it, RootName by way of BaseName. A name that comes out
 * empty is replaced by a fixed placeholder.
 */
#include "skin/FileNames.h"

#include <cctype>

namespace skin {
namespace {

constexpr std::string_view kInvalidSkinName = "InvalidSkinName";
constexpr std::string_view kInvalidRootName = "InvalidRootName";
constexpr std::string_view kSkinPrefix = "xskin-";

bool HasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// Where the file-name part begins: after the last separator, else after the drive, else at 0.
std::size_t NameStart(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) return slash + 1;
    return HasDrive(path) ? 2 : 0;
}

}  // namespace

std::string AddDefaultExtension(std::string_view path, std::string_view extension) {
    std::string result(path);
    // Only the name part is searched, so "a.b/skin" still gets the extension.
    if (path.substr(NameStart(path)).find('.') == std::string_view::npos) result += extension;
    return result;
}

std::string BaseName(std::string_view path) {
    std::string_view name = path.substr(NameStart(path));
    // Only the last extension goes: "a.b.skn" gives "a.b", and ".skn" leaves nothing and gives the
    // placeholder.
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name.empty() ? kInvalidSkinName : name);
}

std::string DirectoryPart(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string RootName(std::string_view path) {
    const std::string base = BaseName(path);
    std::string_view rest = base;
    if (rest.size() >= kSkinPrefix.size()) {
        bool prefixed = true;
        // Only the path's side is lowered, so kSkinPrefix must stay in lower case.
        for (std::size_t i = 0; i < kSkinPrefix.size(); ++i)
            prefixed = prefixed && std::tolower(static_cast<unsigned char>(rest[i])) == kSkinPrefix[i];
        if (prefixed) rest.remove_prefix(kSkinPrefix.size());
    }
    // Reached by a bare prefix such as "xskin-.skn"; an empty path already became kInvalidSkinName
    // in BaseName.
    if (rest.empty()) return std::string(kInvalidRootName);
    // The first character is taken even when it is a "-" or a ".".
    const std::size_t end = rest.find_first_of("-.", 1);
    return std::string(rest.substr(0, end));
}

}  // namespace skin
