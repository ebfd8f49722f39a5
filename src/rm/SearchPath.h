#pragma once
// Where the 3-D layer finds data files given by bare name: the start-up directory, the program's data
// folder (installed beside the program, or the source tree's resources/ when run from a build tree),
// then every folder added, in the order added.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rm {

class SearchPath {
public:
    // The folders in search order.
    [[nodiscard]] static std::vector<std::filesystem::path> Folders();
    // The same as strings, for the finders that take their folders as parameters.
    [[nodiscard]] static std::vector<std::string> FolderNames();
    // The same as one line, "a, b, c", for messages about a data file that was not found.
    [[nodiscard]] static std::string FolderList();
    static void SetStartDirectory(const std::filesystem::path& dir);
    static void AddSearchPath(const std::filesystem::path& dir);
    // Forgets added folders and the start directory override (tests).
    static void Reset();
    // A name with a directory part, or an absolute one, is taken as it stands.
    [[nodiscard]] static std::optional<std::filesystem::path> Find(const std::string& name);
};

}  // namespace rm
