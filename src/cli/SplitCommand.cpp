// plindra-cli split FILE.skn --bone NAME|all -o OUT.skn [--no-cmx]: the faces of one bone, or of every
// bone as "All" splits them, cut on their longest edges; the result saved as the program saves a skin.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Batch.h"
#include "cli/Commands.h"
#include "cli/OutputFiles.h"
#include "cli/Report.h"
#include "skin/FaceSplit.h"
#include "skin/SknWriter.h"

namespace cli {
namespace {

struct SplitOptions {
    std::string path;
    std::string bone;
    std::string output;
    bool noCmx = false;
};

std::string BoneList(const skin::SkinRecord& r) {
    std::string list;
    for (std::uint32_t k = 0; k < r.boneCount; ++k) list += (k ? ", " : "") + r.bones[k].name;
    return list;
}

void Split(const SplitOptions& o) {
    const bool toStandardOutput = IsStandardOutput(o.output);
    // Standard output takes the input's kind, as a folder does.
    const skin::SkinFileFormat format =
        skin::SkinFileFormatOf(toStandardOutput ? o.path : o.output).value_or(skin::SkinFileFormat::Text);
    // The skin may be split in place; its character file's name is no input's.
    if (!toStandardOutput) {
        const std::vector<std::string> outputs = SkinSaveOutputs(o.output, format, !o.noCmx);
        RefuseOutputOverInput("--output", outputs[0], {{o.path, true}});
        if (outputs.size() > 1) RefuseOutputOverInput("--output", outputs[1], {{o.path}});
    }
    auto record = ReadSkinOrFail(o.path);
    skin::SkinRecord& r = *record;
    if (o.bone == "all") {
        r.selection = r.boneCount;
    } else {
        // The first binding of that name, as the bone selector lists them.
        std::uint32_t k = 0;
        while (k < r.boneCount && r.bones[k].name != o.bone) ++k;
        if (k == r.boneCount) Fail(o.path, "no bone is named \"" + o.bone + "\"; the bones are " + BoneList(r));
        r.selection = k;
    }
    const std::uint32_t vertices = r.vertexCount, faces = r.faceCount;
    const skin::SplitOutcome split = skin::SplitChosenFaces(r);
    switch (split.status) {
    case skin::SplitStatus::Done: break;
    case skin::SplitStatus::TooManyVertices:
        Fail(o.path, "has " + std::to_string(vertices) + " vertices; only skins of fewer than " +
                         std::to_string(skin::kSplitVertexLimit) + " are split");
    case skin::SplitStatus::NothingChosen:  // not reachable: a bone or "All" is always chosen
    case skin::SplitStatus::Cancelled:      // not reachable: nothing watches the work
    case skin::SplitStatus::Refused: Fail(o.path, split.refusal);
    }
    const auto summary = [&](std::FILE* to, const std::string& written) {
        std::fprintf(to, "%s: %lu vertices (%lu new), %lu faces (%lu new)\n", written.c_str(),
                     static_cast<unsigned long>(r.vertexCount), static_cast<unsigned long>(r.vertexCount - vertices),
                     static_cast<unsigned long>(r.faceCount), static_cast<unsigned long>(r.faceCount - faces));
    };
    if (toStandardOutput) {
        WriteSkinToStandardOutput(r, format);
        // Standard output holds the skin: the summary is a notice beside it.
        if (!Quiet()) summary(stderr, "standard output");
        return;
    }
    const skin::SkinSaveOutcome saved =
        skin::SaveSkin(r, o.output, !o.noCmx, format);
    if (!saved) Fail(saved.path.empty() ? o.output : saved.path, saved.error);
    summary(stdout, saved.path);
    // The skin is saved whatever became of its character file.
    if (!saved.cmxError.empty()) Fail(saved.cmxPath, saved.cmxError);
}

}  // namespace

void AddSplitCommand(CLI::App& app) {
    auto options = std::make_shared<SplitOptions>();
    auto per = std::make_shared<PerInput>();
    CLI::App* sub = app.add_subcommand(
        "split", "Cut the triangles of a bone (or of every bone, \"all\") on their longest edges and save the skin");
    AddPerInputOptions(sub, *per, "FILE.skn", "The skin file");
    sub->add_option("--bone", options->bone, "The bone (its first binding of that name), or \"all\" as the bone "
                                             "selector's \"All\": bone after bone until the skin has 2000 vertices")
        ->required();
    sub->add_option("-o,--output", options->output, "The skin to write: OUT.skn, or OUT.bmf for a binary mesh (.skn added without an extension), a folder DIR/ or - for standard output (with --no-cmx; each of the input's kind)")
        ->required();
    sub->add_flag("--no-cmx", options->noCmx, "Write no character file (.cmx) beside it");
    sub->callback([options, per] {
        if (!options->noCmx)
            RefuseStandardOutput("--output", options->output, "add --no-cmx, as the character file has no place there");
        RunPerInput(*per, options->output, "splitting",
                    [](const std::string& input) {
                        return std::string(skin::SkinFileFormatOf(input) == skin::SkinFileFormat::Binary ? ".bmf" : ".skn");
                    },
                    [options](const std::string& input, const std::string& output) {
                        SplitOptions one = *options;
                        one.path = input;
                        one.output = output;
                        Split(one);
                    });
    });
}

}  // namespace cli
