#include "rm/FileBytes.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <utility>

namespace rm {
namespace {

struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int f) : fd(f) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() { return std::exchange(fd, -1); }
};

// Opens path for reading and finds its size, refusing anything but a regular file of at most maxBytes.
// Non-blocking, so that opening a pipe without a writer returns at once; the type is checked on what was
// opened, so the file cannot be swapped between the check and the read.
Result OpenBounded(const std::filesystem::path& path, std::uintmax_t maxBytes, FileDescriptor& file, std::size_t& size) {
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd < 0) return D3DRMERR_FILENOTFOUND;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return D3DRMERR_BADFILE;
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return D3DRMERR_BADFILE;
    size = static_cast<std::size_t>(info.st_size);
    return D3DRM_OK;
}

Result ReadWhole(int fd, std::size_t size, std::vector<unsigned char>* out) {
    std::vector<unsigned char> bytes;
    try {
        // One byte more than the size, to notice a file that grew since it was measured.
        bytes.resize(size + 1);
    } catch (const std::bad_alloc&) {
        return D3DRMERR_BADALLOC;
    }
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return D3DRMERR_BADFILE;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got != size) return D3DRMERR_BADFILE;
    bytes.resize(got);
    *out = std::move(bytes);
    return D3DRM_OK;
}

enum class Lease { kHeld, kNone, kSizeChanged };

// A lease binds only the openers on this machine: a file system whose files another machine or a
// user-space server can change (network, FUSE) could shrink a file under its mapping all the same.
// These keep their files on this machine's disks or memory.
bool LocalFileSystem(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53ul:      // ext2, ext3, ext4
        case 0x58465342ul:  // xfs
        case 0x9123683Eul:  // btrfs
        case 0xF2F52010ul:  // f2fs
        case 0x01021994ul:  // tmpfs
        case 0x794C7630ul:  // overlay
            return true;
        default:
            return false;
    }
}

// Takes a read lease on fd, under which the file's size cannot change until the lease is given up, and
// checks that it still has the size measured before. The break of a lease is told by a signal, SIGIO
// unless another is set, and SIGIO would end the process: SIGURG is ignored unless handled.
Lease HoldUnchanged(int fd, std::size_t size) {
    if (!LocalFileSystem(fd) || ::fcntl(fd, F_SETSIG, SIGURG) != 0 || ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
        return Lease::kNone;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size >= 0 && static_cast<std::uintmax_t>(info.st_size) == size)
        return Lease::kHeld;
    (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
    return Lease::kSizeChanged;
}

}  // namespace

FileBytes::FileBytes(FileBytes&& other) noexcept
    : copy_(std::move(other.copy_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)),
      leaseHolder_(std::exchange(other.leaseHolder_, -1)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this != &other) {
        Release();
        copy_ = std::move(other.copy_);
        mapped_ = std::exchange(other.mapped_, nullptr);
        mappedSize_ = std::exchange(other.mappedSize_, 0);
        leaseHolder_ = std::exchange(other.leaseHolder_, -1);
    }
    return *this;
}

FileBytes::~FileBytes() { Release(); }

void FileBytes::Release() noexcept {
    // The mapping goes before the lease, so that no page of it can be read once writers may go on.
    if (mapped_) ::munmap(mapped_, mappedSize_);
    if (leaseHolder_ >= 0) ::close(leaseHolder_);
    mapped_ = nullptr;
    mappedSize_ = 0;
    leaseHolder_ = -1;
    copy_.clear();
}

std::string_view FileBytes::Text() const {
    if (mapped_) return {static_cast<const char*>(mapped_), mappedSize_};
    return {reinterpret_cast<const char*>(copy_.data()), copy_.size()};
}

Result ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::vector<unsigned char>* out) {
    if (!out) return D3DRMERR_BADVALUE;
    FileDescriptor file(-1);
    std::size_t size = 0;
    if (const Result r = OpenBounded(path, maxBytes, file, size); Failed(r)) return r;
    return ReadWhole(file.fd, size, out);
}

Result ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, FileBytes* out) {
    if (!out) return D3DRMERR_BADVALUE;
    FileDescriptor file(-1);
    std::size_t size = 0;
    if (const Result r = OpenBounded(path, maxBytes, file, size); Failed(r)) return r;
    // Copying a large file into fresh memory costs a page fault per page, several times the parse of it.
    const Lease lease = size >= FileBytes::kMapFromBytes ? HoldUnchanged(file.fd, size) : Lease::kNone;
    if (lease == Lease::kSizeChanged) return D3DRMERR_BADFILE;
    if (lease == Lease::kHeld) {
        void* const pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.fd, 0);
        if (pages != MAP_FAILED) {
            FileBytes held;
            held.mapped_ = pages;
            held.mappedSize_ = size;
            held.leaseHolder_ = file.Release();
            *out = std::move(held);
            return D3DRM_OK;
        }
        (void)::fcntl(file.fd, F_SETLEASE, F_UNLCK);
    }
    FileBytes copied;
    if (const Result r = ReadWhole(file.fd, size, &copied.copy_); Failed(r)) return r;
    *out = std::move(copied);
    return D3DRM_OK;
}

std::string OpenFailureReason(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0) return std::strerror(errno);
    return {};
}

}  // namespace rm
