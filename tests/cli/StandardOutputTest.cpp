// "-o -": every command that writes one file writes it to standard output, the same bytes a named output
// gets; where a command writes more than one file, "-" is refused as a usage error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "CliRun.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Outcome;
using cli_test::ShellQuoted;
using cli_test::Slurp;

// Quoted for the shell, ready to be put into a command line.
std::string Sample(const std::string& name) { return ShellQuoted(std::string(PLINDRA_SAMPLES_DIR) + "/" + name); }

// Gives a test an empty folder under the temporary directory, named by process id. Tests in one
// process use the same path in turn, so it is cleared both before and after each.
class StandardOutput : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("stdout-" + std::to_string(::getpid()));
        // Leftovers of a stopped run that had the same process id would spoil the check that a
        // refused command writes nothing.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // With an error code the call does not throw, so a folder that cannot be removed does not
        // fail the test.
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(StandardOutput, HoldsTheBytesANamedOutputGets) {
    const std::string warped = cli_test::Data("three-bones.skn") + " --warp " + cli_test::Data("shape.wrp");
    const struct {
        const char* what;
        std::string args;  // OUT: the output, "-" or the file named below
        std::string file;  // the named output, in the test's folder (a skin keeps its name: the file is named so)
        // The default lets rows that read no standard input leave this out.
        std::string input = {};  // standard input, when one is given
    } cases[] = {
        {"convert a skin to a binary mesh", "convert " + Sample("hands.skn") + " -o OUT --format bmf", "hands.bmf"},
        {"convert a binary mesh to text", "convert " + Sample("head.bmf") + " --format skn -o OUT", "head.skn"},
        {"convert a character file to binary", "convert " + Sample("character/plain-adult.cmx") + " -o OUT --format cmx.bcf",
         "plain-adult.cmx.bcf"},
        {"convert from standard input", "convert - -o OUT --format bmf", "hands.bmf", std::string(PLINDRA_SAMPLES_DIR) + "/hands.skn"},
        {"apply", "apply " + warped + " --no-cmx -o OUT", "testskin.skn"},
        {"split, of the input's kind", "split " + Sample("head.bmf") + " --bone all --no-cmx -o OUT", "head.bmf"},
        {"render, read from standard input", "render - --size 32x24 --texture " + Sample("head.bmp") + " -o OUT",
         "head.png", std::string(PLINDRA_SAMPLES_DIR) + "/head.skn"},
        {"uvmap", "uvmap " + Sample("head.skn") + " --size 64 -o OUT", "head.bmp"},
        {"texture", "texture " + Sample("head.bmp") + " --size 32 -o OUT", "small.bmp"},
        {"export", "export " + Sample("head.skn") + " --no-texture -o OUT", "head.glb"},
        {"export as text", "export " + Sample("head.skn") + " --no-texture --format gltf -o OUT", "head.gltf"},
        {"far create", "far create OUT -C " + ShellQuoted(std::string(PLINDRA_SAMPLES_DIR)) + " head.skn hands.bmp", "pack.far"},
    };
    for (const auto& c : cases) {
        // The file's extension also matters where a row gives no --format, as with uvmap's
        // head.bmp.
        const fs::path named = dir / c.file;
        // Built by appending: GCC 12's -Wrestrict misreads a replace by a short literal at -O3.
        const std::size_t at = c.args.find("OUT");
        // Both command lines share the text before OUT and the text after it; at + 3 skips the
        // three letters. "uvmap X --size 64 -o OUT" becomes one line ending in the quoted path and
        // one ending in "-". The first OUT in the row is the one replaced, so no path before it
        // may contain those letters.
        std::string toFile = c.args.substr(0, at), toOutput = toFile;
        toFile += ShellQuoted(named);
        toOutput += '-';
        toFile += c.args.substr(at + 3);
        toOutput += c.args.substr(at + 3);
        // Both runs read the same redirected file, so the place of the output is the one
        // difference between them.
        const std::string stdinFile = c.input.empty() ? "" : " < " + ShellQuoted(c.input);
        const Outcome file = Cli(toFile + stdinFile);
        ASSERT_EQ(file.status, 0) << c.what << ": " << file.err;
        const Outcome piped = Cli(toOutput + stdinFile);
        ASSERT_EQ(piped.status, 0) << c.what << ": " << piped.err;
        // Checked apart from the comparison below, which two empty results would pass.
        EXPECT_FALSE(piped.out.empty()) << c.what;
        EXPECT_EQ(piped.out, Slurp(named.string())) << c.what;
        // A command that took "-" for an ordinary name would create it in the working directory.
        EXPECT_FALSE(fs::exists("-")) << c.what << " wrote a file named \"-\"";
    }
}

TEST_F(StandardOutput, IsRefusedWhereMoreThanOneFileIsWritten) {
    const std::string skin = cli_test::Data("three-bones.skn");
    // Status 2 marks a command line that is refused as such; the row with 1 is refused because of
    // what its input is. The import row names a file that does not exist and still expects the
    // message about the output, so the output is checked before the input is opened.
    const struct {
        const char* what;
        std::string args;
        int status;
        const char* said;
    } cases[] = {
        {"apply with its character file", "apply " + skin + " --warp " + cli_test::Data("shape.wrp") + " -o -", 2,
         "add --no-cmx"},
        {"split with its character file", "split " + skin + " --bone all -o -", 2, "add --no-cmx"},
        {"convert without a kind", "convert " + skin + " -o -", 2, "standard output needs the kind to write"},
        {"convert a skin as a character file", "convert " + skin + " -o - --format cmx", 1, "A skin converts to a skin"},
        {"render's frames", "render " + skin + " --skill a2o-walk --all-frames -o -", 2, "--all-frames writes a picture"},
        {"import's skins", "import " + ShellQuoted((dir / "none.glb").string()) + " -o -", 2, "import writes a skin"},
        {"far add", "far add - " + skin, 2, "far add rewrites the archive in place"},
        {"standard input into a folder", "convert - " + skin + " --format bmf -o " + ShellQuoted(dir.string() + "/"), 2,
         "standard input (-) has no name"},
        {"export's --format against the name", "export " + skin + " --format gltf -o " + ShellQuoted((dir / "x.glb").string()), 2,
         "the output's name says otherwise"},
    };
    for (const auto& c : cases) {
        // With /dev/null a command that reads standard input meets its end at once instead of
        // waiting for the test's own input.
        const Outcome r = Cli(c.args + " < /dev/null");
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.what;
        // The folder starts empty and no row puts a file there, so anything found came from a
        // refused command.
        EXPECT_TRUE(fs::is_empty(dir)) << c.what << " wrote something";
        EXPECT_FALSE(fs::exists("-")) << c.what << " wrote a file named \"-\"";
    }
}

// A summary that goes to standard output with a file goes to standard error beside a skin written there.
TEST_F(StandardOutput, KeepsNoticesOutOfTheFile) {
    const Outcome r = Cli("split " + cli_test::Data("three-bones.skn") + " --bone all --no-cmx -o -");
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 matches at the very start or not at all. The skin's text begins with
    // its name, so a notice printed ahead of it would be caught.
    EXPECT_EQ(r.out.rfind("testskin\r\n", 0), 0u) << r.out.substr(0, 40);
    EXPECT_NE(r.err.find("standard output: "), std::string::npos) << r.err;
    // Part of the summary that split prints; it must arrive on standard error, not be lost.
    EXPECT_NE(r.err.find(" new), "), std::string::npos) << r.err;
    // -v asks for a line for each added file, the kind of output that would damage an archive
    // written to the same stream.
    const Outcome far = Cli("far create -v - -C " + ShellQuoted(std::string(PLINDRA_TEST_DATA_DIR)) + " three-bones.skn");
    ASSERT_EQ(far.status, 0) << far.err;
    // An archive starts with this signature, so nothing was printed before its first byte.
    EXPECT_EQ(far.out.rfind("FAR!byAZ", 0), 0u);
    EXPECT_NE(far.err.find("added three-bones.skn"), std::string::npos) << far.err;
}

}  // namespace
