#pragma once
// The command line's own answers: --help and --version are printed before any window or display is
// asked for, so both work on a machine without one.
#include <optional>
#include <span>
#include <string>

namespace app {

// The text to print and exit with for --help (-h) or --version among the arguments (without the
// program's name), else nothing: the program then starts with the arguments as its files.
[[nodiscard]] std::optional<std::string> CommandLineAnswer(std::span<const char* const> args);

}  // namespace app
