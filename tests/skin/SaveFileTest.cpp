// Saving replaces a file only when the new one was written whole; every failure leaves the old file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "skin/SaveFile.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own. The process id and the test's name are both in the
// folder's name, so tests running side by side do not meet.
class SaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("plindra_savefile_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The limit is set outside the fixture and would otherwise carry over into the next test
        // when an assertion ends this one early.
        skin::SetSaveByteLimitForTesting(std::nullopt);
        std::error_code ec;
        // A test may have left the folder read-only, and its entries cannot be removed until the
        // owner may write to it again. The error_code forms keep cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    std::size_t EntriesInDir() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }
    fs::path dir;
};

TEST_F(SaveFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
    const fs::path target = dir / "a.skn";
    // The explicit length carries the text past its embedded NUL, where a plain literal would end
    // after "\r\n". The tenth byte is the literal's own terminator.
    ASSERT_TRUE(skin::SaveFileAtomically(target.string(), std::string("one\r\n\0two", 10)));
    EXPECT_EQ(Read(target), std::string("one\r\n\0two", 10));

    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(skin::SaveFileAtomically(target.string(), "second"));
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(EntriesInDir(), 1u);  // no temporary file left beside it
}

TEST_F(SaveFile, FailuresLeaveTheOldFileAndSayWhy) {
    const fs::path target = dir / "old.cmx";
    enum class Fault { FullDisk, ReadOnlyTarget, MissingFolder, EmptyName };
    for (const Fault fault : {Fault::FullDisk, Fault::ReadOnlyTarget, Fault::MissingFolder, Fault::EmptyName}) {
        SCOPED_TRACE(static_cast<int>(fault));
        fs::remove(target);
        Write(target, "old contents");
        fs::path where = target;
        switch (fault) {
            case Fault::FullDisk: skin::SetSaveByteLimitForTesting(4); break;
            // Renaming over a read-only file needs write permission only on the folder, so this
            // case holds only if the save respects the target's own permissions.
            case Fault::ReadOnlyTarget: fs::permissions(target, fs::perms::owner_read); break;
            case Fault::MissingFolder: where = dir / "gone" / "old.cmx"; break;
            case Fault::EmptyName: where.clear(); break;
        }
        const skin::SaveOutcome outcome = skin::SaveFileAtomically(where.string(), "new contents that do not fit");
        skin::SetSaveByteLimitForTesting(std::nullopt);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(outcome);
        EXPECT_FALSE(outcome.error.empty());
        // An empty name leaves nothing to look for in the message, and searching for an empty
        // string would succeed anyway.
        if (!where.empty()) {
            EXPECT_NE(outcome.error.find(where.string()), std::string::npos) << outcome.error;
        }
        EXPECT_EQ(Read(target), "old contents");
        // Only old.cmx may remain: no temporary file, and no "gone" folder made for the missing
        // path.
        EXPECT_EQ(EntriesInDir(), 1u);
    }
}

TEST_F(SaveFile, AReadOnlyFolderRefusesTheSave) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const fs::path target = dir / "w.wrp";
    Write(target, "kept");
    // Read and execute still let the file be found, but no entry can be created or renamed in the
    // folder.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(skin::SaveFileAtomically(target.string(), "lost"));
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Read(target), "kept");
}

}  // namespace
