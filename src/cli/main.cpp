// plindra-cli: batch work and scripted checks on skin files, without windows.
#include <cstdio>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/Commands.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/SknReader.h"
#include "ui/ErrorBox.h"

namespace cli {

std::unique_ptr<skin::SkinRecord> ReadSkinOrFail(const std::string& path) {
    auto record = skin::ParseSkin(path);
    if (!record) throw CLI::RuntimeError(1);
    return record;
}

}  // namespace cli

int main(int argc, char** argv) {
    // Error boxes become lines on stderr: the text without its "\r\n".
    ui::SetErrorPresenter([](const std::string&, const std::string& text) {
        std::string line = text;
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
        if (line.empty() || line.back() != '\n') line += '\n';
        std::fputs(line.c_str(), stderr);
    });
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
