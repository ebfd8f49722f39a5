#include "rm/FileBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Only a regular file of at most the given length is read, whole; a named pipe without a writer, a
// folder or a missing file is refused at once.
TEST(ReadRegularFile, ReadsWholeRegularFilesAndRefusesTheRest) {
    const test::ScratchDir dir("plindra_filebytes");
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::uintmax_t limit;
        rm::Result expected;
    } cases[] = {{"ten", 10, D3DRM_OK},           {"ten", 9, D3DRMERR_BADFILE},
                 {"pipe", 10, D3DRMERR_BADFILE},  {"folder", 10, D3DRMERR_BADFILE},
                 {"missing", 10, D3DRMERR_FILENOTFOUND}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
        std::vector<unsigned char> bytes = {'x'};
        EXPECT_EQ(rm::ReadRegularFile(dir / c.name, c.limit, &bytes), c.expected);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text, c.expected == D3DRM_OK ? "0123456789" : "x");
    }
    EXPECT_EQ(rm::ReadRegularFile(dir / "ten", 10, nullptr), D3DRMERR_BADVALUE);
}

}  // namespace
