// plindra-cli convert: text skins to binary meshes and back, by the output's extension, and what it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "../skin/MeshBytes.h"
#include "../support/ScratchDir.h"
#include "CliRun.h"

using cli_test::ShellQuoted;

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Outcome;
using cli_test::Slurp;

// GoogleTest builds a new fixture object for each test, so each one starts with its own scratch
// folder and no test sees another's output.
class ConvertCommand : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path reaches a command that reads it. Binary mode keeps the bytes exactly as
        // given.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return Path(name);
    }
    static std::string Sample(const std::string& name) { return std::string(PLINDRA_SAMPLES_DIR) + "/" + name; }

    const test::ScratchDir dir_{"plindra-convert"};
};

// The samples are written by the program's writers, so each converts to its binary mesh and back to itself
// byte for byte.
TEST_F(ConvertCommand, EachSampleGoesToItsBinaryMeshAndBackByteForByte) {
    for (const char* name : {"adult-body", "child-body", "head", "hands"}) {
        SCOPED_TRACE(name);
        const std::string bmf = Path(std::string(name) + ".bmf"), skn = Path(std::string(name) + ".skn");
        Outcome r = Cli("convert " + ShellQuoted(Sample(std::string(name) + ".skn")) + " -o " + ShellQuoted(bmf));
        // A failed first step ends the test here, because the way back reads the mesh this step
        // wrote.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
        // The comparison sits inside EXPECT_TRUE, so a mismatch reports false without printing two
        // whole binary files.
        EXPECT_TRUE(Slurp(bmf) == Slurp(Sample(std::string(name) + ".bmf")));
        // The way back starts from the mesh just written, not from the sample's own, so the pair
        // of runs is a true round trip.
        r = Cli("convert " + ShellQuoted(bmf) + " -o " + ShellQuoted(skn));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Slurp(skn) == Slurp(Sample(std::string(name) + ".skn")));
    }
    EXPECT_FALSE(fs::exists(dir_ / "head.cmx")) << "no character file";
}

// The input's kind comes from its bytes, the output's from its extension, and the skin takes the output's
// base name as its name, as a save in the program does.
TEST_F(ConvertCommand, ReadsByContentWritesByExtension) {
    // Binary mesh bytes under a text skin's name: a reader that trusted the extension would fail
    // on them.
    const std::string misnamed = Write("mesh.skn", skin::test::MeshBytes().Str());
    // The upper-case extension here and the mixed case of "body.Bmf" below show that the output's
    // kind is chosen without regard to case.
    Outcome r = Cli("convert " + ShellQuoted(misnamed) + " -o " + ShellQuoted(Path("xskin-new.SKN")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = Slurp(Path("xskin-new.SKN"));
    // The first line is taken with its line break, so the CRLF ending is checked too. Without any
    // line break, npos + 1 wraps to 0, the piece is empty and the comparison fails.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "xskin-new\r\n");
    r = Cli("convert " + ShellQuoted(Path("xskin-new.SKN")) + " -o " + ShellQuoted(Path("body.Bmf")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(Path("body.Bmf")), skin::test::MeshBytes().Str());
}

// An archive's entry goes to a binary mesh and back to the entry's own bytes.
TEST_F(ConvertCommand, TakesAnArchivesEntryInPlaceOfAFile) {
    const std::string archive = std::string(PLINDRA_TEST_DATA_DIR) + "/archive/skins.far";
    // An entry is addressed as the archive's path, a colon and the entry's name, quoted as a
    // single argument.
    Outcome r = Cli("convert " + ShellQuoted(archive + ":tiny-head.skn") + " -o " + ShellQuoted(Path("tiny-head.bmf")));
    ASSERT_EQ(r.status, 0) << r.err;
    r = Cli("convert " + ShellQuoted(Path("tiny-head.bmf")) + " -o " + ShellQuoted(Path("tiny-head.skn")));
    ASSERT_EQ(r.status, 0) << r.err;
    // The reference copy comes from the archive by way of far extract. It goes to a folder of its
    // own, since the converted skin already has the name tiny-head.skn in the scratch folder.
    r = Cli("far extract " + ShellQuoted(archive) + " tiny-head.skn -C " + ShellQuoted(Path("entry")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(Path("tiny-head.skn")), Slurp(Path("entry/tiny-head.skn")));

    r = Cli("convert " + ShellQuoted(archive + ":none.skn") + " -o " + ShellQuoted(Path("none.bmf")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The archive holds no entry named none.skn"), std::string::npos) << r.err;
    // The failed lookup must not leave an empty or partial mesh behind.
    EXPECT_FALSE(fs::exists(Path("none.bmf")));
}

// Status 2 is for an output name the command line cannot have, and status 1 for work that failed
// on acceptable arguments. Some rows give the whole line and others only a telling part, so the
// message is searched for, not compared.
TEST_F(ConvertCommand, RefusesWithOneLineAndLeavesTheOutputAsItWas) {
    skin::test::MeshBytes blank;
    blank.textureName = "xskin body";
    const std::string blankName = Write("blank.bmf", blank.Str());
    // Cutting at 100 bytes ends the mesh among its bone bindings, and the expected message names
    // both that byte and the missing binding.
    const std::string cut = Write("cut.bmf", skin::test::MeshBytes().Str().substr(0, 100));
    const std::string good = Sample("head.skn");
    const struct {
        const char* what;
        std::string input, output;
        int status;
        std::string message;
    } cases[] = {
        {"an output of another kind", good, Path("old.txt"), 2,
         "plindra-cli: --output: the output must end in .skn, .bmf, .cmx or .cmx.bcf: " + Path("old.txt") + "; see plindra-cli convert --help\n"},
        {"an output without an extension", good, Path("old"), 2, "the output must end in .skn, .bmf, .cmx or .cmx.bcf"},
        {"a missing input", Path("none.bmf"), Path("old.skn"), 1,
         "plindra-cli: " + Path("none.bmf") + ": Failed to open Skin File (No such file or directory)\n"},
        {"a cut-off binary mesh", cut, Path("old.skn"), 1,
         "plindra-cli: " + cut + ": Binary mesh ends early at byte 100: bone binding 1 is missing"},
        {"a name a text skin cannot hold", blankName, Path("old.skn"), 1,
         "its texture name \"xskin body\" must be 1 to 255 characters without blanks"},
        {"a folder that is not there", good, Path("gone/new.bmf"), 1, "plindra-cli: " + Path("gone/new.bmf") + ": Could not write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old files are written anew for each row, so damage done by one case cannot show up
        // in the next.
        for (const char* old : {"old.txt", "old", "old.skn"}) Write(old, "old file");
        const Outcome r = Cli("convert " + ShellQuoted(c.input) + " -o " + ShellQuoted(c.output));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // An output that exists must still hold its old text. The one in the folder "gone" never
        // existed, so there the expected text is empty.
        EXPECT_EQ(Slurp(c.output), fs::exists(c.output) ? "old file" : "");
        // The missing folder must not be created on the way to the failure.
        EXPECT_FALSE(fs::exists(dir_ / "gone"));
    }
    // What a text skin cannot hold, a binary mesh can.
    const Outcome r = Cli("convert " + ShellQuoted(blankName) + " -o " + ShellQuoted(Path("blank-copy.bmf")));
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
