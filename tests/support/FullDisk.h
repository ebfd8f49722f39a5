#pragma once
// A real full disk for the save tests: a small tmpfs mounted in a scratch folder of its own, filled to its
// last block after the test put its old files on it, and unmounted when the holder goes. Only a user who
// may mount (root, as in CI) gets one; elsewhere Mounted() is false and a test falls back on the save's
// fault seam, or skips.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace test {

class FullDisk {
public:
    explicit FullDisk(std::size_t bytes = std::size_t{1} << 20) {
        std::string pattern = (std::filesystem::temp_directory_path() / "plindra-fulldisk-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        root_ = pattern;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ = ::geteuid() == 0 && ::mount("plindra-test", root_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~FullDisk() {
        if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path operator/(const std::string& name) const { return root_ / name; }

    // The file system's block size: where a write that fits and one that does not part.
    std::size_t BlockSize() const {
        struct statvfs info {};
        return ::statvfs(root_.c_str(), &info) == 0 ? static_cast<std::size_t>(info.f_bsize) : 4096;
    }

    // Takes every free block (the filler file grows until the system says the disk is full).
    void Fill() {
        const int fd = ::open((root_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return;
        const std::vector<char> zeros(65536, 0);
        for (std::size_t piece = zeros.size(); piece > 0; piece /= 2)
            while (::write(fd, zeros.data(), piece) > 0) {}
        ::close(fd);
    }
    // Gives the blocks back, for the next case to put its old files on.
    void Empty() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(root_, ec)) std::filesystem::remove_all(entry.path(), ec);
    }

    // The names in the folder other than the filler: what a save left beside its target.
    std::set<std::string> Names(const std::filesystem::path& folder) const {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().filename() != kFiller) names.insert(entry.path().filename().string());
        return names;
    }
    std::set<std::string> Names() const { return Names(root_); }

    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    static constexpr const char* kFiller = "zz-filler";
    std::filesystem::path root_;
    bool mounted_ = false;
};

}  // namespace test
