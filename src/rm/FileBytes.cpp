#include "rm/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>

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
};

}  // namespace

Result ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::vector<unsigned char>* out) {
    if (!out) return D3DRMERR_BADVALUE;
    // Non-blocking, so that opening a pipe without a writer returns at once; the type is checked on
    // what was opened, so the file cannot be swapped between the check and the read.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0) return D3DRMERR_FILENOTFOUND;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return D3DRMERR_BADFILE;
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > maxBytes) return D3DRMERR_BADFILE;
    std::vector<unsigned char> bytes;
    try {
        // One byte more than the size, to notice a file that grew since fstat.
        bytes.resize(static_cast<std::size_t>(size) + 1);
    } catch (const std::bad_alloc&) {
        return D3DRMERR_BADALLOC;
    }
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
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

std::string OpenFailureReason(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd < 0) return std::strerror(errno);
    return {};
}

}  // namespace rm
