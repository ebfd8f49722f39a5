#pragma once
// Every file the program writes goes through here: the bytes go to a new file beside the target, which
// replaces the target only once it was written whole, so a failed save leaves what was on disk as it was.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace skin {

struct [[nodiscard]] SaveOutcome {
    bool ok = false;
    std::string error;  // why the file was not written, in words for a message box; empty on success
    explicit operator bool() const { return ok; }
};

// Writes bytes to path (UTF-8). An existing target keeps its permissions; a target that is not writable,
// a folder that does not exist and a short write all fail with the target untouched.
SaveOutcome SaveFileAtomically(const std::string& path, std::string_view bytes);

// Tests stand in for a full file system: while set, writes fail once this many bytes have gone out.
void SetSaveByteLimitForTesting(std::optional<std::size_t> limit);

}  // namespace skin
