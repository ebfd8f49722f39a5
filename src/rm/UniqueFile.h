#pragma once
// One owner for a C stream, so that it is closed on every path. The lowest layer holds it so that every
// layer above that reads or writes with stdio uses the same one.
#include <cstdio>
#include <memory>

namespace rm {

struct FileCloser {
    // The result is dropped here only: a stream that was read loses nothing when its close fails, and a
    // writer that must know calls CloseFile instead of letting the holder go.
    void operator()(std::FILE* file) const { (void)std::fclose(file); }
};

using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// std::fopen into a holder; empty when the file cannot be opened (errno says why).
[[nodiscard]] inline UniqueFile OpenFile(const char* path, const char* mode) {
    return UniqueFile(std::fopen(path, mode));
}

// Closes the stream now; true when it was open and every buffered byte reached the file.
[[nodiscard]] inline bool CloseFile(UniqueFile& file) { return file && std::fclose(file.release()) == 0; }

}  // namespace rm
