/*
 * Answers where a data file lies by building the folder list afresh on each call, from one
 * process-wide state plus the running program's location. A changed start folder or an added
 * folder therefore takes effect at the next lookup. Find walks the same list that FolderNames and
 * FolderList turn into text.
 */
#include "rm/SearchPath.h"

#include <system_error>

namespace rm {
namespace {

struct State {
    std::optional<std::filesystem::path> start;
    std::vector<std::filesystem::path> added;
};

State& Get() {
    static State state;
    return state;
}

std::filesystem::path ProgramDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

#ifdef PLINDRA_SOURCE_RESOURCES
// An installed copy must find its own data, not a source tree that happens to be on the machine.
bool RunsFromBuildTree(const std::filesystem::path& program) {
    std::error_code ec;
    const auto tree = std::filesystem::weakly_canonical(PLINDRA_BUILD_TREE, ec);
    if (ec || program.empty()) return false;
    // The comparison is purely textual, so the tree was made canonical first. With the tree at /b,
    // a program folder /b/bin gives "bin" and passes, while /usr/bin gives "../usr/bin" and fails.
    const auto rel = program.lexically_relative(tree);
    return !rel.empty() && *rel.begin() != "..";
}
#endif

}  // namespace

std::vector<std::filesystem::path> SearchPath::Folders() {
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    folders.push_back(Get().start ? *Get().start : std::filesystem::current_path(ec));
    auto program = ProgramDirectory();
    if (!program.empty()) {
        folders.push_back(program / "resources");
        // A program in /opt/p/bin looks in /opt/p/share/plindra.
        folders.push_back(program.parent_path() / "share" / "plindra");
    }
#ifdef PLINDRA_SOURCE_RESOURCES
    if (RunsFromBuildTree(program)) folders.push_back(PLINDRA_SOURCE_RESOURCES);
#endif
    for (const auto& dir : Get().added) folders.push_back(dir);
    return folders;
}

std::vector<std::string> SearchPath::FolderNames() {
    std::vector<std::string> names;
    for (const auto& dir : Folders()) names.push_back(dir.string());
    return names;
}

std::string SearchPath::FolderList() {
    std::string list;
    for (const auto& dir : Folders()) list += (list.empty() ? "" : ", ") + dir.string();
    return list;
}

void SearchPath::SetStartDirectory(const std::filesystem::path& dir) { Get().start = dir; }
void SearchPath::AddSearchPath(const std::filesystem::path& dir) { Get().added.push_back(dir); }
void SearchPath::Reset() { Get() = State{}; }

std::optional<std::filesystem::path> SearchPath::Find(const std::string& name) {
    if (name.empty()) return std::nullopt;
    std::filesystem::path p(name);
    std::error_code ec;
    if (p.is_absolute() || p.has_parent_path()) {
        if (std::filesystem::is_regular_file(p, ec)) return p;
        return std::nullopt;
    }
    // The first match wins, so an added folder cannot hide a file of the same name in an earlier
    // one. Because the error code is passed, a folder that does not exist yields false and the
    // walk goes on.
    for (const auto& dir : Folders()) {
        auto candidate = dir / p;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace rm
