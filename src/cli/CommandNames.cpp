/*
 * Finds subcommands by the words a user types and words the reply when there is no match. The help
 * command walks down the tree of subcommands a word at a time; a word that leads nowhere goes to
 * NotACommand, which lists the names at that level and asks NearestName for a suggestion.
 * NearestName in turn ranks the names by edit distance.
 */
#include "cli/CommandNames.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "cli/Report.h"


namespace cli {
namespace {

// Counts the insertions, deletions and replacements that turn a into b, keeping one row of the
// table: after round i, row[j] is the distance from a's first i characters to b's first j. Swapped
// letters cost 2, as from "fra" to "far".
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old value must be saved before it is overwritten, as the next column needs it as
            // its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string NearestName(const std::string& typed, const std::vector<std::string>& names) {
    if (typed.empty()) return {};
    std::string best;
    // A third of the typed length, held between 1 and 2, is the number of edits allowed; the 1
    // added makes the strict comparison below accept that number itself. Five letters allow 1 edit
    // and six allow 2.
    std::size_t bestDistance = std::min<std::size_t>(2, std::max<std::size_t>(1, typed.size() / 3)) + 1;
    for (const std::string& name : names) {
        // A name that begins with typed counts as distance 0, however much is missing: "con" finds
        // "convert". On a tie the earlier name stays.
        const std::size_t d = name.rfind(typed, 0) == 0 ? 0 : EditDistance(typed, name);
        if (d < bestDistance) bestDistance = d, best = name;
    }
    return best;
}

std::vector<std::string> SubcommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    // The empty filter asks CLI11 for all subcommands; without an argument the call would give
    // only those parsed. A subcommand with an empty group is a hidden one.
    for (const CLI::App* sub : app.get_subcommands({}))
        if (!sub->get_group().empty()) names.push_back(sub->get_name());
    return names;
}

std::string NotACommand(const std::string& typed, const std::string& thing, const CLI::App& parent) {
    const std::vector<std::string> names = SubcommandNames(parent);
    std::string text = "'" + typed + "' is not a " + thing;
    if (const std::string near = NearestName(typed, names); !near.empty()) text += " (did you mean '" + near + "'?)";
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    return text + "; the " + thing + "s are " + list;
}

void AddHelpCommand(CLI::App& app) {
    auto words = std::make_shared<std::vector<std::string>>();
    CLI::App* sub = app.add_subcommand("help", "Print the help of a command (help render, help far list)");
    sub->add_option("COMMAND", *words, "The command, and its subcommand when it has them");
    sub->callback([&app, sub, words] {
        const CLI::App* at = &app;
        std::string path;
        // Each word is looked up below the one before: "far list" goes from the program to far,
        // then to list. With no words the loop is skipped and the program's own help is printed.
        for (const std::string& word : *words) {
            const CLI::App* next = nullptr;
            // The help command itself is passed over, so "help help" is refused as an unknown
            // command.
            for (const CLI::App* s : at->get_subcommands({}))
                if (s->get_name() == word && s != sub) next = s;
            if (!next)
                throw CLI::ValidationError(
                    "COMMAND", NotACommand(word, path.empty() ? "command" : path + " command", *at));
            path += (path.empty() ? "" : " ") + word;
            at = next;
        }
        // The formatter's own: App::help would show the help command's help, it being the one parsed.
        const std::string usage = std::string(kProgramName) + (path.empty() ? "" : " " + path);
        std::cout << at->get_formatter()->make_help(at, usage, CLI::AppFormatMode::Normal);
    });
}

}  // namespace cli
