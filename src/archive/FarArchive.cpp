/*
 * Reads and writes FAR archives, in memory or on disk. ReadFarListing and FarFile::Open both go
 * through Parse, which sees only a Source, so the same checks hold for a buffer and for a file.
 * Parse takes the header, the manifest offset, the count and the entries in that order and leaves
 * FindOverlap for last; the first check that fails ends it with a worded refusal and no entries.
 * FarFile keeps its descriptor open so that ReadEntry can fetch entry data by position later.
 * WriteFar lays the parts out in the form Parse accepts.
 */
#include "archive/FarArchive.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "archive/ExtractionName.h"

namespace archive {
namespace {

// Each byte is widened before its shift, so the top one cannot run into the sign bit of an int.
// The bytes 10 01 00 00 (hex) give 0x110, which is 272.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// snprintf returns the length the whole text would have had, so the clamp cuts it to the 511
// characters that fit; a negative result, an error, gives an empty string.
std::string Words(const char* format, auto... args) {
    char text[512];
    const int n = std::snprintf(text, sizeof text, format, args...);
    return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof text) - 1)));
}

unsigned long long Ull(std::uint64_t v) { return static_cast<unsigned long long>(v); }

// Bytes of the archive by position; the manifest parser asks for them in order, a few at a time.
class Source {
public:
    explicit Source(std::uint64_t size) : size_(size) {}
    virtual ~Source() = default;
    std::uint64_t Size() const { return size_; }
    // n bytes at `at`, which the caller has checked lie inside the archive; null when they cannot be read.
    virtual const std::uint8_t* Bytes(std::uint64_t at, std::size_t n) = 0;

private:
    std::uint64_t size_;
};

class MemorySource final : public Source {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : Source(bytes.size()), bytes_(bytes) {}
    const std::uint8_t* Bytes(std::uint64_t at, std::size_t) override { return bytes_.data() + at; }

private:
    std::span<const std::uint8_t> bytes_;
};

// Reads the whole of n bytes at `at`; false on a read error or when the file ends first.
bool ReadAt(int fd, std::uint64_t at, std::uint8_t* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, out + got, n - got, static_cast<off_t>(at + got));
        // A signal interrupted the read before any byte came, so the same range is asked for
        // again.
        if (r < 0 && errno == EINTR) continue;
        // Zero means the file ended before n bytes came. pread sets no errno for that, which
        // ReadEntry uses to tell it from a read error.
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// A window onto the file, moved forward as the parser goes: one read per window, not per field.
class FileSource final : public Source {
public:
    FileSource(int fd, std::uint64_t size) : Source(size), fd_(fd) {}
    // The pointer holds only until the next call, which may refill the window. A request not
    // wholly inside the window starts a new one at `at`, whichever way the position moved.
    const std::uint8_t* Bytes(std::uint64_t at, std::size_t n) override {
        if (at >= start_ && at + n <= start_ + window_.size()) return window_.data() + (at - start_);
        // A name longer than kWindowBytes gets a window of its own length, and near the end the
        // window shrinks to what is left: 100 bytes before the end, want is 100. Since the caller
        // has checked that n bytes are there, want is never below n.
        const std::uint64_t want = std::min<std::uint64_t>(std::max<std::size_t>(n, kWindowBytes), Size() - at);
        window_.resize(static_cast<std::size_t>(want));
        start_ = at;
        if (!ReadAt(fd_, at, window_.data(), window_.size())) {
            // Emptied so that a later call does not take the partly filled window for the file's
            // bytes.
            window_.clear();
            return nullptr;
        }
        return window_.data();
    }

private:
    static constexpr std::size_t kWindowBytes = 256 << 10;
    int fd_;
    std::uint64_t start_ = 0;
    std::vector<std::uint8_t> window_;
};

const Problem kCutShort{"The archive could not be read whole; it may have been cut short while being read", "", false};

FarListing Refuse(std::string words) {
    FarListing refused;
    refused.problem.words = std::move(words);
    return refused;
}

// A span of the archive that no entry may share.
struct Extent {
    // end is the first byte after the span, so spans that merely touch do not overlap.
    std::uint64_t start, end;
    std::size_t entry;  // kHeader, kManifest or an index into the entries
};
constexpr std::size_t kHeader = SIZE_MAX, kManifest = SIZE_MAX - 1;

std::string ExtentName(const std::vector<FarEntry>& entries, std::size_t which) {
    if (which == kHeader) return "the header";
    if (which == kManifest) return "the manifest";
    return Words("entry %zu (%s)", which + 1, PrintableName(entries[which].name).c_str());
}

// Empty when every entry's data stands apart from the others, the header and the manifest.
std::string FindOverlap(const std::vector<FarEntry>& entries, std::uint64_t manifestStart, std::uint64_t manifestEnd) {
    std::vector<Extent> extents;
    extents.reserve(entries.size() + 2);
    extents.push_back({0, kFarHeaderBytes, kHeader});
    extents.push_back({manifestStart, manifestEnd, kManifest});
    // Entries without data take up no bytes and may carry the same offset as anything else, so
    // they are left out. The sum is made in 64 bits because offset plus size can exceed 32.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].size > 0) extents.push_back({entries[i].offset, std::uint64_t(entries[i].offset) + entries[i].size, i});
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.start < b.start; });
    // Once sorted by start, comparing neighbours is enough: if each span ends before the next
    // starts, no two spans further apart can meet. Data at 16 to 26 followed by data at 20 is
    // refused; followed by data at 26 it passes.
    for (std::size_t k = 1; k < extents.size(); ++k) {
        if (extents[k].start >= extents[k - 1].end) continue;
        // b is the one blamed: an entry rather than the header or the manifest, else the later of two entries.
        std::size_t a = extents[k - 1].entry, b = extents[k].entry;
        auto special = [](std::size_t e) { return e == kHeader || e == kManifest; };
        // If entry 3 starts at 16 and entry 1 at 20 inside it, a is 2 and b is 0; the swap makes
        // the message say that entry 3 shares bytes with entry 1.
        if (special(b) || (!special(a) && a > b)) std::swap(a, b);
        return Words("The archive is refused: %s shares bytes with %s", ExtentName(entries, b).c_str(),
                     ExtentName(entries, a).c_str());
    }
    return {};
}

FarListing Parse(Source& source) {
    const std::uint64_t size = source.Size();
    if (size < kFarHeaderBytes) return Refuse("Not a FAR archive: it is shorter than the 16-byte header");
    const std::uint8_t* header = source.Bytes(0, kFarHeaderBytes);
    if (!header) return {{}, kCutShort};
    if (std::memcmp(header, kFarSignature.data(), kFarSignature.size()) != 0)
        return Refuse("Not a FAR archive: it does not start with FAR!byAZ");
    if (const std::uint32_t version = U32(header + 8); version != kFarVersion)
        return Refuse(Words("FAR archive version %u is not read; only version 1 (1a) is", version));
    const std::uint64_t manifest = U32(header + 12);
    // The order matters: size - manifest would wrap if manifest > size had not been ruled out
    // first. The last four bytes are for the entry count.
    if (manifest < kFarHeaderBytes || manifest > size || size - manifest < 4)
        return Refuse(Words("The manifest offset %llu lies outside the archive (%llu bytes)", Ull(manifest), Ull(size)));
    const std::uint8_t* countBytes = source.Bytes(manifest, 4);
    if (!countBytes) return {{}, kCutShort};
    const std::uint32_t count = U32(countBytes);
    // From here on pos never exceeds size, as each step forward is checked first; that keeps every
    // size - pos below from wrapping.
    std::uint64_t pos = manifest + 4;
    // Checked before anything is allocated: each entry takes at least its four numbers.
    if (count > (size - pos) / kFarEntryFixedBytes)
        return Refuse(Words("The manifest lists %u entries, more than the %llu bytes after it can hold", count,
                            Ull(size - pos)));
    FarListing listing;
    listing.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Needed again for each entry, because the count check left the names out and they use up
        // the same bytes.
        if (size - pos < kFarEntryFixedBytes) return Refuse(Words("Entry %u of the manifest is cut short", i + 1));
        const std::uint8_t* fixed = source.Bytes(pos, kFarEntryFixedBytes);
        if (!fixed) return {{}, kCutShort};
        FarEntry entry;
        // All four numbers are copied out before the name is asked for, since that call may refill
        // the window that fixed points into.
        entry.size = U32(fixed);
        const std::uint32_t storedSize = U32(fixed + 4);
        entry.offset = U32(fixed + 8);
        const std::uint32_t nameLength = U32(fixed + 12);
        pos += kFarEntryFixedBytes;
        if (nameLength > size - pos)
            return Refuse(Words("Entry %u's name (%u bytes) runs past the end of the archive", i + 1, nameLength));
        const std::uint8_t* name = source.Bytes(pos, nameLength);
        // An empty name may come back as a null pointer, which is no read error.
        if (!name && nameLength > 0) return {{}, kCutShort};
        entry.name.assign(reinterpret_cast<const char*>(name), nameLength);
        pos += nameLength;
        const std::string shown = PrintableName(entry.name);
        if (storedSize != entry.size)
            return Refuse(Words("Entry %u (%s) gives two different sizes (%u and %u): a compressed entry, which "
                                "this version of the format does not have",
                                i + 1, shown.c_str(), entry.size, storedSize));
        // Written as a subtraction because offset + size would be a 32-bit sum and could wrap to a
        // small number. In an archive of 100 bytes, 20 bytes at offset 90 are refused, as only 10
        // are left.
        if (entry.offset > size || entry.size > size - entry.offset)
            return Refuse(Words("Entry %u (%s) lies past the end of the archive: %u bytes at offset %u of %llu", i + 1,
                                shown.c_str(), entry.size, entry.offset, Ull(size)));
        listing.entries.push_back(std::move(entry));
    }
    // pos now stands just after the last name, so the manifest covers manifest to pos. Bytes after
    // it are free for entry data.
    if (std::string overlap = FindOverlap(listing.entries, manifest, pos); !overlap.empty()) return Refuse(std::move(overlap));
    return listing;
}

// Folds only A to Z and leaves bytes above 127 as they are, so the result does not depend on the
// locale.
bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

}  // namespace

FarListing ReadFarListing(std::span<const std::uint8_t> archive) {
    MemorySource source(archive);
    return Parse(source);
}

std::span<const std::uint8_t> EntryBytes(std::span<const std::uint8_t> archive, const FarEntry& entry) {
    if (entry.offset > archive.size() || entry.size > archive.size() - entry.offset) return {};
    return archive.subspan(entry.offset, entry.size);
}

// The exact pass runs over all entries first, so with "HEAD.bmp" before "head.bmp", asking for
// "head.bmp" gives the second and "Head.bmp" the first. The pointer leads into entries and is good
// only while that vector is left unchanged.
const FarEntry* FindEntry(const std::vector<FarEntry>& entries, std::string_view name) {
    for (const FarEntry& e : entries)
        if (e.name == name) return &e;
    for (const FarEntry& e : entries)
        if (AsciiEqualIgnoringCase(e.name, name)) return &e;
    return nullptr;
}

std::unique_ptr<FarFile> FarFile::Open(const std::string& path, Problem* problem) {
    // Non-blocking, so that a pipe without a writer does not hang the caller; the type is checked on what
    // was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Kept at once, since the calls that build the message may change errno. ENOTDIR counts as
        // missing too: a part of the path that should be a folder is a file.
        const int error = errno;
        *problem = {"Cannot open the archive", std::strerror(error), error == ENOENT || error == ENOTDIR};
        return nullptr;
    }
    // Zeroed because the message below looks at st_mode even when fstat failed and filled nothing
    // in.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        *problem = {S_ISDIR(info.st_mode) ? "The archive is a folder, not a file" : "The archive is not a regular file", "",
                    false};
        return nullptr;
    }
    // From here file owns fd, so the returns below close it through the destructor; the return
    // above had to close it by hand.
    std::unique_ptr<FarFile> file(new FarFile(fd, static_cast<std::uint64_t>(info.st_size)));
    FileSource source(fd, file->size_);
    FarListing listing = Parse(source);
    if (!listing.ok()) {
        *problem = std::move(listing.problem);
        return nullptr;
    }
    file->entries_ = std::move(listing.entries);
    return file;
}

FarFile::~FarFile() { ::close(fd_); }

bool FarFile::ReadEntry(const FarEntry& entry, std::vector<std::uint8_t>* out, Problem* problem) const {
    if (entry.offset > size_ || entry.size > size_ - entry.offset) {
        *problem = {Words("Entry %s lies past the end of the archive", PrintableName(entry.name).c_str()), "", false};
        return false;
    }
    // Filled apart from *out, which therefore keeps its old contents when the read fails.
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(entry.size);
    } catch (const std::bad_alloc&) {
        *problem = {"Not enough memory to read the entry", "", false};
        return false;
    }
    // Cleared so that a file that ended early, for which pread sets no errno, is not reported with
    // a reason left over from an earlier call.
    errno = 0;
    if (!ReadAt(fd_, entry.offset, bytes.data(), bytes.size())) {
        *problem = kCutShort;
        if (errno != 0) problem->reason = std::strerror(errno);
        return false;
    }
    *out = std::move(bytes);
    return true;
}

std::string ListingText(const std::vector<FarEntry>& entries, bool withOffsets) {
    std::string out;
    out.reserve(entries.size() * 48);
    // The largest u32 has ten digits, so each number takes exactly 12 characters with its two
    // spaces, and the terminator fits as well.
    char size[16];
    for (const FarEntry& e : entries) {
        const int n = std::snprintf(size, sizeof size, "%10u  ", e.size);
        out.append(size, static_cast<std::size_t>(n));
        if (withOffsets) {
            const int m = std::snprintf(size, sizeof size, "%10u  ", e.offset);
            out.append(size, static_cast<std::size_t>(m));
        }
        out += PrintableName(e.name);
        out += '\n';
    }
    return out;
}

std::vector<std::uint8_t> WriteFar(std::span<const FarInput> entries) {
    // The header and the count come to 20 bytes. One entry of 10 bytes with a 5-byte name adds 10
    // + 16 + 5, for a total of 51; its data starts at 16 and the manifest at 26.
    std::uint64_t total = kFarHeaderBytes + 4;
    for (const FarInput& e : entries) total += e.bytes.size() + kFarEntryFixedBytes + e.name.size();
    // With the total inside 32 bits, every offset, size, count and name length cast below keeps
    // its value.
    if (total > UINT32_MAX) throw std::length_error("a FAR archive holds at most 4 GB");
    std::vector<std::uint8_t> out(kFarSignature.begin(), kFarSignature.end());
    out.reserve(static_cast<std::size_t>(total));
    PutU32(out, kFarVersion);
    PutU32(out, 0);  // the manifest offset, known once the data is in
    std::vector<std::uint32_t> offsets;
    offsets.reserve(entries.size());
    for (const FarInput& e : entries) {
        // An empty entry gets the same offset as the entry after it, which FindOverlap allows.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    }
    const auto manifest = static_cast<std::uint32_t>(out.size());
    // Fills in the placeholder at bytes 12 to 15, after the 8 signature bytes and the 4 of the
    // version, lowest byte first as PutU32 writes.
    for (int k = 0; k < 4; ++k) out[12 + std::size_t(k)] = static_cast<std::uint8_t>(manifest >> (8 * k));
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto size = static_cast<std::uint32_t>(entries[i].bytes.size());
        PutU32(out, size);
        // The size goes in twice because Parse refuses an entry whose two sizes differ.
        PutU32(out, size);
        PutU32(out, offsets[i]);
        PutU32(out, static_cast<std::uint32_t>(entries[i].name.size()));
        out.insert(out.end(), entries[i].name.begin(), entries[i].name.end());
    }
    return out;
}

}  // namespace archive
