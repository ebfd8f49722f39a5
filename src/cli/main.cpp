// plindra-cli: batch work and scripted checks on skin files, without windows.
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "cli/Commands.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/SknReader.h"
#include "ui/ErrorBox.h"

namespace cli {
namespace {

// A message as one line on stderr: without the error box's "\r\n", ending in one line feed.
void PrintErrorLine(std::string line) {
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
    if (line.empty() || line.back() != '\n') line += '\n';
    std::fputs(line.c_str(), stderr);
}

}  // namespace

std::unique_ptr<skin::SkinRecord> ReadSkinOrFail(const std::string& path) {
    skin::ParsedSkin parsed = skin::TryParseSkin(path);
    if (!parsed.record) {
        PrintErrorLine(parsed.refusal);
        throw CLI::RuntimeError(1);
    }
    return std::move(parsed.record);
}

}  // namespace cli

int main(int argc, char** argv) {
    // Error boxes become lines on stderr.
    ui::SetErrorPresenter([](const std::string&, const std::string& text) { cli::PrintErrorLine(text); });
    skel::buildSkeletons();

    CLI::App app{"Reads and checks skin files (*.skn) of the standard adult and child skeletons.", "plindra-cli"};
    app.require_subcommand(1);
    app.failure_message(CLI::FailureMessage::help);
    cli::AddInfoCommand(app);
    cli::AddVerticesCommand(app);
    cli::AddRenderCommand(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_name() == "RuntimeError") return e.get_exit_code();
        // Help and version exit 0; any mistake in the arguments prints the usage and exits 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // A script reading the output must not take a cut-off listing for a whole one.
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
        std::fputs("plindra-cli: could not write the output\n", stderr);
        return 1;
    }
    return 0;
}
