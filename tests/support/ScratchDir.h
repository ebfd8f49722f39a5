#pragma once
// A folder of one's own for a test's files: made new and empty under the system's temporary folder, with
// a name no other test running beside it can have, and removed with all it holds when the object goes.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test {

class ScratchDir {
public:
    // prefix: the start of the folder's name, so that a folder left by a crash tells whose it was.
    explicit ScratchDir(const std::string& prefix = "plindra") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder " + pattern);
        path_ = pattern;
    }
    ~ScratchDir() {
        namespace fs = std::filesystem;
        std::error_code ignored;  // nothing to be done about a folder that will not go
        // A test may have taken a folder's rights away to make a save fail; without them nothing in it goes.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (fs::recursive_directory_iterator i(path_, ignored), end; !ignored && i != end; i.increment(ignored))
            if (i->is_directory(ignored)) fs::permissions(i->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    std::string String() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace test
