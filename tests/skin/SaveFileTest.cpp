// Saving replaces a file only when the new one was written whole; every failure leaves the old file.
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../support/FullDisk.h"
#include "../support/ScratchDir.h"
#include "skin/SaveFile.h"

namespace fs = std::filesystem;

namespace {

class SaveFile : public ::testing::Test {
protected:
    void TearDown() override { skin::SetSaveFaultForTesting(std::nullopt); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    std::size_t EntriesInDir() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }
    const test::ScratchDir dir{"plindra_savefile"};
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
            case Fault::FullDisk: skin::SetSaveFaultForTesting(skin::SaveFault{skin::SaveStage::Write, ENOSPC, 4}); break;
            case Fault::ReadOnlyTarget: fs::permissions(target, fs::perms::owner_read); break;
            case Fault::MissingFolder: where = dir / "gone" / "old.cmx"; break;
            case Fault::EmptyName: where.clear(); break;
        }
        const skin::SaveOutcome outcome = skin::SaveFileAtomically(where.string(), "new contents that do not fit");
        skin::SetSaveFaultForTesting(std::nullopt);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(outcome);
        EXPECT_FALSE(outcome.error.empty());
        if (!where.empty()) {
            EXPECT_NE(outcome.error.find(where.string()), std::string::npos) << outcome.error;
        }
        EXPECT_EQ(Read(target), "old contents");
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

// Each stage of a save failing as a full or failing disk fails it, for outputs of nothing, a few hundred
// bytes, either side of a page, of the file system's block and of a 16 KiB write buffer (where a buffered
// writer used to lose its tail), to a name that holds an old file and to a new name. On a real full disk
// when the test may mount one; the write seam stands in for it otherwise.
TEST(SaveFileOnAFailingDisk, EveryStageFailingLeavesTheOldFileAndSaysWhichFileAndWhy) {
    test::FullDisk disk;
    ASSERT_FALSE(disk.Root().empty());
    const std::size_t block = disk.BlockSize();
    enum class Stage { FullDisk, CutShort, Flush, Commit };
    struct Case {
        Stage stage;
        const char* name;
        const char* reason;
    };
    const std::vector<Case> cases{
        {Stage::FullDisk, "the disk full", "No space left on device"},
        {Stage::CutShort, "the disk full halfway", "No space left on device"},
        {Stage::Flush, "the flush to the disk", "Input/output error"},
        {Stage::Commit, "the replacement", "Read-only file system"},
    };
    const fs::path target = disk / "old.skn";
    const std::string old = "old contents\r\n";
    for (const Case& c : cases) {
        for (const std::size_t size : {std::size_t{0}, std::size_t{300}, std::size_t{4095}, std::size_t{4097}, block - 1,
                                       block + 1, std::size_t{16383}, std::size_t{16385}}) {
            for (const bool hadOld : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << size << " bytes, " << (hadOld ? "over an old file" : "a new file"));
                disk.Empty();
                if (hadOld) std::ofstream(target, std::ios::binary) << old;
                std::string bytes(size, '\0');
                for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
                std::optional<skin::SaveFault> fault;
                switch (c.stage) {
                case Stage::FullDisk:
                    if (disk.Mounted()) disk.Fill();
                    else fault = skin::SaveFault{skin::SaveStage::Write, ENOSPC, 0};
                    break;
                case Stage::CutShort: fault = skin::SaveFault{skin::SaveStage::Write, ENOSPC, size / 2}; break;
                case Stage::Flush: fault = skin::SaveFault{skin::SaveStage::Flush, EIO}; break;
                case Stage::Commit: fault = skin::SaveFault{skin::SaveStage::Commit, EROFS}; break;
                }
                skin::SetSaveFaultForTesting(fault);
                const skin::SaveOutcome outcome = skin::SaveFileAtomically(target.string(), bytes);
                skin::SetSaveFaultForTesting(std::nullopt);

                const std::set<std::string> left = disk.Names();
                // Nothing to write fits on a full disk: only the stages after the writes can fail it.
                if (size == 0 && (c.stage == Stage::FullDisk || c.stage == Stage::CutShort)) {
                    EXPECT_TRUE(outcome) << outcome.error;
                    EXPECT_EQ(test::FullDisk::Read(target), "");
                    EXPECT_EQ(left, std::set<std::string>{"old.skn"});
                    continue;
                }
                EXPECT_FALSE(outcome);
                EXPECT_EQ(outcome.error, "Could not write " + target.string() + ": " + c.reason);
                EXPECT_EQ(outcome.reason, c.reason);
                if (hadOld) {
                    EXPECT_EQ(test::FullDisk::Read(target), old);
                    EXPECT_EQ(left, std::set<std::string>{"old.skn"}) << "a temporary file was left";
                } else {
                    EXPECT_TRUE(left.empty()) << *left.begin();
                }
            }
        }
    }
}

// What is not a regular file is refused as it stands: replaced by a file it would stop being a pipe, a
// device or a folder, and written to, a pipe would block and a device eat the bytes.
TEST_F(SaveFile, ATargetThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
    enum class Kind { Pipe, Device, Folder, LinkLoop };
    const struct {
        Kind kind;
        const char* reason;
    } cases[] = {
        {Kind::Pipe, "it is not a regular file (a pipe)"},
        {Kind::Device, "it is not a regular file (a character device)"},
        {Kind::Folder, "it is not a regular file (a folder)"},
        {Kind::LinkLoop, "its symbolic links lead round in a loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path target = dir / "out.bmp";
        switch (c.kind) {
        case Kind::Pipe: ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0); break;
        case Kind::Device:
            if (::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) continue;  // only root makes one
            break;
        case Kind::Folder: fs::create_directory(target); break;
        case Kind::LinkLoop:
            fs::create_symlink("b.bmp", target);
            fs::create_symlink("out.bmp", dir / "b.bmp");
            break;
        }
        const fs::file_type before = fs::symlink_status(target).type();
        const skin::SaveOutcome outcome = skin::SaveFileAtomically(target.string(), "BM bytes");
        EXPECT_FALSE(outcome);
        EXPECT_EQ(outcome.error, "Could not write " + target.string() + ": " + c.reason);
        EXPECT_EQ(fs::symlink_status(target).type(), before);
        EXPECT_EQ(EntriesInDir(), c.kind == Kind::LinkLoop ? 2u : 1u) << "a temporary file was left";
    }
}

// A link to a file stays a link: the file it leads to takes the new bytes, with its own permissions.
TEST_F(SaveFile, ALinkStaysAndTheFileItLeadsToIsReplaced) {
    fs::create_directories(dir / "real");
    Write(dir / "real" / "body.skn", "old");
    fs::permissions(dir / "real" / "body.skn", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real/body.skn", dir / "link.skn");
    fs::create_symlink("link.skn", dir / "link2.skn");
    ASSERT_TRUE(skin::SaveFileAtomically((dir / "link2.skn").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.skn"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2.skn"));
    EXPECT_EQ(Read(dir / "real" / "body.skn"), "new");
    EXPECT_EQ(fs::status(dir / "real" / "body.skn").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir / "real"), {})), 1u);
}

}  // namespace
