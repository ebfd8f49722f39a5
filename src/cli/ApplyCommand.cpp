// plindra-cli apply FILE.skn --warp W.wrp -o OUT.skn [--no-cmx]: a warp file put on a skin, saved as a new
// skin file (and its character file beside it), for batch work over many skins.
#include <memory>
#include <string>

#include "cli/Batch.h"
#include "cli/Commands.h"
#include "cli/OutputFiles.h"
#include "cli/Report.h"
#include "skin/SknWriter.h"

namespace cli {
namespace {

struct ApplyOptions {
    std::string skin;
    std::string warp;
    std::string out;
    bool noCmx = false;
};

void Apply(const ApplyOptions& o) {
    if (IsStandardOutput(o.out)) {
        auto record = ReadSkinOrFail(o.skin);
        ApplyWarpFileOrFail(*record, o.warp);
        WriteSkinToStandardOutput(*record, skin::SkinFileFormat::Text);
        return;
    }
    // The skin may be warped in place; the warp file and the inputs under the character file's name stay.
    const std::vector<std::string> outputs = SkinSaveOutputs(o.out, skin::SkinFileFormat::Text, !o.noCmx);
    RefuseOutputOverInput("--output", outputs[0], {{o.skin, true}, {o.warp}});
    if (outputs.size() > 1) RefuseOutputOverInput("--output", outputs[1], {{o.skin}, {o.warp}});
    auto record = ReadSkinOrFail(o.skin);
    ApplyWarpFileOrFail(*record, o.warp);
    const skin::SkinSaveOutcome saved = skin::SaveSkin(*record, o.out, !o.noCmx);
    if (!saved) Fail(saved.path.empty() ? o.out : saved.path, "Can't save the skin file", saved.error);
    // The skin file stands; a character file that was not written still fails the run.
    if (!saved.cmxError.empty()) Fail(saved.cmxPath, "Can't save the character file", saved.cmxError);
}

}  // namespace

void AddApplyCommand(CLI::App& app) {
    auto options = std::make_shared<ApplyOptions>();
    auto per = std::make_shared<PerInput>();
    CLI::App* sub = app.add_subcommand("apply", "Apply a warp file to a skin and save the warped skin");
    AddPerInputOptions(sub, *per, "FILE.skn", "The skin file");
    sub->add_option("--warp", options->warp, "The warp file (*.wrp)")->required();
    sub->add_option("-o,--output", options->out,
                    "The skin file to write (.skn added when it has no extension), a folder to write it in, or - "
                    "for standard output (with --no-cmx)")
        ->required();
    sub->add_flag("--no-cmx", options->noCmx, "Do not write the character file (.cmx) beside it");
    sub->callback([options, per] {
        if (!options->noCmx)
            RefuseStandardOutput("--output", options->out, "add --no-cmx, as the character file has no place there");
        RunPerInput(*per, options->out, "applying", [](const std::string&) { return std::string(".skn"); },
                    [options](const std::string& input, const std::string& output) {
                        ApplyOptions one = *options;
                        one.skin = input;
                        one.out = output;
                        Apply(one);
                    });
    });
}

}  // namespace cli
