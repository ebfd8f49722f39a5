#pragma once
// Runs the built plindra-cli with arguments through the shell and collects what it did.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cli_test {

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A word for the shell: in single quotes, a quote inside closed, escaped and reopened. Built by appending,
// since GCC 12's -Wrestrict misreads "'" + string at -O3.
inline std::string ShellQuoted(const std::string& text) {
    std::string quoted(1, '\'');
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    quoted += '\'';
    return quoted;
}
inline std::string ShellQuoted(const std::filesystem::path& path) { return ShellQuoted(path.string()); }

// args as the shell reads them; standard output and error go to files of their own.
inline Outcome Cli(const std::string& args) {
    // Tests may run side by side: every run gets files of its own.
    static int serial = 0;
    const std::string stem = testing::TempDir() + "/cli-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    const std::string out = stem + ".out", err = stem + ".err";
    const std::string command = std::string("'") + PLINDRA_CLI + "' " + args + " >'" + out + "' 2>'" + err + "'";
    Outcome r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

// A fixture of tests/data quoted for the shell, and as a plain path.
inline std::string Data(const char* name) { return std::string("'") + PLINDRA_TEST_DATA_DIR + "/" + name + "'"; }
inline std::string DataPath(const char* name) { return std::string(PLINDRA_TEST_DATA_DIR) + "/" + name; }

}  // namespace cli_test
