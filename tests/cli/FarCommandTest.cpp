// plindra-cli far list and far extract, and archive entries in place of files for the other commands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "CliRun.h"

using cli_test::ShellQuoted;
#include "archive/ArchiveMember.h"
#include "archive/FarArchive.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Outcome;
using cli_test::Slurp;

std::string Skins() { return std::string(PLINDRA_TEST_DATA_DIR) + "/archive/skins.far"; }
std::string Textures() { return std::string(PLINDRA_TEST_DATA_DIR) + "/archive/textures.far"; }

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Reads the entry through the library, in this process, so the command's output is measured
// against something other than itself. A failed read is recorded as a test failure, and the caller
// carries on with whatever bytes were read.
std::string EntryText(const std::string& archivePath, const std::string& entry) {
    std::vector<std::uint8_t> bytes;
    archive::Problem problem;
    EXPECT_TRUE(archive::ReadMember({archivePath, entry}, &bytes, &problem)) << problem.words;
    return {bytes.begin(), bytes.end()};
}

class FarCommand : public ::testing::Test {
protected:
    // An archive of entries each holding "data of NAME".
    std::string WriteArchive(const std::string& name, const std::vector<std::string>& entries) const {
        // All the data is built before the first input is made from it, so no later push_back can
        // move a vector that an input was made from. Keep the two loops apart and in this order.
        std::vector<std::vector<std::uint8_t>> data;
        for (const std::string& e : entries) data.push_back(Bytes("data of " + e));
        std::vector<archive::FarInput> inputs;
        for (std::size_t i = 0; i < entries.size(); ++i) inputs.push_back({entries[i], data[i]});
        const auto bytes = archive::WriteFar(inputs);
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }
    const test::ScratchDir dir{"plindra_farcli"};
};

TEST_F(FarCommand, ListsEachEntrysSizeAndNameInOrder) {
    // Covers a plain name, one with a backslash and one with a control character. The backslash
    // must be listed as stored, while the bell character must come out as "?" and not reach the
    // terminal.
    const std::string far = WriteArchive("list.far", {"head.skn", "sub\\head.bmp", std::string("bell\a.txt")});
    const Outcome r = Cli("far list " + ShellQuoted(far));
    ASSERT_EQ(r.status, 0) << r.err;
    // Each size is the 8 characters of "data of " plus the length of the name: 8 + 8 = 16, 8 + 12
    // = 20 and 8 + 9 = 17, where the bell counts as one character. Sizes are right-aligned in ten
    // columns.
    EXPECT_EQ(r.out, "        16  head.skn\n        20  sub\\head.bmp\n        17  bell?.txt\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(FarCommand, ListsAsJsonWithNamesSizesAndOffsets) {
    const Outcome r = Cli("far list " + ShellQuoted(Skins()) + " --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["schemaVersion"], 1);
    EXPECT_EQ(j["path"], Skins());
    archive::Problem problem;
    const auto file = archive::FarFile::Open(Skins(), &problem);
    // The expected values come from opening the same archive through the library, so a null result
    // has to stop the test before it is used.
    ASSERT_NE(file, nullptr) << problem.words;
    // The counts must agree before the loop, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(j["entries"].size(), file->Entries().size());
    for (std::size_t i = 0; i < file->Entries().size(); ++i) {
        EXPECT_EQ(j["entries"][i]["name"], file->Entries()[i].name);
        EXPECT_EQ(j["entries"][i]["size"], file->Entries()[i].size);
        EXPECT_EQ(j["entries"][i]["offset"], file->Entries()[i].offset);
    }
    // Fixes the first name by hand, so the test does not rest on the library's reading alone.
    EXPECT_EQ(j["entries"][0]["name"], "tiny-head.skn");
}

TEST_F(FarCommand, AnArchiveThatCannotBeReadIsOneLineAndStatusOne) {
    // Twenty bytes in all. The last four, 00 28 6B EE, read with the lowest byte first are
    // 0xEE6B2800, the 4000000000 entries of the expected message. Nothing follows them, hence its
    // "0 bytes after it". The count must be refused against the file's size, not used to reserve
    // memory.
    std::vector<std::uint8_t> huge = {'F', 'A', 'R', '!', 'b', 'y', 'A', 'Z', 1, 0, 0, 0, 16, 0, 0, 0, 0, 0x28, 0x6B, 0xEE};
    const fs::path hostile = dir / "huge.far";
    std::ofstream(hostile, std::ios::binary).write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));
    struct Case {
        std::string args, err;
    };
    const Case cases[] = {
        {"far list " + ShellQuoted(hostile.string()),
         "plindra-cli: " + hostile.string() + ": The manifest lists 4000000000 entries, more than the 0 bytes after it can hold\n"},
        {"far list " + ShellQuoted((dir / "none.far").string()),
         "plindra-cli: " + (dir / "none.far").string() + ": Cannot open the archive (No such file or directory)\n"},
        {"far extract " + ShellQuoted(dir.String()) + " -C " + ShellQuoted((dir / "out").string()),
         "plindra-cli: " + dir.String() + ": The archive is a folder, not a file\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Cli(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        // The whole text is compared, so a second line or a changed reason fails as well.
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // An archive that cannot be opened must be refused before the target folder is made.
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(FarCommand, ExtractsEveryEntryOrTheNamedOnes) {
    const fs::path all = dir / "all", some = dir / "some";
    Outcome r = Cli("far extract " + ShellQuoted(Skins()) + " -C " + ShellQuoted(all.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"tiny-head.skn", "tiny-head.bmp", "tiny-hand.skn", "readme.txt"})
        EXPECT_EQ(Slurp((all / name).string()), EntryText(Skins(), name)) << name;
    // The four names checked above are everything in the folder. This also shows that the archive
    // has no tiny-hand.bmp, which the render test relies on.
    EXPECT_EQ(std::distance(fs::directory_iterator(all), {}), 4);

    // The unknown name stands between two good ones, so readme.txt arriving shows that a miss does
    // not end the run. TINY-HAND.SKN is matched without regard to case and written under the
    // archive's own spelling.
    r = Cli("far extract " + ShellQuoted(Skins()) + " TINY-HAND.SKN nothing.skn readme.txt -C " + ShellQuoted(some.string()));
    // One name not found is enough for status 1, even though the other two entries are written.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plindra-cli: " + Skins() + ": The archive holds no entry named nothing.skn\n");
    EXPECT_EQ(Slurp((some / "tiny-hand.skn").string()), EntryText(Skins(), "tiny-hand.skn"));
    EXPECT_TRUE(fs::exists(some / "readme.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(some), {}), 2);
}

// Names that would climb out of the folder, start at a root or name a drive are left out, each reported;
// the safe ones are written, folders and all, and a second entry of one name does not replace the first.
TEST_F(FarCommand, NoEntryIsWrittenOutsideTheFolder) {
    // The target lies two folders deep, so a relative name that did climb out would land inside
    // the scratch folder, where the checks below look. "deep/../../evil2.txt", for example, would
    // end up as out/evil2.txt.
    fs::create_directories(dir / "out" / "deep");
    const std::string far = WriteArchive(
        "hostile.far", {"../evil.txt", "deep/../../evil2.txt", "..\\evil3.txt", "/tmp/plindra-evil.txt", "C:evil.txt",
                        "sub\\fine.txt", "dup.txt", "dup.txt", "ok.txt"});
    const fs::path out = dir / "out" / "deep";
    const Outcome r = Cli("far extract " + ShellQuoted(far) + " -C " + ShellQuoted(out.string()));
    EXPECT_EQ(r.status, 1);
    const std::string prefix = "plindra-cli: " + far + ":";
    // Refusals come one to a line in the archive's order, each with the stored name. The first
    // dup.txt, sub\fine.txt and ok.txt are missing from the list because they are written.
    EXPECT_EQ(r.err, prefix + "../evil.txt: Not extracted: its name climbs out of the folder (\"..\")\n" + prefix +
                         "deep/../../evil2.txt: Not extracted: its name climbs out of the folder (\"..\")\n" + prefix +
                         "..\\evil3.txt: Not extracted: its name climbs out of the folder (\"..\")\n" + prefix +
                         "/tmp/plindra-evil.txt: Not extracted: its name starts at the root of a drive\n" + prefix +
                         "C:evil.txt: Not extracted: its name names a drive\n" + prefix +
                         "dup.txt: Not extracted: an earlier entry was extracted to dup.txt\n");
    // The backslash is taken as a folder separator on extraction, while the data still carries the
    // name as it was stored.
    EXPECT_EQ(Slurp((out / "sub" / "fine.txt").string()), "data of sub\\fine.txt");
    EXPECT_EQ(Slurp((out / "ok.txt").string()), "data of ok.txt");
    EXPECT_EQ(Slurp((out / "dup.txt").string()), "data of dup.txt");
    for (const fs::path& p : {dir / "out" / "evil.txt", dir / "evil.txt", dir / "evil2.txt", dir / "out" / "evil2.txt",
                              dir / "out" / "evil3.txt", fs::path("/tmp/plindra-evil.txt")})
        EXPECT_FALSE(fs::exists(p)) << p;
    // The count is not recursive: sub, dup.txt and ok.txt make three. A file written for
    // "C:evil.txt" would be a fourth.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 3);
}

// A link already in the folder that leads out of it is not followed.
TEST_F(FarCommand, ALinkInTheFolderIsNotAWayOut) {
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "out" / "link");
    // The second name needs a folder made beyond the link, so creating folders has to respect the
    // link as well as writing files.
    const std::string far = WriteArchive("links.far", {"link/x.txt", "link/sub/y.txt", "z.txt"});
    const Outcome r = Cli("far extract " + ShellQuoted(far) + " -C " + ShellQuoted((dir / "out").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("link/x.txt: Not extracted: a link in the folder leads out of it"), std::string::npos) << r.err;
    // Empty means that neither x.txt nor the folder sub was made through the link.
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    // z.txt comes after both refused entries, so a refusal does not stop the rest.
    EXPECT_TRUE(fs::exists(dir / "out" / "z.txt"));
}

TEST_F(FarCommand, SkinCommandsTakeAnArchivesEntryInPlaceOfAFile) {
    const std::string member = Skins() + ":tiny-head.skn";
    const fs::path file = dir / "tiny-head.skn";
    // The same bytes as a plain file, so that any difference in output can only come from how the
    // skin was addressed.
    std::ofstream(file, std::ios::binary) << EntryText(Skins(), "tiny-head.skn");

    Outcome r = Cli("info " + ShellQuoted(member) + " --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The path is reported as it was given, archive and entry together, so it can be told from a
    // plain file.
    EXPECT_EQ(j[0]["path"], member);
    EXPECT_EQ(j[0]["skinName"], "tiny-head");
    EXPECT_EQ(j[0]["vertexCount"], 6);

    const Outcome fromEntry = Cli("vertices " + ShellQuoted(member)), fromFile = Cli("vertices " + ShellQuoted(file.string()));
    ASSERT_EQ(fromEntry.status, 0) << fromEntry.err;
    EXPECT_EQ(fromEntry.out, fromFile.out);
    // Two empty outputs would also be equal, so there must be something in them.
    EXPECT_FALSE(fromEntry.out.empty());

    struct Case {
        std::string args, err;
    };
    const Case refused[] = {
        {"info " + ShellQuoted(Skins() + ":nothing.skn"),
         "plindra-cli: " + Skins() + ":nothing.skn: The archive holds no entry named nothing.skn\n"},
        {"vertices " + ShellQuoted((dir / "none.far").string() + ":a.skn"),
         "plindra-cli: " + (dir / "none.far").string() + ":a.skn: Cannot open the archive (No such file or directory)\n"},
    };
    for (const Case& c : refused) {
        r = Cli(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    // The reader's own refusal of an entry that is no skin, without a system reason that does not apply.
    r = Cli("info " + ShellQuoted(Skins() + ":readme.txt"));
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 can match only at the start, so this tests that the message begins
    // with the entry's full address.
    EXPECT_EQ(r.err.rfind("plindra-cli: " + Skins() + ":readme.txt: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("(No such file"), std::string::npos) << r.err;
}

// The skin's own bitmap is found in its archive or the sibling one; --texture and --backdrop take entries.
TEST_F(FarCommand, RenderFindsTexturesInArchives) {
    const std::string out = (dir / "shot.png").string();
    struct Case {
        std::string args, said;
    };
    // The head's bitmap is in the skin's own archive. The hand's is not, so it has to come from
    // textures.far. The last row names a texture outright, and that must win over the
    // tiny-head.bmp the first row finds by itself.
    const Case cases[] = {
        {ShellQuoted(Skins() + ":tiny-head.skn") + " --verbose", "texture " + Skins() + ":tiny-head.bmp"},
        {ShellQuoted(Skins() + ":tiny-hand.skn") + " --verbose", "texture " + Textures() + ":tiny-hand.bmp"},
        {ShellQuoted(Skins() + ":tiny-head.skn") + " --verbose --texture " + ShellQuoted(Textures() + ":tiny-hand.bmp") +
             " --backdrop " + ShellQuoted(Skins() + ":tiny-head.bmp"),
         "texture " + Textures() + ":tiny-hand.bmp"},
    };
    for (const Case& c : cases) {
        // Removes the last picture, so that finding one afterwards proves this run wrote it.
        // Nothing is there on the first pass, which remove accepts.
        fs::remove(out);
        const Outcome r = Cli("render " + c.args + " --size 32x32 -o " + ShellQuoted(out));
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << ": " << r.err;
        EXPECT_TRUE(fs::exists(out)) << c.args;
    }
    // A texture named with --texture that is missing ends the run. It does not fall back to the
    // skin's own bitmap, although that one is in the same archive.
    const Outcome r = Cli("render " + ShellQuoted(Skins() + ":tiny-head.skn") + " --texture " + ShellQuoted(Skins() + ":nothing.bmp") +
                          " --size 32x32 -o " + ShellQuoted(out));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plindra-cli: " + Skins() + ":nothing.bmp: Cannot read the texture (The archive holds no entry named nothing.bmp)\n");
}

}  // namespace
