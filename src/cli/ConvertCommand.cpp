// plindra-cli convert IN -o OUT: a skin between a text skin (.skn) and a binary mesh (.bmf), the kind chosen
// by the output's extension, written through the program's own writers and atomic save.
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/OutputFiles.h"
#include "cli/Report.h"
#include "skin/SknWriter.h"

namespace cli {
namespace {

struct ConvertOptions {
    std::string input, output;
};

}  // namespace

void AddConvertCommand(CLI::App& app) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* sub = app.add_subcommand(
        "convert", "Write a skin as a text skin (.skn) or a binary mesh (.bmf), by the output's extension");
    sub->add_option("IN", options->input, "The skin: a text skin or a binary mesh, told apart by content, or ARCHIVE.far:ENTRY")->required();
    sub->add_option("-o,--output", options->output,
                    "OUT.skn or OUT.bmf; the skin takes its base name as its own, as a save in the program does")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& path) -> std::string {
                return skin::SkinFileFormatOf(path) ? std::string() : "the output must end in .skn or .bmf: " + path;
            },
            "OUT.skn|OUT.bmf"));
    sub->callback([options] {
        // Converting a file to itself rewrites it in place; an archive's entry never writes over its archive.
        RefuseOutputOverInput("--output", options->output, {{options->input, true}});
        auto record = ReadSkinOrFail(options->input);
        const skin::SkinSaveOutcome saved =
            skin::SaveSkin(*record, options->output, false, *skin::SkinFileFormatOf(options->output));
        if (!saved) Fail(options->output, saved.error);
    });
}

}  // namespace cli
