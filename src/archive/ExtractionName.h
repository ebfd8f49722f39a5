#pragma once
// Entry names as they may be shown and used as file names. An archive's names are bytes from outside:
// they may hold control bytes, climb out of a folder ("../"), start at the root or name a Windows drive.
#include <string>
#include <string_view>

namespace archive {

// The name fit for one line of a message or a listing: control bytes as '?', at most 120 bytes with "..."
// after a cut.
std::string PrintableName(std::string_view name);

// Where an entry goes below the target folder: path (parts joined by '/'), or why it goes nowhere
// (refusal not empty). Both '/' and '\' separate folders, and empty and "." parts are dropped. Refused: an
// empty name, one that starts at a root ('/' or '\'), names a drive ("C:"), has a ".." part, holds a control
// byte, or names a folder (ends in a separator).
struct ExtractionPath {
    std::string path;
    std::string refusal;
};
ExtractionPath SafeExtractionPath(std::string_view name);

}  // namespace archive
