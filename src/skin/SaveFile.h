#pragma once
// Every file the program writes goes through here: the bytes go to a new file beside the target, which
// replaces the target only once it was written whole and is on the disk, so a failed save leaves what was
// on disk as it was.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace skin {

struct [[nodiscard]] SaveOutcome {
    bool ok = false;
    std::string error;   // why the file was not written, in words for a message box; empty on success
    std::string reason;  // the cause alone ("No space left on device"), for a message that names the file itself
    explicit operator bool() const { return ok; }
};

// Writes bytes to path (UTF-8). An existing target keeps its permissions (and, where the system lets us,
// its owner); a symbolic link stays and the file it leads to is replaced. A target that is not a regular
// file (a pipe, a device, a folder, links in a loop), one that is read-only or not writable, a folder that
// does not exist, and a failure of any write, of the flush to the disk or of the replacement all fail
// with "Could not write PATH: REASON", the target untouched and no temporary file left.
SaveOutcome SaveFileAtomically(const std::string& path, std::string_view bytes);

// The stages of a save a test can make fail, as a full or failing disk does.
enum class SaveStage {
    Write,   // the bytes going out (after bytesBefore of them)
    Flush,   // the file put on the disk and closed
    Commit,  // the new file taking the target's place
};
struct SaveFault {
    SaveStage stage = SaveStage::Write;
    int error = 0;                // the errno the stage fails with
    std::size_t bytesBefore = 0;  // Write only: how many bytes go out before it fails
};

// While set, every save fails at that stage as the system would fail it.
void SetSaveFaultForTesting(std::optional<SaveFault> fault);

}  // namespace skin
