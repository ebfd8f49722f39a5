/*
 * Turns the raw bytes of an entry name into text for a message, or into a relative path joined by
 * '/', with a reason whenever it refuses one.
 */
#include "archive/ExtractionName.h"

namespace archive {
namespace {

constexpr std::size_t kShownBytes = 120;

// Plain char may be signed; without the cast, bytes from 0x80 up could be negative and count as
// control bytes.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string PrintableName(std::string_view name) {
    std::string shown;
    for (char c : name.substr(0, kShownBytes)) shown += IsControl(c) ? '?' : c;
    if (name.size() > kShownBytes) shown += "...";
    return shown;
}

ExtractionPath SafeExtractionPath(std::string_view name) {
    if (name.empty()) return {{}, "its name is empty"};
    if (IsSeparator(name.front())) return {{}, "its name starts at the root of a drive"};
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return {{}, "its name names a drive"};
    if (IsSeparator(name.back())) return {{}, "its name is a folder's"};
    for (char c : name)
        if (IsControl(c)) return {{}, "its name holds a control character"};
    std::string path;
    std::size_t start = 0;
    // Cuts the name at either separator: "a//b\.\c" yields "a", "", "b", "." and "c", which join
    // to "a/b/c".
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        const std::string_view part = name.substr(start, end - start);
        // Compares whole parts, so "a..b" passes, while "a/../b" is refused even though it would
        // end inside the folder.
        if (part == "..") return {{}, "its name climbs out of the folder (\"..\")"};
        if (!part.empty() && part != ".") {
            if (!path.empty()) path += '/';
            path += part;
        }
        start = end + 1;
    }
    // Reached by names such as "." or "./.", whose parts are all dropped.
    if (path.empty()) return {{}, "its name names no file"};
    return {path, {}};
}

}  // namespace archive
