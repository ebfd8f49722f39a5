#pragma once
// The commands' inputs: a file, or an archive's entry named "ARCHIVE.far:ENTRY" in its place. Every command
// that reads a skin or a bitmap goes through here, so each takes both and words a failure the same way.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "skin/SkinRecord.h"

namespace cli {

// The entry's bytes when path names an archive's entry; nullopt for any other path (a file, there or not).
// An entry that cannot be read ends the command with status 1 after saying why.
std::optional<std::vector<std::uint8_t>> ReadArchiveInput(const std::string& path);

// Why the archive's entry that path names cannot be read, in the archive's words; empty when it can, and for
// any path that names no entry.
std::string ArchiveInputProblem(const std::string& path);

// A skin file or an archive's entry read, or why not (record null): the reader's or the archive's words and
// the system's reason, as ReadSkinOrFail reports them.
struct SkinRead {
    std::unique_ptr<skin::SkinRecord> record;
    std::string words, reason;
    // "words (reason)", as one line.
    [[nodiscard]] std::string Message() const;
};
// "-" reads the skin from standard input (for info, check, convert and the others that read one skin).
[[nodiscard]] SkinRead ReadSkin(const std::string& path);

inline constexpr const char* kStandardInput = "-";
// All of standard input; nullopt when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadStandardInput();

}  // namespace cli
