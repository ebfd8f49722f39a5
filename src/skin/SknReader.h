#pragma once
// The skin file reader. A skin file is one stream of whitespace-separated tokens (line breaks carry no
// meaning): names, faces, bone bindings, texture coordinates, blends, then the vertices bone by bone.
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "skin/SkinRecord.h"

namespace skin {

// A skin as read, or why it was refused: exactly one of the two is set. The refusal is in the words the
// error box shows (without the box's closing "\r\n"), for callers without windows.
struct [[nodiscard]] ParsedSkin {
    std::unique_ptr<SkinRecord> record;
    std::string refusal;
};

// Words that every skin reader refuses with.
inline constexpr const char* kSkinMemoryMessage = "Failed to Allocate Necessary Memory\n";
inline constexpr const char* kInvalidBoneCountFormat = "Invalid Bone Count: %ld";

// The readers' common frame: read fills a fresh record stored under path and says whether it took the
// whole file (else it leaves its reason in refusal); a refusal or running out of memory gives no record,
// so nothing half-built escapes.
template <class Read>
ParsedSkin ParseFresh(const std::string& path, Read&& read) {
    try {
        ParsedSkin parsed{std::make_unique<SkinRecord>(), {}};
        parsed.record->skinPath = path;
        std::string refusal;
        if (!read(*parsed.record, refusal)) return {nullptr, std::move(refusal)};
        return parsed;
    } catch (const std::bad_alloc&) {
        return {nullptr, kSkinMemoryMessage};
    } catch (const std::length_error&) {
        return {nullptr, kSkinMemoryMessage};
    }
}

// Reads the skin file at path into a complete record whose tag is not yet set; nothing half-built
// escapes. A text skin or a binary mesh, told apart by content (TryParseSkinBytes), whatever the name.
// Every count is checked against the rest of the file before anything is allocated for it.
// Only a regular file is read. Shows nothing.
ParsedSkin TryParseSkin(const std::string& path);

// A whole file's bytes already in memory: a binary mesh when LooksLikeBinaryMesh says so, else a text skin.
// path is only stored as skinPath.
ParsedSkin TryParseSkinBytes(std::string_view bytes, const std::string& path);

// A text skin already in memory; path is only stored as skinPath. text need not end in a zero.
ParsedSkin TryParseSkinText(std::string_view text, const std::string& path);

// How many tokens follow the last vertex of a text skin the reader takes (0 for one it refuses). The reader
// leaves them unread (the game's own files may carry text there), but they are also the one trace of a
// number broken in two (a digit turned into a line break), which shifts every later value by a place.
[[nodiscard]] std::size_t CountTokensAfterSkin(std::string_view text);

// As the Try forms, but a refusal is shown through ui::ErrorBox and null returned.
[[nodiscard]] std::unique_ptr<SkinRecord> ParseSkin(const std::string& path);
[[nodiscard]] std::unique_ptr<SkinRecord> ParseSkinBytes(std::string_view bytes, const std::string& path);
[[nodiscard]] std::unique_ptr<SkinRecord> ParseSkinText(std::string_view text, const std::string& path);

// Sets the counterpart of every bone in use: an "L..." bone in PairedBoneMask pairs with the first bone
// named "R..." with the same rest, and the other way round. Bones outside the mask get none; bones whose
// names start with another letter, or whose opposite is missing, keep what they had.
void LinkCounterparts(SkinRecord& record);

}  // namespace skin
