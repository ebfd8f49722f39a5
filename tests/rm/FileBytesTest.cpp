#include "rm/FileBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

#include "../support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Bytes that differ from page to page, so that a page mapped or copied in the wrong place shows.
std::string LargeText() {
    std::string text(rm::FileBytes::kMapFromBytes + 4097, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i / 4096 + i) % 26);
    return text;
}

// Whether this is a local disk or memory file system that gives a read lease on a file of ours: where it
// is not, large files are read into memory like small ones.
bool LeasesHere(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    struct statfs info {};
    const auto kind = fd >= 0 && ::fstatfs(fd, &info) == 0 ? static_cast<unsigned long>(info.f_type) : 0ul;
    const bool local = kind == 0xEF53ul || kind == 0x58465342ul || kind == 0x9123683Eul || kind == 0xF2F52010ul ||
                       kind == 0x01021994ul || kind == 0x794C7630ul;
    const bool leased = local && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (fd >= 0) ::close(fd);
    return leased;
}

// Only a regular file of at most the given length is read, whole, by both forms (a copy, or mapped when
// large); a named pipe without a writer, a folder or a missing file is refused at once.
TEST(ReadRegularFile, ReadsWholeRegularFilesAndRefusesTheRest) {
    const test::ScratchDir dir("plindra_filebytes");
    const std::string large = LargeText();
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
    std::ofstream(dir / "large", std::ios::binary) << large;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::uintmax_t limit;
        rm::Result expected;
    } cases[] = {{"ten", 10, D3DRM_OK},
                 {"ten", 9, D3DRMERR_BADFILE},
                 {"large", large.size(), D3DRM_OK},
                 {"large", large.size() - 1, D3DRMERR_BADFILE},
                 {"pipe", 10, D3DRMERR_BADFILE},
                 {"folder", 10, D3DRMERR_BADFILE},
                 {"missing", 10, D3DRMERR_FILENOTFOUND}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
        const std::string whole = c.name == std::string("large") ? large : "0123456789";
        std::vector<unsigned char> bytes = {'x'};
        EXPECT_EQ(rm::ReadRegularFile(dir / c.name, c.limit, &bytes), c.expected);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected == D3DRM_OK ? whole : "x");
        rm::FileBytes held;
        ASSERT_EQ(rm::ReadRegularFile(dir / "ten", 10, &held), D3DRM_OK);
        EXPECT_EQ(rm::ReadRegularFile(dir / c.name, c.limit, &held), c.expected);
        EXPECT_EQ(held.Text(), c.expected == D3DRM_OK ? whole : "0123456789");
    }
    std::vector<unsigned char>* noBytes = nullptr;
    rm::FileBytes* noHeld = nullptr;
    EXPECT_EQ(rm::ReadRegularFile(dir / "ten", 10, noBytes), D3DRMERR_BADVALUE);
    EXPECT_EQ(rm::ReadRegularFile(dir / "ten", 10, noHeld), D3DRMERR_BADVALUE);
}

// A large file is mapped only where nobody can change it under the reader: while it is held, someone
// truncating it waits (else reading the mapping would kill the process); a file already open for writing
// elsewhere is copied instead.
TEST(ReadRegularFile, MapsALargeFileOnlyWhileNoWriterCanChangeIt) {
    const test::ScratchDir dir("plindra_filebytes");
    const fs::path file = dir / "large";
    const std::string large = LargeText();
    std::ofstream(file, std::ios::binary) << large;
    const bool leases = LeasesHere(file);
    {
        const int writer = ::open(file.c_str(), O_WRONLY);
        ASSERT_GE(writer, 0);
        rm::FileBytes copied;
        ASSERT_EQ(rm::ReadRegularFile(file, large.size(), &copied), D3DRM_OK);
        EXPECT_FALSE(copied.Mapped());
        EXPECT_EQ(copied.Text(), large);
        ::close(writer);
    }
    if (!leases) GTEST_SKIP() << "not a local file system that gives read leases: large files are copied";
    auto held = std::make_unique<rm::FileBytes>();
    ASSERT_EQ(rm::ReadRegularFile(file, large.size(), held.get()), D3DRM_OK);
    ASSERT_TRUE(held->Mapped());
    std::atomic<bool> truncated = false;
    std::thread truncator([&] {
        const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        truncated = true;
        if (fd >= 0) ::close(fd);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(truncated);
    EXPECT_EQ(held->Text(), large);
    held.reset();
    truncator.join();
    EXPECT_TRUE(truncated);
    EXPECT_EQ(fs::file_size(file), 0u);
}

}  // namespace
