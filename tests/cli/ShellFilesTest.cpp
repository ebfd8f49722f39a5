// The shell completions and manual pages plindra-cli writes: bash completes the commands, subcommands and
// options the parser has (every long option of a command's --help), and the pages name every command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "CliRun.h"

namespace {

using cli_test::Cli;

// What bash's completion offers for line (words split on blanks; a trailing blank starts an empty word).
std::set<std::string> Completed(const std::string& script, const std::string& line) {
    // The process id in the name keeps test processes that run at once from overwriting each
    // other's script. The unnamed stream below closes at the end of its statement, so the script
    // is fully written before bash sources it.
    const std::string file = testing::TempDir() + "/completion-" + std::to_string(getpid()) + ".bash";
    std::ofstream(file) << script;
    // The line sits in double quotes inside a single-quoted script, so a case must not contain
    // quotes, $ or backquotes. read drops a trailing blank, hence the empty word added by hand:
    // "plindra-cli far " becomes three words and COMP_CWORD is 2, the empty one.
    const std::string command = "bash -c 'source \"" + file + "\"; line=\"" + line +
                                "\"; read -ra COMP_WORDS <<< \"$line\"; [[ $line == *\" \" ]] && COMP_WORDS+=(\"\"); "
                                "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); cd /nonexistent 2>/dev/null; _plindra_cli; "
                                "printf \"%s\\n\" \"${COMPREPLY[@]}\"'";
    FILE* pipe = popen(command.c_str(), "r");
    std::set<std::string> words;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) {
        std::string w(buffer);
        if (!w.empty() && w.back() == '\n') w.pop_back();
        // With no completions printf still prints one bare newline, which must not count as a
        // word.
        if (!w.empty()) words.insert(w);
    }
    if (pipe) pclose(pipe);
    std::remove(file.c_str());
    return words;
}

TEST(ShellFiles, BashCompletesWhatTheParserTakes) {
    const auto bash = Cli("generate bash");
    ASSERT_EQ(bash.status, 0) << bash.err;
    // The sets are compared whole, so a new far subcommand or extract option has to be added here
    // too.
    const struct {
        const char* line;
        std::set<std::string> words;
    } cases[] = {
        {"plindra-cli fa", {"far"}},
        {"plindra-cli te", {"texture"}},
        {"plindra-cli far l", {"list"}},
        {"plindra-cli far ", {"-h", "--help", "create", "add", "list", "extract"}},
        {"plindra-cli render --fi", {"--fill", "--filter", "--fit"}},
        {"plindra-cli -q far extract -", {"-h", "--help", "-C", "--directory", "-v", "--verbose"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Completed(bash.out, c.line), c.words) << c.line;

    // Every long option a command's help lists is completed after it: the two come from one table.
    for (const std::string command : {"render", "far create", "texture", "check", "convert", "thumbnail"}) {
        const std::string help = Cli(command + " --help").out;
        const std::set<std::string> offered = Completed(bash.out, "plindra-cli " + command + " --");
        std::set<std::string> listed;
        // An option must follow a blank, a comma or the start, so "-C, --directory" yields
        // --directory; the second group leaves out the separator.
        const std::regex option(R"((^|[ ,])(--[a-z][a-z-]*))");
        for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
            listed.insert((*it)[2]);
        // Without this, help that lists nothing would let the loop below pass unchecked.
        ASSERT_FALSE(listed.empty()) << command;
        // This goes one way only: words offered beyond those in the help do not fail.
        for (const std::string& o : listed) EXPECT_TRUE(offered.count(o)) << command << " " << o;
    }
}

TEST(ShellFiles, TheManualPageAndTheOtherShellsNameEveryCommand) {
    const auto man = Cli("generate man"), zsh = Cli("generate zsh"), fish = Cli("generate fish");
    for (const auto* r : {&man, &zsh, &fish}) ASSERT_EQ(r->status, 0) << r->err;
    // rfind from position 0 can match only at the very start, so the page must open with a roff
    // comment.
    EXPECT_EQ(man.out.rfind(".\\\"", 0), 0u);
    EXPECT_NE(man.out.find(".TH PLINDRA-CLI 1"), std::string::npos);
    for (const char* command : {"info", "render", "far list", "far create", "texture", "thumbnail", "uvmap"})
        EXPECT_NE(man.out.find(std::string(".SS \"") + command + "\""), std::string::npos) << command;
    EXPECT_EQ(man.out.find(".SS \"generate\""), std::string::npos) << "the hidden command stays out";
    EXPECT_NE(zsh.out.find("#compdef plindra-cli"), std::string::npos);
    EXPECT_NE(zsh.out.find("'texture:"), std::string::npos);
    EXPECT_NE(fish.out.find("-a thumbnail"), std::string::npos);
    // Fish offers far's subcommands only until one is typed; the string fixes their order as well.
    EXPECT_NE(fish.out.find("__fish_seen_subcommand_from far; and not __fish_seen_subcommand_from create add list extract"),
              std::string::npos);
    const auto bad = Cli("generate tcsh");
    EXPECT_EQ(bad.status, 2);
}

}  // namespace
