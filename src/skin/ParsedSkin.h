#pragma once
// What every skin reader gives: a record or the reason it was refused, and the frame they all read in.
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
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

}  // namespace skin
