// Every command that writes a file, with its output on a real full disk (a small tmpfs, which only root
// may mount; the tests skip elsewhere, and the save's stages are tested in-process with the fault seam):
// status 1, a message naming the file and the system's reason, the old file byte for byte, nothing left
// beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/FullDisk.h"
#include "CliRun.h"

using cli_test::ShellQuoted;
#include "skin/CmxWriter.h"
#include "archive/FarArchive.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Outcome;

constexpr const char* kFull = "No space left on device";


class CliOnAFullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        disk = std::make_unique<test::FullDisk>();
        if (!disk->Mounted()) GTEST_SKIP() << "a full disk needs a tmpfs mount, which only root may make";
        inputs = fs::path(testing::TempDir()) / ("fulldisk-in-" + std::to_string(::getpid()));
        fs::create_directories(inputs);
    }
    void TearDown() override {
        std::error_code ec;
        if (!inputs.empty()) fs::remove_all(inputs, ec);
        disk.reset();
    }
    // An archive beside the inputs holding the entries given.
    fs::path Archive(const std::map<std::string, std::string>& entries) const {
        std::vector<std::vector<std::uint8_t>> data;
        std::vector<archive::FarInput> list;
        for (const auto& [name, bytes] : entries) data.emplace_back(bytes.begin(), bytes.end());
        std::size_t i = 0;
        for (const auto& entry : entries) list.push_back({entry.first, data[i++]});
        const std::vector<std::uint8_t> bytes = archive::WriteFar(list);
        const fs::path path = inputs / "entries.far";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Puts the old files on the emptied disk, fills it (leaving `room` bytes free) and runs the command.
    Outcome RunFull(const std::map<std::string, std::string>& old, const std::string& args, std::size_t room = 0) {
        disk->Empty();
        for (const auto& [name, bytes] : old) std::ofstream(*disk / name, std::ios::binary) << bytes;
        disk->Fill();
        if (room > 0) fs::resize_file(*disk / "zz-filler", fs::file_size(*disk / "zz-filler") - room);
        return Cli(args);
    }
    void ExpectKept(const std::map<std::string, std::string>& old) const {
        std::set<std::string> names;
        for (const auto& [name, bytes] : old) {
            names.insert(name);
            EXPECT_EQ(test::FullDisk::Read(*disk / name), bytes) << name << " was changed";
        }
        EXPECT_EQ(disk->Names(), names) << "a temporary or extra file was left";
    }

    std::unique_ptr<test::FullDisk> disk;
    fs::path inputs;
};

TEST_F(CliOnAFullDisk, EveryCommandThatWritesFailsNamingTheFileAndKeepsTheOldOne) {
    const std::string skin = cli_test::Data("three-bones.skn"), warp = cli_test::Data("shape.wrp");
    const fs::path far = Archive({{"entry.skn", std::string(300, 'e')}});
    const struct {
        const char* what;
        std::string args;  // OUT stands for the full disk's folder
        std::string output;
    } cases[] = {
        {"convert to a text skin", "convert " + skin + " -o OUT/xskin-p2-body.skn", "xskin-p2-body.skn"},
        {"convert to a binary mesh", "convert " + skin + " -o OUT/xskin-p2-body.bmf", "xskin-p2-body.bmf"},
        {"apply", "apply " + skin + " --warp " + warp + " -o OUT/xskin-p2-body.skn", "xskin-p2-body.skn"},
        {"split", "split " + skin + " --bone all -o OUT/xskin-p2-body.skn", "xskin-p2-body.skn"},
        {"uvmap", "uvmap " + skin + " --size 64 -o OUT/uv.bmp", "uv.bmp"},
        {"render as PNG", "render " + skin + " --size 32x32 -o OUT/shot.png", "shot.png"},
        {"render as BMP", "render " + skin + " --size 32x32 -o OUT/shot.bmp", "shot.bmp"},
        {"far extract", "far extract " + ShellQuoted(far) + " -C OUT", "entry.skn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string args = c.args;
        for (std::size_t at; (at = args.find("OUT")) != std::string::npos;) args.replace(at, 3, disk->Root().string());
        // The character file a skin's save would write beside it is there too, and must stay.
        const std::map<std::string, std::string> old{{c.output, "old output\r\n"}, {"p2.cmx", "old character\r\n"}};
        const Outcome r = RunFull(old, args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find((*disk / c.output).string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(kFull), std::string::npos) << r.err;
        ExpectKept(old);
    }
}

// Room for the skin but not for its character file: the skin is saved, the old character file stays,
// and the run fails naming it.
TEST_F(CliOnAFullDisk, ApplyWithRoomForTheSkinOnlyFailsOnTheCharacterFile) {
    const std::string args = "apply " + cli_test::Data("three-bones.skn") + " --warp " + cli_test::Data("shape.wrp") +
                             " -o " + ShellQuoted(*disk / "xskin-p2-body.skn");
    // A page is the least a tmpfs hands out; the skin is smaller.
    // The skin's own character file from an earlier save, which this one may replace.
    const std::string own = skin::CmxText("xskin-p2-body", "PELVIS");
    const Outcome r = RunFull({{"p2.cmx", own}}, args, disk->BlockSize());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find((*disk / "p2.cmx").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(kFull), std::string::npos) << r.err;
    EXPECT_EQ(test::FullDisk::Read(*disk / "p2.cmx"), own);
    EXPECT_GT(fs::file_size(*disk / "xskin-p2-body.skn"), 0u);
    EXPECT_EQ(disk->Names(), (std::set<std::string>{"p2.cmx", "xskin-p2-body.skn"}));
}

// Entries of every size about the places where a write is cut (a page, the file system's block, a 16 KiB
// buffer): each one with bytes is refused and its old file kept; an empty one needs no room and is written.
// (Only the entries with bytes have old files: replacing one by an empty file would free its block for the
// next.)
TEST_F(CliOnAFullDisk, ExtractedEntriesOfEverySizeAreWholeOrNotWritten) {
    const std::size_t block = disk->BlockSize();
    std::map<std::string, std::string> entries, old;
    for (const std::size_t size : {std::size_t{0}, std::size_t{300}, std::size_t{4095}, std::size_t{4097}, block - 1,
                                   block + 1, std::size_t{16383}, std::size_t{16385}}) {
        const std::string name = "e" + std::to_string(size);
        entries[name] = std::string(size, 'n');
        if (size > 0) old[name] = "old " + name;
    }
    const Outcome r = RunFull(old, "far extract " + ShellQuoted(Archive(entries)) + " -C " + ShellQuoted(disk->Root()));
    EXPECT_EQ(r.status, 1) << r.err;
    for (const auto& [name, bytes] : old) {
        EXPECT_NE(r.err.find((*disk / name).string() + ": Could not write " + (*disk / name).string() + ": " + kFull),
                  std::string::npos) << name << "\n" << r.err;
    }
    old["e0"] = "";
    ExpectKept(old);
}

}  // namespace
