#pragma once
// The game's FAR archive, version 1a. Little-endian throughout: the signature "FAR!byAZ", a u32 version (1),
// a u32 offset of the manifest; the manifest is a u32 entry count and per entry a u32 size, a u32 second size
// (equal to the first: entries are stored uncompressed), a u32 data offset and a u32 name length followed by
// that many name bytes (no terminator).
//
// A manifest is accepted only whole: every count and length is checked against the bytes left before
// anything is allocated for it, every entry's data lies inside the archive, clear of the header, of the
// manifest and of every other entry (so no entry can be read twice over under another name).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

inline constexpr std::string_view kFarSignature = "FAR!byAZ";
inline constexpr std::uint32_t kFarVersion = 1;
inline constexpr std::uint64_t kFarHeaderBytes = 16;
inline constexpr std::uint64_t kFarEntryFixedBytes = 16;  // the four u32 before an entry's name

struct FarEntry {
    std::string name;  // the stored bytes, as they are (not checked for use as a file name)
    std::uint32_t size = 0;
    std::uint32_t offset = 0;  // of its data, from the start of the archive
};

// Why something could not be read: the program's words, and the system's reason when there is one.
struct Problem {
    std::string words;
    std::string reason;
    bool missing = false;  // the archive, or the entry asked for, is not there (rather than unreadable)
};

// A manifest as read, or why the archive was refused (problem.words not empty; entries then empty).
struct [[nodiscard]] FarListing {
    std::vector<FarEntry> entries;
    Problem problem;
    bool ok() const { return problem.words.empty(); }
};

// The manifest of an archive held whole in memory.
FarListing ReadFarListing(std::span<const std::uint8_t> archive);

// The entry's bytes inside an archive whose listing was read from the same bytes. The listing's checks
// make this safe; a entry that does not lie inside archive gives an empty span.
std::span<const std::uint8_t> EntryBytes(std::span<const std::uint8_t> archive, const FarEntry& entry);

// The entry named name: the one with exactly that name, else the first whose name matches ignoring ASCII
// case (the game's names come from a file system that ignores case). Null when there is none.
const FarEntry* FindEntry(const std::vector<FarEntry>& entries, std::string_view name);

// An archive on disk, of which only the header and the manifest are read when it is opened; entries are
// read one by one. The file must stay as it was while this lives: a file that shrank is noticed and
// refused, one that changed in place is not.
class FarFile {
public:
    // Null, with *problem set, when the path is not a regular file that can be read or its manifest is refused.
    static std::unique_ptr<FarFile> Open(const std::string& path, Problem* problem);
    ~FarFile();
    FarFile(const FarFile&) = delete;
    FarFile& operator=(const FarFile&) = delete;

    const std::vector<FarEntry>& Entries() const { return entries_; }
    std::uint64_t Size() const { return size_; }
    // The bytes of one of Entries(); false, with *problem set, when they cannot be read whole.
    [[nodiscard]] bool ReadEntry(const FarEntry& entry, std::vector<std::uint8_t>* out, Problem* problem) const;

private:
    FarFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int fd_;
    std::uint64_t size_;
    std::vector<FarEntry> entries_;
};

// What "far list" prints: a line per entry, its size right-aligned in ten columns, two spaces, (withOffsets:
// its offset likewise, two spaces,) its name as PrintableName shows it.
std::string ListingText(const std::vector<FarEntry>& entries, bool withOffsets = false);

// One entry of an archive to write.
struct FarInput {
    std::string name;
    std::span<const std::uint8_t> bytes;
};

// An archive holding entries in the given order: the header, the entries' data back to back, then the
// manifest. Throws std::length_error when the archive would not fit the format's 32-bit offsets.
std::vector<std::uint8_t> WriteFar(std::span<const FarInput> entries);

}  // namespace archive
