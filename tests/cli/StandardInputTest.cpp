// "-" as the skin: info, check, convert, render and the others read it from standard input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "CliRun.h"

namespace {

using cli_test::Cli;

TEST(StandardInput, ADashReadsTheSkinFromStandardInput) {
    const std::string samples = std::string(PLINDRA_SAMPLES_DIR) + "/";
    // The process id keeps test runs at the same time from writing the same file.
    const std::string out = testing::TempDir() + "/stdin-" + std::to_string(getpid()) + ".bmf";
    const struct {
        std::string args;
        std::string input;
        int status;
        // An empty text is found in any output, so for the convert row the status alone is checked
        // in the loop; its file is looked at afterwards.
        const char* said;  // in standard output or error
    } cases[] = {
        {"info -", samples + "head.skn", 0, "skin name:    head"},
        {"info - --json", samples + "head.bmf", 0, "\"path\": \"-\""},
        {"check -", samples + "head.bmf", 0, "standard input: ok"},
        {"check -", std::string(PLINDRA_TEST_DATA_DIR) + "/too-many-bones.skn", 1, "Invalid Bone Count: 30"},
        {"convert - -o '" + out + "'", samples + "hands.skn", 0, ""},
        {"info -", samples + "head.bmp", 1, "Not a skin: this is a bitmap"},
        {"vertices -", samples + "head.skn", 0, " "},
        {"render - -o '" + out + ".png'", samples + "head.bmp", 1, "-: Not a skin: this is a bitmap"},
    };
    for (const auto& c : cases) {
        // The shell opens the file and the command sees just "-", so no file name reaches it.
        const auto r = Cli(c.args + " < '" + c.input + "'");
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << c.args << ": " << r.out << r.err;
    }
    // Standard input has no name to give, so the converted skin takes its name from the output
    // file, which begins with stdin-.
    const auto converted = Cli("info '" + out + "'");
    EXPECT_NE(converted.out.find("skin name:    stdin-"), std::string::npos) << converted.out;
    std::remove(out.c_str());
}

}  // namespace
