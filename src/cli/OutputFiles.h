#pragma once
// Where a command may write. Standard output ("-", where a command takes it) is the command's own to
// handle; any other output is checked here against the files the same command reads, as the system
// knows files (device and inode), so that no other spelling, "./", link or second hard link of an input
// lets the output destroy it. What else makes an output unwritable (not a regular file, read-only, a full
// disk) is the atomic save's to refuse, for both programs alike.
#include <string>
#include <string_view>
#include <vector>

#include "skin/SknWriter.h"

namespace cli {

struct CommandInput {
    std::string path;         // a file, or "ARCHIVE.far:ENTRY" (the archive is what an output would destroy)
    bool inPlace = false;     // the command documents rewriting this input under its own name
};

// The input output would overwrite, or null when it is none of them (or does not exist yet). A file an
// input names in place may be the output; an archive never (its other entries would be lost).
[[nodiscard]] const CommandInput* InputOverwrittenBy(const std::string& output, const std::vector<CommandInput>& inputs);

// Refuses an output that is one of the inputs as a usage error (status 2) naming option and both files.
void RefuseOutputOverInput(const std::string& option, const std::string& output, const std::vector<CommandInput>& inputs);

// "-" as an output: standard output, wherever a command writes one file.
inline constexpr const char* kStandardOutput = "-";
[[nodiscard]] inline bool IsStandardOutput(const std::string& output) { return output == kStandardOutput; }

// Refuses "-" as a usage error (status 2) where the command would write more than the one file standard
// output can take; why says what else it writes.
void RefuseStandardOutput(const std::string& option, const std::string& output, const std::string& why);

// Writes bytes to output: "-" is standard output, any other name goes through the atomic save. A failure
// ends the command with status 1, saying what was not written.
void WriteOutputOrFail(const std::string& output, std::string_view bytes, const std::string& what);

// Writes record to standard output as a skin file in format, under the name it has (a save would take the
// file's); the character file is left out. A record the format cannot hold ends the command with status 1.
void WriteSkinToStandardOutput(const skin::SkinRecord& record, skin::SkinFileFormat format);

// The files a skin's save writes: the skin under its final name, then the character file beside it when
// writeCmx (as skin::SaveSkin names them).
[[nodiscard]] std::vector<std::string> SkinSaveOutputs(const std::string& output, skin::SkinFileFormat format, bool writeCmx);

}  // namespace cli
