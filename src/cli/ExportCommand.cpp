// plindra-cli export SKIN|CHAR -o OUT.glb|OUT.gltf: a skin, or every skin of a character's suit, on the
// standard skeleton as a glTF 2.0 asset.
#include <filesystem>
#include <optional>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveMember.h"
#include "character/CharacterIo.h"
#include "character/SkinTexture.h"
#include "cli/SkillInput.h"
#include "doc/SkillLibrary.h"
#include "character/Tones.h"
#include "cli/Commands.h"
#include "cli/OutputFiles.h"
#include "cli/Report.h"
#include "interop/CharacterGltf.h"
#include "interop/GltfExport.h"
#include "interop/GltfTexture.h"
#include "interop/SuitSkins.h"
#include "rm/SearchPath.h"
#include "skin/GameCheck.h"
#include "skin/InputFile.h"
#include "skin/SaveFile.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// Turns a skin or a character's suit into one glTF asset. The parser fills one shared set of
// options, and the callback settles the container and picks one of two paths by the input's name.
// A skin is read, set on a standard skeleton, warped if asked and paired with a texture; a
// character file is parsed and its suit's skins are loaded together. Both paths meet in Export,
// which binds the skills, builds the whole asset in memory and writes it last, so an earlier
// failure leaves no output behind.
struct ExportOptions {
    std::string input, output, texture, warp, suit, tone = "lgt";
    bool child = false;
    bool noTexture = false;
    std::vector<std::string> skills;
    bool allSkills = false;
    std::string anim;
};

// The bitmap at path (a file or ARCHIVE.far:ENTRY) as a picture; ends the command when it does not read.
QImage ReadTextureOrFail(const std::string& path) {
    std::vector<unsigned char> bytes;
    const rm::Result read = skin::ReadInputFile(path, rm::Texture::kMaxFileBytes, &bytes);
    if (rm::Failed(read)) Fail(path, "Cannot read the texture", OpenFailureReason(path));
    std::shared_ptr<rm::Texture> texture;
    if (rm::Failed(rm::Texture::FromBitmapBytes(bytes, path, &texture)))
        Fail(path, "Cannot read the texture", "not a bitmap that can be read whole");
    return interop::PictureOfTexture(*texture);
}

// --texture, else the texture that goes with the skin; none when it is found nowhere, which is said.
QImage ChooseTexture(const ExportOptions& o, const skin::SkinRecord& record) {
    // Tested first, so --no-texture wins even when --texture is given too.
    if (o.noTexture) return {};
    if (!o.texture.empty()) return ReadTextureOrFail(o.texture);
    const character::TextureSearch search =
        character::FindSkinTexture(o.input, record.textureName, rm::SearchPath::FolderNames());
    if (search.found) return ReadTextureOrFail(search.found.path);
    // A missing texture is only reported: the skin still goes out, with an empty picture.
    Report(o.input, character::MissingTextureText(o.input, search) + "; the material has no texture");
    return {};
}

// The names of every skill where --skill would look for one.
std::vector<std::string> AllSkillNames(const ExportOptions& o) {
    const std::vector<std::string> files = SkillFilesOrFail(o.anim, o.input);
    std::vector<std::string> passedOver;
    std::vector<std::string> names;
    for (const doc::SkillListing& s : doc::ListSkills(files, &passedOver)) names.push_back(s.name);
    // Said before the test for no names, so a run that ends for want of skills has already shown
    // what was passed over.
    for (const std::string& p : passedOver) Report("", "passed over: " + p);
    if (names.empty()) Fail(o.anim.empty() ? o.input : o.anim, "no skills found for --all-skills");
    return names;
}

// The skills asked for, bound to skeleton.
std::vector<FoundSkill> Skills(const ExportOptions& o, const skel::Skeleton& skeleton) {
    std::vector<FoundSkill> out;
    // One branch is a temporary and the other a member, so the conditional yields a list of its
    // own, which the range-for keeps alive to the end of the loop. The parser lets only one of
    // --skill and --all-skills through.
    for (const std::string& name : o.allSkills ? AllSkillNames(o) : o.skills)
        out.push_back(FindSkillOrFail(name, o.anim, o.input, skeleton));
    return out;
}

// Exports the skins with the skills asked for and writes the file, or ends the command with why not.
void Export(const ExportOptions& o, std::span<const interop::ExportSkin> skins, const skel::Skeleton& skeleton,
            interop::GltfContainer container) {
    // The skills are bound to the same skeleton the skins are exported on; the two must not
    // differ. A name that is not found ends the command here, before any glTF is built.
    const std::vector<FoundSkill> skills = Skills(o, skeleton);
    std::vector<const anim::SkillClip*> clips;
    // These pointers reach into skills, which is const and so cannot grow and move its elements.
    // It has to stay alive until ExportCharacterGltf returns.
    for (const FoundSkill& s : skills) clips.push_back(&s.clip);
    const interop::GltfFile file = interop::ExportCharacterGltf(skins, skeleton, o.child, container, clips);
    if (!file) Fail(o.input, "Cannot export", file.error);
    for (const std::string& note : file.notes) Report(o.input, note);
    // Standard output has no path to compare. For a named file this must come before the write,
    // which would otherwise replace a file the command was given to read.
    if (!IsStandardOutput(o.output)) RefuseOutputOverInput("--output", o.output, {{o.input}, {o.texture}, {o.warp}});
    WriteOutputOrFail(o.output, file.bytes, "the glTF file");
}

void ExportCharacter(const ExportOptions& o, interop::GltfContainer container) {
    const character::ParsedCharacter parsed = character::ReadCharacterFile(o.input);
    if (!parsed.character) Fail(o.input, "Cannot read the character file", parsed.refusal);
    // The dereference on the next line has no test of its own: it relies on ParseTone knowing each
    // value the --tone check lets through, which is lgt, med or drk in any case, with lgt as the
    // default.
    const std::optional<character::Tone> tone = character::ParseTone(o.tone);
    const interop::SuitSkins suit = interop::LoadSuitSkins(*parsed.character, o.input, o.suit, *tone, {});
    // Reported before the suit is tested, so the notes are seen even when the export is then
    // refused.
    for (const std::string& note : suit.notes) Report(o.input, note);
    if (!suit) Fail(o.input, "Cannot export the suit", suit.error);
    std::vector<interop::ExportSkin> skins;
    // records, textures and bones run in parallel: index k means the same skin in all three.
    for (std::size_t k = 0; k < suit.records.size(); ++k) {
        skin::SkinRecord& r = *suit.records[k];
        // The flag is true for the adult skeleton, hence the negation. It has to agree with the
        // skeleton handed to Export below.
        skin::UseStandardSkeleton(r, !o.child);
        // Only the record's address is stored, so suit must outlive skins; both last until this
        // function returns.
        skins.emplace_back(&r, o.noTexture ? QImage() : suit.textures[k], suit.suit, suit.bones[k]);
    }
    Export(o, skins, o.child ? skel::ChildSkeleton : skel::AdultSkeleton, container);
}

}  // namespace

void AddExportCommand(CLI::App& app) {
    // Parsing happens after this function has returned, and CLI11 writes through references to
    // these fields. The callback's copy of the pointer keeps them alive until then.
    auto options = std::make_shared<ExportOptions>();
    CLI::App* sub = app.add_subcommand("export", "Write a skin on its skeleton as glTF 2.0 (.glb or .gltf)");
    sub->add_option("SKIN|CHAR", options->input,
                    "The skin (a text skin or a binary mesh, or ARCHIVE.far:ENTRY), or a character file (.cmx, "
                    ".cmx.bcf) whose suit's skins go out together")
        ->required();
    sub->add_option("--suit", options->suit, "For a character file: the suit (default: its only one)");
    sub->add_option("--tone", options->tone, "For a character file: the skin tone of the textures (lgt, med, drk)")
        ->check(CLI::IsMember({"lgt", "med", "drk"}, CLI::ignore_case));
    sub->add_option("-o,--output", options->output, "OUT.glb (binary) or OUT.gltf (text, everything inside), or - for standard output")
        ->required()
        ->check(CLI::Validator(
            [](const std::string& path) -> std::string {
                // Only whether the name has a known ending matters here, so c is dropped. By
                // CLI11's convention an empty string accepts the value and any other text is the
                // error shown. A wrong ending is thus refused before any input is read.
                interop::GltfContainer c;
                return IsStandardOutput(path) || interop::ContainerOfName(path, &c)
                           ? std::string()
                           : "the output must end in .glb or .gltf: " + path;
            },
            "OUT.glb|OUT.gltf|-"));
    auto format = std::make_shared<std::string>();
    sub->add_option("--format", *format, "glb or gltf: the container written to - (default glb); a named output's extension chooses it")
        ->check(CLI::IsMember({"glb", "gltf"}));
    sub->add_option("--texture", options->texture, "For a skin: the texture bitmap (default: the one the skin names, beside it)");
    sub->add_flag("--no-texture", options->noTexture, "Export without a texture");
    sub->add_flag("--child", options->child, "Place on the child skeleton instead of the adult one");
    CLI::Option* skill =
        sub->add_option("--skill", options->skills, "Add the skill NAME as an animation (30 frames a second); repeatable");
    sub->add_flag("--all-skills", options->allSkills, "Add every skill found as an animation")->excludes(skill);
    sub->add_option("--anim", options->anim,
                    "Where the skills are: a character file, or a FAR archive of them (default: the character files "
                    "and archives beside the input)");
    sub->add_option("--warp", options->warp, "For a skin: apply this warp file (*.wrp) first; its warps are baked in");
    // Standard output borrows a made-up name so that one lookup serves both cases: - with --format
    // gltf is looked up as "-.gltf", and - alone as "-.glb". The result can be ignored because the
    // validator on --output has already turned away names without a container.
    sub->callback([options, format] {
        // The name chooses the container; standard output has none but --format's.
        interop::GltfContainer container{};
        (void)interop::ContainerOfName(IsStandardOutput(options->output) ? "-." + (format->empty() ? "glb" : *format)
                                                                         : options->output,
                                       &container);
        interop::GltfContainer asked{};
        // OUT.glb with --format gltf is refused, while OUT.glb with --format glb passes as merely
        // redundant. For standard output the two cannot differ, since container came from the same
        // format text.
        if (!format->empty() && interop::ContainerOfName("-." + *format, &asked) && asked != container)
            throw CLI::ValidationError("--format", "--format " + *format + " but the output's name says otherwise: " + options->output);
        if (doc::IsCharacterPath(options->input)) {
            if (!options->texture.empty() || !options->warp.empty())
                Fail(options->input, "--texture and --warp are for a skin; a suit's skins bring their own");
            ExportCharacter(*options, container);
            return;
        }
        auto record = ReadSkinOrFail(options->input);
        // The skeleton is settled before the warp is applied and before Export receives
        // record->skeleton, on which the skills are bound.
        skin::UseStandardSkeleton(*record, !options->child);
        if (!options->warp.empty()) ApplyWarpFileOrFail(*record, options->warp);
        // The array holds a bare pointer to the record, which record goes on owning until Export
        // has returned.
        const interop::ExportSkin skins[] = {{record.get(), ChooseTexture(*options, *record)}};
        Export(*options, skins, *record->skeleton, container);
    });
}

}  // namespace cli
