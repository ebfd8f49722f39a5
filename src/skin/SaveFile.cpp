#include "skin/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

// The system calls are used directly rather than a buffered file class: each one's result must be seen,
// and a buffered class can lose the failure of its last, buffered write (a full disk then looks like a
// save that worked and leaves an empty or cut-off file).
namespace skin {

namespace {

std::optional<SaveFault> g_fault;

// The system's words for an errno ("No space left on device"); thread-safe, unlike strerror.
std::string Reason(int error) { return std::error_code(error, std::generic_category()).message(); }

SaveOutcome Failure(const std::string& path, const std::string& reason) {
    return {false, "Could not write " + path + ": " + reason, reason};
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save really replaces: a symbolic link is followed to the name it leads to (the link itself
// stays), through as many links as the system itself would follow. Sets errno and returns false when the
// chain loops or a link cannot be read.
bool FollowLinks(std::string path, std::string* target, struct stat* info, bool* exists) {
    for (int hops = 0; hops <= 40; ++hops) {
        if (::lstat(path.c_str(), info) != 0) {
            if (errno != ENOENT) return false;
            *exists = false;
            *target = path;
            return true;
        }
        if (!S_ISLNK(info->st_mode)) {
            *exists = true;
            *target = path;
            return true;
        }
        std::string link(static_cast<std::size_t>(std::max<off_t>(info->st_size, 0)) + 256, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) >= link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// Where the new bytes go first: beside the target (a rename cannot cross file systems), hidden, under a
// name no other save takes. Returns the open descriptor, or -1 with errno set.
int CreateTemporary(const std::string& target, mode_t mode, std::string* temporary) {
    static std::atomic<unsigned> serial{0};
    thread_local std::minstd_rand random(std::random_device{}());
    // Kept short enough that a long target name still leaves room for the suffix within a name's limit.
    const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, 180) + ".plindra-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = stem + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" +
                     std::to_string(random() % 1000000u);
        const int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// One stage's system call, or, instead of it, the fault a test put in its place; false with errno set.
template <class Call>
bool Succeeds(SaveStage stage, Call call) {
    if (g_fault && g_fault->stage == stage) {
        errno = g_fault->error;
        return false;
    }
    return call() == 0;
}

// Writes every byte, going on after a short write; false with errno set when the system refuses more.
bool WriteAll(int fd, std::string_view bytes) {
    std::size_t allowed = bytes.size();
    if (g_fault && g_fault->stage == SaveStage::Write) allowed = std::min(allowed, g_fault->bytesBefore);
    std::size_t written = 0;
    while (written < allowed) {
        const ssize_t n = ::write(fd, bytes.data() + written, allowed - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    if (written < bytes.size()) {
        errno = g_fault->error;
        return false;
    }
    return true;
}

// Once renamed, the new name is in the folder; putting the folder on the disk too keeps it there after a
// power cut. A failure here is not reported: the file already replaced the old one and is whole.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    (void)::close(fd);
}

}  // namespace

void SetSaveFaultForTesting(std::optional<SaveFault> fault) { g_fault = fault; }

SaveOutcome SaveFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return {false, "Could not write the file: no file name was given", "no file name was given"};
    std::string target;
    struct stat old {};
    bool exists = false;
    if (!FollowLinks(path, &target, &old, &exists))
        return Failure(path, errno == ELOOP ? "its symbolic links lead round in a loop" : Reason(errno));
    // A pipe, a device or a folder would be replaced by a regular file (or, written to, eat the bytes).
    if (exists && !S_ISREG(old.st_mode)) return Failure(path, "it is not a regular file (" + KindOf(old.st_mode) + ")");
    if (exists) {
        // A file marked read-only stays as it is even for a user (root) whom the system would let replace it.
        if (!(old.st_mode & S_IWUSR)) return Failure(path, "the file is read-only");
        if (::access(target.c_str(), W_OK) != 0) return Failure(path, Reason(errno));
    }
    std::string temporary;
    // A new file gets the usual permissions less the umask, an old one keeps its own.
    const int fd = CreateTemporary(target, exists ? (old.st_mode & 07777) : 0666, &temporary);
    if (fd < 0) return Failure(path, Reason(errno));
    const auto abandon = [&](int error, bool open) {
        if (open) (void)::close(fd);
        (void)::unlink(temporary.c_str());
        return Failure(path, Reason(error));
    };
    if (exists) {
        // open() applied the umask; the old file's own bits are put back. The owner only root can give.
        if (::fchmod(fd, old.st_mode & 07777) != 0) return abandon(errno, true);
        if (::geteuid() == 0) (void)::fchown(fd, old.st_uid, old.st_gid);
    }
    if (!WriteAll(fd, bytes)) return abandon(errno, true);
    // Some file systems (network ones, those that allocate late) report a full disk only here.
    if (!Succeeds(SaveStage::Flush, [fd] { return ::fsync(fd); })) return abandon(errno, true);
    if (::close(fd) != 0) return abandon(errno, false);
    if (!Succeeds(SaveStage::Commit, [&] { return ::rename(temporary.c_str(), target.c_str()); }))
        return abandon(errno, false);
    SyncFolder(FolderOf(target));
    return {true, {}, {}};
}

}  // namespace skin
