// Several inputs into a folder: one output per input named after it, the failures listed at the end with
// status 1 while the others are still written, two inputs of one name never written over each other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "CliRun.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Data;
using cli_test::Outcome;

// Runs the command line tool on several inputs at once and checks its exit status, its error text
// and the files it leaves in a scratch folder. Q quotes a path in that folder for the shell, while
// Data and Sample name ready inputs. Status 1 stands for inputs that failed and status 2 for a
// command line that cannot be carried out.
class Batch : public ::testing::Test {
protected:
    std::string Q(const std::string& name) const { return cli_test::ShellQuoted(dir / name); }
    const test::ScratchDir dir{"plindra-batch"};
};

// Quotes the path itself, ready to be put into a command.
std::string Sample(const char* name) { return std::string("'") + PLINDRA_SAMPLES_DIR + "/" + name + "'"; }

// none.skn is never created, so each command gets two good inputs and one that must fail.
TEST_F(Batch, EveryCommandWritesOneOutputPerInputAndListsTheFailures) {
    const std::string skins = Data("arms.skn") + " " + Data("three-bones.skn") + " ";
    const struct {
        const char* command;
        std::string args;  // the inputs, good and bad, then the command's own options; -o DIR/ follows
        std::vector<const char*> written;
    } cases[] = {
        {"render", skins + Q("none.skn") + " --size 32x32", {"arms.png", "three-bones.png"}},
        {"render bmp", skins + Q("none.skn") + " --size 32x32 --format bmp", {"arms.bmp", "three-bones.bmp"}},
        {"convert", skins + Q("none.skn") + " --format bmf", {"arms.bmf", "three-bones.bmf"}},
        {"apply", skins + Q("none.skn") + " --warp " + Data("shape.wrp") + " --no-cmx", {"arms.skn", "three-bones.skn"}},
        {"uvmap", skins + Q("none.skn") + " --size 64", {"arms.bmp", "three-bones.bmp"}},
        {"split", skins + Q("none.skn") + " --bone all --no-cmx", {"arms.skn", "three-bones.skn"}},
        {"texture", Sample("head.bmp") + " " + Sample("hands.bmp") + " " + Q("none.skn"), {"head.bmp", "hands.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const fs::path out = dir / "out";
        fs::remove_all(out);
        // The label up to its first space is the command, so render bmp runs render. With no
        // space, find gives npos and substr keeps the whole label.
        const std::string command = std::string(c.command).substr(0, std::string(c.command).find(' '));
        // The slash after the folder marks it as one, which matters because it was just removed.
        const Outcome r = Cli(command + " " + c.args + " -o '" + out.string() + "/' --jobs 2");
        EXPECT_EQ(r.status, 1) << r.err;
        for (const char* name : c.written) EXPECT_TRUE(fs::is_regular_file(out / name)) << name << ": " << r.err;
        // Counting the entries catches stray files, such as an output for the failed input.
        EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), std::ptrdiff_t(c.written.size()));
        EXPECT_NE(r.err.find("none.skn"), std::string::npos) << r.err;
        // The list comes last, after every input's own messages.
        const std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
        // last begins after the newline before the final one: the search starts at size() - 2 to
        // step over the newline that ends the text.
        EXPECT_NE(last.find("1 of 3 inputs failed: " + (dir / "none.skn").string()), std::string::npos) << r.err;
    }
}

// Both inputs would become out/x.bmf. The first one given keeps the name, the second is reported
// as failed, and info on the result must still show the arms mesh.
TEST_F(Batch, InputsOfOneNameAreNotWrittenOverEachOther) {
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    fs::copy_file(cli_test::DataPath("arms.skn"), dir / "a" / "x.skn");
    fs::copy_file(cli_test::DataPath("three-bones.skn"), dir / "b" / "x.skn");
    const Outcome r = Cli("convert " + Q("a/x.skn") + " " + Q("b/x.skn") + " --format bmf -o " + Q("out/"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("b/x.skn: Not written: an input before it is written to"), std::string::npos) << r.err;
    const Outcome info = Cli("info " + Q("out/x.bmf"));
    EXPECT_NE(info.out.find("arms"), std::string::npos) << info.out;
}

TEST_F(Batch, AFolderThatIsThereTakesTheOutputInsideAndSeveralInputsNeedOne) {
    fs::create_directories(dir / "batch");
    // No slash after batch here: that the folder exists is enough.
    const Outcome inside = Cli("apply " + Data("arms.skn") + " --warp " + Data("shape.wrp") + " -o " + Q("batch"));
    ASSERT_EQ(inside.status, 0) << inside.err;
    EXPECT_TRUE(fs::is_regular_file(dir / "batch" / "arms.skn"));
    EXPECT_FALSE(fs::exists(dir / "batch.skn"));

    // one.bmf is neither a folder nor written with a slash, so two inputs cannot go there and
    // nothing is written.
    const Outcome several = Cli("convert " + Data("arms.skn") + " " + Data("three-bones.skn") + " -o " + Q("one.bmf"));
    EXPECT_EQ(several.status, 2);
    EXPECT_NE(several.err.find("-o DIR/"), std::string::npos) << several.err;
    // A folder has no extension to tell the kind of output, so convert needs --format.
    const Outcome kindless = Cli("convert " + Data("arms.skn") + " -o " + Q("out/"));
    EXPECT_EQ(kindless.status, 2);
    EXPECT_NE(kindless.err.find("--format"), std::string::npos) << kindless.err;
    EXPECT_FALSE(fs::exists(dir / "one.bmf"));
}

}  // namespace
