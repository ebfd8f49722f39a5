// plindra-cli far create and far add: a round trip through list -v and extract -v gives back every file,
// names are refused as extraction would refuse them, and a refusal writes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "CliRun.h"
#include "archive/FarArchive.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Outcome;
using cli_test::Slurp;

class FarWrite : public ::testing::Test {
protected:
    // The three files cover text with a CRLF, binary data in a subfolder and a file of no bytes at
    // all.
    void SetUp() override {
        fs::create_directories(dir / "in" / "sub");
        Put("in/head.skn", "head\r\nskin text");
        // The length is given because the text holds a zero byte, at which a plain C string would
        // end: five bytes up to \xff and seven for " binary" make 12. The space also ends the hex
        // escape, which would otherwise take in the "b".
        Put("in/sub/head.bmp", std::string("BM\0\x01\xff binary", 12));
        Put("in/empty.txt", "");
    }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string Q(const std::string& name) const { return cli_test::ShellQuoted(dir / name); }
    // Reads the archive back through the library, not through far list. If it cannot be opened,
    // the failure is recorded and the list is empty, so callers assert the count before indexing.
    std::vector<archive::FarEntry> Listing(const std::string& name) const {
        archive::Problem problem;
        const auto file = archive::FarFile::Open((dir / name).string(), &problem);
        EXPECT_TRUE(file) << problem.words;
        return file ? file->Entries() : std::vector<archive::FarEntry>{};
    }
    const test::ScratchDir dir{"plindra_farwrite"};
};

TEST_F(FarWrite, CreateListAndExtractGiveBackEveryFileInOrder) {
    // The files are given out of alphabetical order, so sorted entries would fail the checks
    // below. Names are looked up under -C and stored as typed.
    const Outcome made = Cli("far create " + Q("a.far") + " -C " + Q("in") + " sub/head.bmp head.skn empty.txt");
    ASSERT_EQ(made.status, 0) << made.err;
    const auto entries = Listing("a.far");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "sub/head.bmp");
    EXPECT_EQ(entries[1].name, "head.skn");
    EXPECT_EQ(entries[2].name, "empty.txt");

    const Outcome listed = Cli("far list -v " + Q("a.far"));
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::string expected;
    for (const auto& e : entries) {
        char line[64];
        // Two numbers of ten columns with two spaces after each take 24 characters, well within
        // the buffer. The offsets come from the archive as read back, so no layout is written down
        // here.
        std::snprintf(line, sizeof line, "%10u  %10u  ", e.size, e.offset);
        expected += line + e.name + "\n";
    }
    EXPECT_EQ(listed.out, expected);

    const Outcome out = Cli("far extract -v " + Q("a.far") + " -C " + Q("out"));
    ASSERT_EQ(out.status, 0) << out.err;
    for (const char* name : {"sub/head.bmp", "head.skn", "empty.txt"}) {
        EXPECT_NE(out.out.find((dir / "out" / name).string() + "\n"), std::string::npos) << out.out;
        // empty.txt has no content to compare, so its existence needs a check of its own.
        ASSERT_TRUE(fs::exists(dir / "out" / name)) << name;
        EXPECT_EQ(Slurp((dir / "out" / name).string()), Slurp((dir / "in" / name).string())) << name;
    }
}

TEST_F(FarWrite, AddAppendsAndReplacesAnEntryOfTheSameNameInPlace) {
    ASSERT_EQ(Cli("far create " + Q("a.far") + " -C " + Q("in") + " head.skn empty.txt").status, 0);
    Put("in/HEAD.SKN", "replacement");
    const Outcome added = Cli("far add -v " + Q("a.far") + " -C " + Q("in") + " sub/head.bmp HEAD.SKN");
    ASSERT_EQ(added.status, 0) << added.err;
    // The report follows the order of the arguments, not the places in the archive, where the
    // replaced entry comes first.
    EXPECT_EQ(added.out, "added sub/head.bmp\nreplaced HEAD.SKN\n");
    const auto entries = Listing("a.far");
    ASSERT_EQ(entries.size(), 3u);
    // The replacement keeps the old entry's place but takes the new spelling, and the new entry
    // goes to the end.
    EXPECT_EQ(entries[0].name, "HEAD.SKN");
    EXPECT_EQ(entries[0].size, std::string("replacement").size());
    EXPECT_EQ(entries[1].name, "empty.txt");
    EXPECT_EQ(entries[2].name, "sub/head.bmp");

    const Outcome missing = Cli("far add " + Q("none.far") + " " + Q("in/head.skn"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.far"), std::string::npos) << missing.err;
    // Adding to an archive that does not exist fails and must not create one.
    EXPECT_FALSE(fs::exists(dir / "none.far"));
}

TEST_F(FarWrite, ANameExtractionWouldRefuseOrAFileThatCannotBeReadWritesNothing) {
    ASSERT_EQ(Cli("far create " + Q("keep.far") + " -C " + Q("in") + " head.skn").status, 0);
    const std::string before = Slurp((dir / "keep.far").string());
    // Differs from head.skn only in case, which counts as the same entry name, so giving both is
    // refused.
    Put("in/HEAD.skn", "another skin");
    const struct {
        std::string files;
        const char* said;
    } cases[] = {
        {Q("in/head.skn"), "starts at the root"},  // an absolute path as given
        {"-C " + Q("in/sub") + " ../head.skn", ".."},
        {"-C " + Q("in") + " head.skn HEAD.skn", "already given"},
        {"-C " + Q("in") + " head.skn none.skn", "No such file"},
        {"-C " + Q("in") + " sub", "Is a directory"},
    };
    for (const auto& c : cases) {
        // create would replace the archive and add would extend it, so both must find the bad name
        // or file before they write.
        for (const char* command : {"create", "add"}) {
            const Outcome r = Cli(std::string("far ") + command + " " + Q("keep.far") + " " + c.files);
            EXPECT_EQ(r.status, 1) << command << " " << c.files;
            EXPECT_NE(r.err.find(c.said), std::string::npos) << command << " " << c.files << ": " << r.err;
            EXPECT_NE(r.err.find("Nothing written"), std::string::npos) << r.err;
            // Since each refusal leaves the archive as it was, all the cases can share one archive
            // without making it again.
            EXPECT_EQ(Slurp((dir / "keep.far").string()), before) << command << " " << c.files;
        }
    }
}

}  // namespace
