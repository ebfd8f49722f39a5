#pragma once
// Reading a data file whole, for the loaders that must see its size and type before they trust it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rm/Result.h"

namespace rm {

// A regular file's bytes, held whole for reading. A file of kMapFromBytes or more is mapped under a read
// lease: while the lease is held, whoever opens the file for writing or truncates it waits, so the bytes
// can neither change nor shrink under the reader (reading a mapping past a shrunk end kills the process).
// Where no lease can be had (the file is open for writing somewhere, it has another owner, its file
// system is not a local one that a lease binds), and for a smaller file, the bytes are read into memory. Hold it only
// while reading: writers wait meanwhile, and the system ends a lease that is kept past its break time.
class FileBytes {
public:
    static constexpr std::size_t kMapFromBytes = std::size_t{64} << 10;

    FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    [[nodiscard]] std::string_view Text() const;
    // Whether the bytes are the file's own pages rather than a copy.
    [[nodiscard]] bool Mapped() const { return mapped_ != nullptr; }

private:
    friend Result ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, FileBytes* out);
    void Release() noexcept;

    std::vector<unsigned char> copy_;
    void* mapped_ = nullptr;
    std::size_t mappedSize_ = 0;
    int leaseHolder_ = -1;
};

// Reads the regular file at path, at most maxBytes long, into *out. Never blocks on a pipe or device:
// D3DRMERR_FILENOTFOUND when it cannot be opened, D3DRMERR_BADFILE when it is not a regular file, is
// longer than maxBytes, changed size while it was read or cannot be read whole, D3DRMERR_BADALLOC when
// memory runs out, D3DRMERR_BADVALUE for a null out. *out is untouched on failure.
[[nodiscard]] Result ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::vector<unsigned char>* out);
// The same, mapping a large file instead of copying it (see FileBytes).
[[nodiscard]] Result ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes, FileBytes* out);

// Why path cannot be opened for reading, in the system's words ("No such file or directory"); empty when
// it can be. Never blocks on a pipe or device.
[[nodiscard]] std::string OpenFailureReason(const std::string& path);

}  // namespace rm
