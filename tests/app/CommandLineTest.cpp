/*
 * Runs a table of argument lists through app::CommandLineAnswer and checks whether it gives a
 * newline-ended text to print or gives nothing, so that the program starts.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CommandLine, HelpAndVersionAnswerAnywhereAndFilesDoNot) {
    struct Case {
        std::vector<const char*> args;
        const char* starts;  // nullptr: the program starts
    };
    const Case cases[] = {
        {{"--help"}, "usage: plindra "},
        {{"-h"}, "usage: plindra "},
        {{"skin.skn", "--version"}, "plindra " PLINDRA_VERSION "\n"},
        {{"--version", "--help"}, "plindra "},
        {{}, nullptr},
        {{"skin.skn", "skin.bmp"}, nullptr},
        {{"--helpful.skn"}, nullptr},
    };
    for (const Case& c : cases) {
        const auto answer = app::CommandLineAnswer(c.args);
        if (!c.starts) {
            // The message is streamed only when the check fails, and then answer holds a value, so
            // dereferencing it is valid.
            EXPECT_FALSE(answer.has_value()) << *answer;
            continue;
        }
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(answer->starts_with(c.starts)) << *answer;
        EXPECT_TRUE(answer->ends_with("\n"));
    }
}

}  // namespace
