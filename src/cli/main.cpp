// plindra-cli: batch work and scripted checks on skin files, without windows.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "cli/Commands.h"
#include "cli/Report.h"
#include "skeleton/StandardSkeletons.h"

#ifndef PLINDRA_VERSION
#error "the build names the version"
#endif

namespace cli {

namespace {

// The command being parsed when the arguments went wrong, or null.
const CLI::App* CommandInUse(const CLI::App& app) {
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->parsed()) return sub;
    return nullptr;
}

std::string CommandNames(const CLI::App& app) {
    std::string names;
    for (const CLI::App* sub : app.get_subcommands({})) names += (names.empty() ? "" : ", ") + sub->get_name();
    return names;
}

// A mistake in the arguments as one line that names it and where to read more, status 2.
int ArgumentError(const CLI::App& app, const CLI::ParseError& e, int argc, char** argv) {
    const CLI::App* command = CommandInUse(app);
    std::string what = e.what();
    if (!command) {
        if (argc < 2)
            what = "no command given; the commands are " + CommandNames(app);
        else
            what = "'" + std::string(argv[1]) + "' is not a command; the commands are " + CommandNames(app);
    }
    const std::string help = command ? std::string(kProgramName) + " " + command->get_name() + " --help"
                                     : std::string(kProgramName) + " --help";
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
