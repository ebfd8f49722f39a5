// plindra-cli convert IN -o OUT: a skin between a text skin (.skn) and a binary mesh (.bmf), or a character
// file between text (.cmx) and binary (.cmx.bcf), the kind chosen by the output's extension, written
// through the program's own writers and atomic save.
#include <memory>
#include <string>

#include "character/Tones.h"
#include "cli/Batch.h"
#include "cli/CharacterInput.h"
#include "cli/Commands.h"
#include "cli/OutputFiles.h"
#include "cli/Report.h"
#include "skin/SknWriter.h"

namespace cli {
namespace {

struct ConvertOptions {
    std::string input, output;
};


// A character file goes to the form kind (its output's name, or --format's) asks for; a text file kept in text
// keeps its spelling.
void ConvertCharacter(const ConvertOptions& o, const std::string& kind) {
    const character::CharacterForm form =
        character::EndsWithIgnoringCase(kind, ".bcf") ? character::CharacterForm::Binary : character::CharacterForm::Text;
    const character::ParsedCharacter parsed = ReadCharacterOrFail(o.input);
    const bool keepSpelling = parsed.form == character::CharacterForm::Text && form == character::CharacterForm::Text;
    const character::TextSpelling* spelling = keepSpelling ? &parsed.spelling : nullptr;
    if (IsStandardOutput(o.output)) {
        if (const std::string problem = character::WriteProblem(*parsed.character, form); !problem.empty())
            Fail("standard output", "Cannot write the character file", problem);
        WriteOutputOrFail(o.output,
                          form == character::CharacterForm::Text ? character::CharacterText(*parsed.character, spelling)
                                                                 : character::CharacterBinary(*parsed.character),
                          "the character file");
        return;
    }
    const skin::SaveOutcome saved = character::SaveCharacterFile(o.output, *parsed.character, form, spelling);
    if (!saved) Fail(o.output, saved.error);
}

}  // namespace

void AddConvertCommand(CLI::App& app) {
    auto options = std::make_shared<ConvertOptions>();
    auto per = std::make_shared<PerInput>();
    auto format = std::make_shared<std::string>();  // for a folder output
    CLI::App* sub = app.add_subcommand(
        "convert", "Write a skin as a text skin (.skn) or a binary mesh (.bmf), or a character file as text (.cmx) "
                   "or binary (.cmx.bcf), by the output's extension");
    AddPerInputOptions(sub, *per, "IN",
                       "The skin: a text skin or a binary mesh, told apart by content; or a character file (*.cmx, "
                       "*.cmx.bcf); or ARCHIVE.far:ENTRY");
    sub->add_option("-o,--output", options->output,
                    "OUT.skn or OUT.bmf (a skin), OUT.cmx or OUT.cmx.bcf (a character file), or a folder DIR/ or - "
                    "(standard output) with --format; the skin takes its base name as its own, as a save in the "
                    "program does (on standard output it keeps its name)")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& path) -> std::string {
                return skin::SkinFileFormatOf(path) || IsCharacterPath(path) || IsFolderOutput(path) ||
                               IsStandardOutput(path)
                           ? std::string()
                           : "the output must end in .skn, .bmf, .cmx or .cmx.bcf: " + path;
            },
            "OUT.skn|OUT.bmf|OUT.cmx|OUT.cmx.bcf|-|DIR/"));
    sub->add_option("--format", *format, "The kind written into a folder or to standard output (-): skn, bmf, cmx or cmx.bcf")
        ->check(CLI::IsMember({"skn", "bmf", "cmx", "cmx.bcf"}));
    sub->callback([options, per, format] {
        if ((IsFolderOutput(options->output) || IsStandardOutput(options->output)) && format->empty())
            throw CLI::ValidationError("--format", std::string(IsStandardOutput(options->output) ? "standard output" : "a folder output") +
                                                       " needs the kind to write: --format skn, bmf, cmx or cmx.bcf");
        RunPerInput(*per, options->output, "converting", [format](const std::string&) { return "." + *format; },
                    [format](const std::string& input, const std::string& output) {
                        // The kind goes by the output's name; standard output has none but --format's.
                        const std::string kind = IsStandardOutput(output) ? "-." + *format : output;
                        // Converting a file to itself rewrites it in place; an archive's entry never writes over
                        // its archive.
                        if (!IsStandardOutput(output)) RefuseOutputOverInput("--output", output, {{input, true}});
                        if (IsCharacterPath(input) != IsCharacterPath(kind))
                            Fail(output, IsCharacterPath(input) ? "A character file converts to a character file (.cmx, .cmx.bcf)"
                                                                : "A skin converts to a skin (.skn, .bmf)");
                        if (IsCharacterPath(input)) {
                            ConvertCharacter({input, output}, kind);
                            return;
                        }
                        auto record = ReadSkinOrFail(input);
                        const skin::SkinFileFormat skinFormat = *skin::SkinFileFormatOf(kind);
                        if (IsStandardOutput(output)) {
                            WriteSkinToStandardOutput(*record, skinFormat);
                            return;
                        }
                        const skin::SkinSaveOutcome saved = skin::SaveSkin(*record, output, false, skinFormat);
                        if (!saved) Fail(output, saved.error);
                    });
    });
}

}  // namespace cli
