#pragma once
// The names of commands and subcommands as a user types them: the nearest to a mistyped one, and the help
// command that prints a command's --help ("help render", "help far list").
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

// The name among names closest to typed, when it is close enough to be what was meant (two edits, or
// fewer for short names, or typed is the start of it); empty otherwise.
[[nodiscard]] std::string NearestName(const std::string& typed, const std::vector<std::string>& names);

// The visible subcommands' names of app, in the order they were added.
[[nodiscard]] std::vector<std::string> SubcommandNames(const CLI::App& app);

// "'typed' is not a THING (did you mean 'x'?); the THINGs are a, b, c", the suggestion left out when
// there is none.
[[nodiscard]] std::string NotACommand(const std::string& typed, const std::string& thing, const CLI::App& parent);

void AddHelpCommand(CLI::App& app);

}  // namespace cli
