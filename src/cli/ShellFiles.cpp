// plindra-cli generate bash|zsh|fish|man|man-plindra: shell completions and manual pages written from the
// parser's own tables (the commands, their options and help texts), so they cannot drift from it. The
// build runs it and installs what it writes; the command is hidden from the help.
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/CommandNames.h"
#include "cli/Commands.h"
#include "cli/Report.h"

#ifndef PLINDRA_VERSION
#error "the build names the version"
#endif

namespace cli {
namespace {

// One command of the flattened tree, its path being the words typed after the program's name. The
// pointer is borrowed from the parser's tree and must not outlive it.
struct Command {
    std::string path;  // "far list"
    const CLI::App* app;
};

// Every visible command, depth first, the top level first of all (path empty).
void Collect(const CLI::App* app, const std::string& path, std::vector<Command>& out) {
    // The command goes in before its children, so all.front() is the top level, which Man reads
    // for its NAME line.
    out.push_back({path, app});
    // The empty filter asks CLI11 for every subcommand; with no argument it would return only
    // those met in parsing. An empty group marks a hidden command, and skipping it skips its whole
    // subtree.
    for (const CLI::App* sub : app->get_subcommands({}))
        if (!sub->get_group().empty()) Collect(sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), out);
}

std::vector<std::string> OptionWords(const CLI::App* app) {
    std::vector<std::string> words;
    for (const CLI::Option* o : app->get_options({})) {
        // An option with a positional name is left out, since the user types a value there and no
        // fixed word.
        if (o->get_positional()) continue;
        for (const std::string& l : o->get_lnames()) words.push_back("--" + l);
        for (const std::string& s : o->get_snames()) words.push_back("-" + s);
    }
    return words;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// Text inside single quotes for the shells.
std::string Single(const std::string& text) {
    std::string out;
    // Bash and zsh have no escapes inside single quotes, so a quote closes the string, adds an
    // escaped quote and opens it again: it's becomes it'\''s. The caller writes the outer quotes.
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
}

// A line of text for roff: backslashes doubled, a leading dot or quote escaped.
std::string Roff(const std::string& text) {
    std::string out;
    // Roff may typeset a plain hyphen as a typographic one; \- stays a minus that can be copied:
    // --size becomes \-\-size.
    for (const char c : text) out += c == '\\' ? std::string("\\\\") : c == '-' ? std::string("\\-") : std::string(1, c);
    // At the start of a line either character would make roff read the text as a request. The \&
    // prints nothing but moves it off the first column.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

void Bash(const std::vector<Command>& all) {
    // The script's loop rebuilds the command path from the words before the cursor. A word that
    // extends no known path changes nothing: with a command far list, the words far, -q, list,
    // a.far give far, then far list, and stay there.
    std::cout << "# bash completion for plindra-cli, written by plindra-cli generate bash\n"
                 "_plindra_cli() {\n"
                 "  local cur=${COMP_WORDS[COMP_CWORD]} path=\"\" i w words\n"
                 "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
                 "    w=${COMP_WORDS[i]}\n"
                 "    case \"$w\" in -*) continue ;; esac\n"
                 "    case \"${path:+$path }$w\" in\n";
    // The top level needs no arm here, as the script starts with an empty path. Quoting the
    // pattern makes the shell match it literally, its space included.
    for (const Command& c : all)
        if (!c.path.empty()) std::cout << "      '" << Single(c.path) << "') path=\"${path:+$path }$w\" ;;\n";
    std::cout << "    esac\n"
                 "  done\n"
                 "  case \"$path\" in\n";
    for (const Command& c : all) {
        std::vector<std::string> words = OptionWords(c.app);
        for (const std::string& n : SubcommandNames(*c.app)) words.push_back(n);
        std::cout << "    '" << Single(c.path) << "') words='" << Single(Joined(words)) << "' ;;\n";
    }
    // If no word fits and the current one does not begin with a dash, file names are offered
    // instead.
    std::cout << "  esac\n"
                 "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
                 "  [[ ${#COMPREPLY[@]} -eq 0 && $cur != -* ]] && COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                 "}\n"
                 "complete -o filenames -F _plindra_cli plindra-cli\n";
}

void Zsh(const std::vector<Command>& all) {
    // In zsh, words counts from 1 and holds the program's name first, so the loop starts at 2; it
    // stops short of CURRENT, the word being completed.
    std::cout << "#compdef plindra-cli\n# zsh completion for plindra-cli, written by plindra-cli generate zsh\n"
                 "_plindra_cli() {\n"
                 "  local path=\"\" w i\n"
                 "  for ((i = 2; i < CURRENT; i++)); do\n"
                 "    w=${words[i]}\n"
                 "    [[ $w == -* ]] && continue\n"
                 "    case \"${path:+$path }$w\" in\n";
    for (const Command& c : all)
        if (!c.path.empty()) std::cout << "      '" << Single(c.path) << "') path=\"${path:+$path }$w\" ;;\n";
    std::cout << "    esac\n"
                 "  done\n"
                 "  local -a subs opts\n"
                 "  case \"$path\" in\n";
    for (const Command& c : all) {
        std::cout << "    '" << Single(c.path) << "')\n      subs=(";
        for (const CLI::App* sub : c.app->get_subcommands({}))
            if (!sub->get_group().empty())
                std::cout << " '" << Single(sub->get_name() + ":" + sub->get_description()) << "'";
        std::cout << " )\n      opts=(";
        for (const CLI::Option* o : c.app->get_options({})) {
            if (o->get_positional()) continue;
            std::string description = o->get_description();
            // _arguments reads the text between square brackets as the description, so brackets
            // within it become round ones: [x] turns into (x). Only this copy changes.
            for (char& ch : description)
                if (ch == '[' || ch == ']') ch = ch == '[' ? '(' : ')';
            for (const std::string& l : o->get_lnames()) std::cout << " '" << Single("--" + l + "[" + description + "]") << "'";
            for (const std::string& s : o->get_snames()) std::cout << " '" << Single("-" + s + "[" + description + "]") << "'";
        }
        std::cout << " ) ;;\n";
    }
    std::cout << "  esac\n"
                 "  if (( ${#subs} )) && [[ ${words[CURRENT]} != -* ]]; then _describe command subs; else _arguments $opts '*:file:_files'; fi\n"
                 "}\n"
                 "_plindra_cli \"$@\"\n";
}

void Fish(const std::vector<Command>& all) {
    // -f turns file names off for the whole program; the rules written with -F below allow them
    // again where their condition holds.
    std::cout << "# fish completion for plindra-cli, written by plindra-cli generate fish\n"
                 "complete -c plindra-cli -f\n";
    for (const Command& c : all) {
        // The condition: the command's words seen, none of its subcommands yet.
        std::string seen;
        if (c.path.empty()) {
            seen = "__fish_use_subcommand";
        } else {
            seen = "__fish_seen_subcommand_from " + c.app->get_name();
            const std::vector<std::string> subs = SubcommandNames(*c.app);
            // With a command far whose only child is list, the condition reads
            // __fish_seen_subcommand_from far; and not __fish_seen_subcommand_from list, so far's
            // words are no longer offered once list is typed.
            if (!subs.empty()) seen += "; and not __fish_seen_subcommand_from " + Joined(subs);
        }
        for (const CLI::App* sub : c.app->get_subcommands({}))
            if (!sub->get_group().empty())
                std::cout << "complete -c plindra-cli -n '" << Single(seen) << "' -a " << sub->get_name() << " -d '"
                          << Single(sub->get_description()) << "'\n";
        for (const CLI::Option* o : c.app->get_options({})) {
            if (o->get_positional()) continue;
            std::cout << "complete -c plindra-cli -n '" << Single(seen) << "'";
            for (const std::string& l : o->get_lnames()) std::cout << " -l " << l;
            for (const std::string& s : o->get_snames()) std::cout << " -s " << s;
            if (o->get_type_size() > 0) std::cout << " -r -F";
            std::cout << " -d '" << Single(o->get_description()) << "'\n";
        }
        // Only a command with no subcommands gets file names back; elsewhere the next word is
        // expected to be a command.
        if (!c.path.empty() && SubcommandNames(*c.app).empty())
            std::cout << "complete -c plindra-cli -n '" << Single(seen) << "' -F\n";
    }
}

void Man(const std::vector<Command>& all) {
    // PLINDRA_VERSION is joined to its neighbours by literal concatenation, so the build must
    // define it as a quoted string.
    std::cout << ".\\\" Written by plindra-cli generate man from the tool's own option tables.\n"
                 ".TH PLINDRA-CLI 1 \"\" \"plindra " PLINDRA_VERSION "\" \"User Commands\"\n"
                 ".SH NAME\nplindra\\-cli \\- " << Roff(all.front().app->get_description()) << "\n"
                 ".SH SYNOPSIS\n.B plindra\\-cli\n[\\fB\\-q\\fR] \\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIFILE\\fR...]\n"
                 ".SH DESCRIPTION\nEach command below has its own options; \\fBplindra\\-cli help\\fR \\fICOMMAND\\fR "
                 "prints them as \\fICOMMAND\\fR \\fB\\-\\-help\\fR does.\n"
                 ".SH COMMANDS\n";
    for (const Command& c : all) {
        // Only commands without subcommands get a section: far is skipped, and far list appears
        // under its full path.
        if (c.path.empty() || !SubcommandNames(*c.app).empty()) continue;
        std::cout << ".SS \"" << Roff(c.path) << "\"\n" << Roff(c.app->get_description()) << "\n";
        for (const CLI::Option* o : c.app->get_options({})) {
            std::string names;
            if (o->get_positional()) {
                names = "\\fI" + Roff(o->get_name()) + "\\fR";
            } else {
                for (const std::string& s : o->get_snames()) names += (names.empty() ? "" : ", ") + std::string("\\fB\\-") + s + "\\fR";
                for (const std::string& l : o->get_lnames()) names += (names.empty() ? "" : ", ") + std::string("\\fB\\-\\-") + Roff(l) + "\\fR";
            }
            // .TP takes the next line as the tag and what follows as the indented text, so the
            // names must stay on a single line.
            std::cout << ".TP\n" << names << "\n" << Roff(o->get_description()) << "\n";
        }
    }
    std::cout << ".SH EXIT STATUS\n0 when the command did what it was asked, 1 when it failed (a file refused or not "
                 "written, an error found by check), 2 for arguments it does not take.\n"
                 ".SH SEE ALSO\n.BR plindra (1)\n";
}

// The windowed program takes files only; its page says what it opens.
void ManPlindra() {
    std::cout << ".\\\" Written by plindra-cli generate man-plindra.\n"
                 ".TH PLINDRA 1 \"\" \"plindra " PLINDRA_VERSION "\" \"User Commands\"\n"
                 ".SH NAME\nplindra \\- view and reshape the character skins of the game The Sims\n"
                 ".SH SYNOPSIS\n.B plindra\n[\\fIFILE\\fR...]\n"
                 ".SH DESCRIPTION\nOpens each skin (\\fI*.skn\\fR) and binary mesh (\\fI*.bmf\\fR) given, with the bitmap "
                 "named like it or the \\fI.bmp\\fR that follows it; a warp file (\\fI*.wrp\\fR) is put on the skin "
                 "opened before it and any other bitmap becomes that skin's texture. The skins are placed on the "
                 "standard adult or child skeleton and warped bone by bone from the menus, keys and mouse.\n"
                 ".SH SEE ALSO\n.BR plindra\\-cli (1)\n";
}

}  // namespace

void AddGenerateCommand(CLI::App& app) {
    // The parser writes into this string after the function has returned, so it lives on the heap
    // and the callback's copy of the pointer keeps it alive.
    auto kind = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand("generate", "Write a shell completion or a manual page");
    sub->group("");  // hidden: the build's, not the user's
    sub->add_option("KIND", *kind, "bash, zsh, fish, man or man-plindra")
        ->required()
        ->check(CLI::IsMember({"bash", "zsh", "fish", "man", "man-plindra"}));
    // The tree is walked when the command runs, so commands registered after this one are included
    // too.
    sub->callback([&app, kind] {
        std::vector<Command> all;
        Collect(&app, "", all);
        if (*kind == "bash") Bash(all);
        if (*kind == "zsh") Zsh(all);
        if (*kind == "fish") Fish(all);
        if (*kind == "man") Man(all);
        if (*kind == "man-plindra") ManPlindra();
    });
}

}  // namespace cli
