// plindra-cli: batch work and scripted checks on skin files, without windows.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "cli/CommandNames.h"
#include "cli/Commands.h"
#include "cli/Report.h"
#include "skeleton/StandardSkeletons.h"

#ifndef PLINDRA_VERSION
#error "the build names the version"
#endif

namespace cli {

namespace {

// The innermost command being parsed when the arguments went wrong, or null.
const CLI::App* CommandInUse(const CLI::App& app) {
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->parsed()) {
            const CLI::App* inner = CommandInUse(*sub);
            return inner ? inner : sub;
        }
    return nullptr;
}

// The command's words as typed: "far list".
std::string CommandPath(const CLI::App& app, const CLI::App* command) {
    std::string path;
    for (const CLI::App* at = command; at && at != &app; at = at->get_parent())
        path = at->get_name() + (path.empty() ? "" : " " + path);
    return path;
}

// The first word after the command's own name that is not an option: what was meant as its subcommand.
std::string WordAfter(const CLI::App& app, const CLI::App* command, int argc, char** argv) {
    const CLI::App* at = &app;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        if (at == (command ? command : &app)) return argv[i];
        for (const CLI::App* sub : at->get_subcommands({}))
            if (sub->get_name() == argv[i]) {
                at = sub;
                break;
            }
    }
    return {};
}

std::string CommandList(const CLI::App& parent) {
    std::string list;
    for (const std::string& n : SubcommandNames(parent)) list += (list.empty() ? "" : ", ") + n;
    return list;
}

// A mistake in the arguments as one line that names it and where to read more, status 2.
int ArgumentError(const CLI::App& app, const CLI::ParseError& e, int argc, char** argv) {
    const CLI::App* command = CommandInUse(app);
    std::string what = e.what();
    // A command of subcommands that got none: the word given was not one of them.
    const CLI::App* parent = command ? command : &app;
    if (parent->get_require_subcommand_min() > 0 && parent->get_subcommands().empty()) {
        const std::string typed = WordAfter(app, command, argc, argv);
        const std::string thing = command ? CommandPath(app, command) + " command" : "command";
        if (typed.empty() && what.find("subcommand") == std::string::npos) {
            // Another mistake (an unknown option): CLI11's words name it.
        } else if (typed.empty() && argc > 1 && !command) {
            what = "'" + std::string(argv[1]) + "' is not a command; the commands are " + CommandList(app);
        } else if (typed.empty())
            what = "no " + thing + " given; the " + thing + "s are " + CommandList(*parent);
        else
            what = NotACommand(typed, thing, *parent);
    }
    const std::string help = std::string(kProgramName) + " " + (command ? CommandPath(app, command) + " " : "") + "--help";
    std::fprintf(stderr, "%s: %s; see %s\n", kProgramName, what.c_str(), help.c_str());
    return 2;
}

}  // namespace
}  // namespace cli

int main(int argc, char** argv) {
    cli::ReportErrorBoxes();
    skel::buildSkeletons();

    CLI::App app{"Reads and checks skin files (*.skn) of the standard adult and child skeletons.", cli::kProgramName};
    app.require_subcommand(1);
    // Taken before the command or among its own options.
    app.fallthrough();
    app.add_flag_callback("-q,--quiet", [] { cli::SetQuiet(true); }, "Leave out notices and progress bars (failures are still reported)");
    app.set_version_flag("--version", std::string(cli::kProgramName) + " " + PLINDRA_VERSION);
    cli::AddInfoCommand(app);
    cli::AddVerticesCommand(app);
    cli::AddRenderCommand(app);
    cli::AddCheckCommand(app);
    cli::AddWarpInfoCommand(app);
    cli::AddApplyCommand(app);
    cli::AddSplitCommand(app);
    cli::AddConvertCommand(app);
    cli::AddFarCommand(app);
    cli::AddUvMapCommand(app);
    cli::AddExportCommand(app);
    cli::AddImportCommand(app);
    cli::AddTextureCommand(app);
    cli::AddThumbnailCommand(app);
    cli::AddHelpCommand(app);
    cli::AddGenerateCommand(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code();
    } catch (const CLI::Success& e) {
        return app.exit(e);  // help and version
    } catch (const CLI::ParseError& e) {
        return cli::ArgumentError(app, e, argc, argv);
    }
    // A script reading the output must not take a cut-off listing for a whole one.
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
        cli::Report("standard output", "Cannot write the output", std::strerror(errno));
        return 1;
    }
    return 0;
}
