// The tool's conventions: a mistyped command or subcommand gets the nearest name, "help CMD" is
// "CMD --help", -q silences notices wherever it stands, and the help states the real limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <string>

#include "../support/ScratchDir.h"
#include "CliRun.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;

// Each row runs the tool for real and must end with status 2, the status of a command line that
// cannot be understood. "blah" and a bare "far" have no near name, so they get the list of
// commands without a guess.
TEST(Conventions, AMistypedCommandNamesTheNearestOne) {
    const struct {
        const char* args;
        const char* said;
        bool suggests;
    } cases[] = {
        {"rendr a.skn", "'rendr' is not a command (did you mean 'render'?); the commands are info,", true},
        {"far lst a.far", "'lst' is not a far command (did you mean 'list'?); the far commands are", true},
        {"far extarct a.far", "(did you mean 'extract'?)", true},
        {"chek a.skn", "(did you mean 'check'?)", true},
        {"blah", "'blah' is not a command; the commands are", false},
        {"far", "no far command given; the far commands are create, add, list, extract", false},
        {"help rendr", "(did you mean 'render'?)", true},
        {"help far lst", "'lst' is not a far command (did you mean 'list'?)", true},
    };
    for (const auto& c : cases) {
        const auto r = Cli(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << ": " << r.err;
        // Comparing the search result with the flag tests both directions: a missing suggestion
        // fails, and so does one offered for "blah".
        EXPECT_EQ(r.err.find("did you mean") != std::string::npos, c.suggests) << c.args << ": " << r.err;
        // The first line break must also be the last character, which makes the message exactly
        // one line. Silence is ruled out by the search for the expected words, since on empty text
        // both sides here are npos.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST(Conventions, HelpOfACommandIsItsOwnHelp) {
    for (const std::string command : {"render", "far list", "far", "texture", "check"}) {
        // The two outputs are compared with each other, so rewording the help needs no change
        // here.
        const auto help = Cli("help " + command), own = Cli(command + " --help");
        EXPECT_EQ(help.status, 0) << command << ": " << help.err;
        EXPECT_EQ(help.out, own.out) << command;
        // Equal outputs could still both be the wrong page, so the usage line must name the
        // command asked for, group and all, as in "far list".
        EXPECT_NE(help.out.find("Usage: plindra-cli " + command), std::string::npos) << help.out;
    }
    const auto all = Cli("help");
    EXPECT_EQ(all.status, 0);
    EXPECT_NE(all.out.find("Usage: plindra-cli [OPTIONS] SUBCOMMAND"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("texture"), std::string::npos) << all.out;
}

TEST(Conventions, RenderHelpStatesTheSidesItTakes) {
    const auto help = Cli("render --help");
    EXPECT_NE(help.out.find("each side from 16 to 16384"), std::string::npos) << help.out;
}

TEST(Conventions, QuietLeavesOutNoticesButNotFailures) {
    const test::ScratchDir dir("plindra-quiet");
    // Only the size matters, because 100x50 is what the notice is recognised by below; the pixels
    // are never set.
    ASSERT_TRUE(QImage(100, 50, QImage::Format_RGB32).save(QString::fromStdString((dir / "wide.png").string())));
    const std::string in = cli_test::ShellQuoted(dir / "wide.png"), out = cli_test::ShellQuoted(dir / "wide.bmp");
    const struct {
        std::string args;
        bool notice;
    } cases[] = {
        {"texture " + in + " -o " + out, true},
        {"-q texture " + in + " -o " + out, false},
        {"texture " + in + " -o " + out + " --quiet", false},
    };
    for (const auto& c : cases) {
        const auto r = Cli(c.args);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(r.err.find("100x50") != std::string::npos, c.notice) << c.args << ": " << r.err;
    }
    // With -q the run still has to fail with status 1 and name the file it could not read.
    const auto failed = Cli("-q texture " + cli_test::ShellQuoted(dir / "none.png") + " -o " + out);
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("none.png"), std::string::npos) << failed.err;
}

}  // namespace
