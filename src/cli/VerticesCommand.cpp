// plindra-cli vertices FILE.skn|CHAR.cmx [--child] [--pose] [--warp W.wrp] [--suit NAME] [--skeleton S]:
// the placed display vertices, one per line; of a character, every skin of the suit worn on its skeleton;
// posed by a skill with --skill.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/CharacterInput.h"
#include "cli/Commands.h"
#include "cli/SkillInput.h"
#include "cli/SkillPlayback.h"
#include "cli/Report.h"
#include "skin/VertexSkinning.h"

namespace cli {
namespace {

// An empty string means the option was not given: warp and skill are tested with empty(), so an
// empty argument counts as none.
struct VerticesOptions {
    std::string path;
    bool child = false;
    bool pose = false;
    std::string warp;
    std::string suit;
    std::string skeleton;
    SkillOptions skill;
};

// The records posed by --skill when it is given.
void PoseIfAsked(const VerticesOptions& o, const std::vector<skin::SkinRecord*>& records) {
    if (o.skill.skill.empty()) return;
    const FoundSkill found = FindSkillOrFail(o.skill.skill, o.skill.anim, o.path, skel::AdultSkeleton);
    PoseRecords(found.clip, ChosenTimeMs(o.skill), o.skill.moving, records);
}

// Line k of the output is vertex k of the record; the text is gathered in one string and written
// with a single call.
void PrintVertices(const skin::SkinRecord& record) {
    std::string out;
    // The longest float in %.9g takes 15 characters, as in -1.23456789e-38, so a line is at most 6
    // * 15 characters, 5 spaces and a newline: 96. The string never has to grow, and line[256]
    // cannot cut a number off.
    out.reserve(record.vertices.size() * 96);
    char line[256];
    for (const D3DRMVERTEX& v : record.vertices) {
        const int n = std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g\n", v.position.x,
                                    v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z);
        out.append(line, static_cast<std::size_t>(n));
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// Every skin of the suit, in the suit's order; a skin that cannot be worn fails the run after the others.
void PrintCharacterVertices(const VerticesOptions& o, const character::Stance& stance) {
    const character::ParsedCharacter parsed = ReadCharacterOrFail(o.path);
    const character::Suit& suit = SuitOrFail(*parsed.character, o.suit, o.path);
    character::FileFinder finder = FinderFor(o.path);
    std::vector<character::WornSkin> wornSkins = character::WearSuit(suit, finder, stance, character::Tone::Light);
    bool missing = false;
    for (const std::string& line : character::MissingParts(wornSkins))
        if (line.starts_with("skin ")) {  // textures play no part in the vertices
            Report(o.path, line);
            missing = true;
        }
    std::vector<skin::SkinRecord*> records;
    for (character::WornSkin& worn : wornSkins) {
        // Skins without a record are left out, so records holds no null pointer for PrintVertices
        // to dereference.
        if (!worn.record) continue;
        worn.record->poseMode = o.pose ? 1 : 0;
        if (!o.warp.empty()) {
            ApplyWarpFileOrFail(*worn.record, o.warp);
            skin::SkinVertices(*worn.record, skin::SkinUsesTranslations(*worn.record));
        }
        // wornSkins still owns the records; these pointers hold only while it lives, which is to
        // the end of the function.
        records.push_back(worn.record.get());
    }
    PoseIfAsked(o, records);
    for (const skin::SkinRecord* r : records) PrintVertices(*r);
    // Thrown after the printing, so the vertices that could be placed still come out; main turns
    // it into exit status 1.
    if (missing) throw CLI::RuntimeError(1);
}

}  // namespace

void AddVerticesCommand(CLI::App& app) {
    // The parser fills these fields through references long after this function has returned. The
    // callback holds a copy of the shared pointer, which keeps them alive until then.
    auto options = std::make_shared<VerticesOptions>();
    CLI::App* sub = app.add_subcommand("vertices", "Print the placed vertices: x y z nx ny nz, one per line");
    sub->add_option("FILE", options->path, "The skin file, or a character file (*.cmx, *.cmx.bcf)")->required();
    sub->add_flag("--child", options->child, "Place on the child skeleton instead of the adult one");
    sub->add_flag("--pose", options->pose, "Transform in pose mode (with the skin's pose rotations)");
    sub->add_option("--warp", options->warp, "Apply this warp file (*.wrp) first, pose rotations included");
    sub->add_option("--suit", options->suit, "Of a character file: the suit to wear (default: the first)");
    sub->add_option("--skeleton", options->skeleton,
                    "Place on the skeleton of this character file (*.cmx, *.cmx.bcf) instead of the built-in one");
    AddSkillOptions(*sub, options->skill);
    sub->callback([options] {
        const character::Stance stance = StanceOrFail(options->skeleton, !options->child);
        if (IsCharacterPath(options->path)) {
            PrintCharacterVertices(*options, stance);
            return;
        }
        auto record = ReadSkinOrFail(options->path);
        // Stance, pose mode and warp must all be on the record before SkinVertices places the
        // vertices; --skill poses the record after that.
        character::UseStance(*record, stance);
        record->poseMode = options->pose ? 1 : 0;
        // A warp file with no bone of this skin gives at most a notice and the vertices print
        // unwarped; one that stops short fails the run.
        if (!options->warp.empty()) ApplyWarpFileOrFail(*record, options->warp);
        skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));
        PoseIfAsked(*options, {record.get()});
        PrintVertices(*record);
    });
}

}  // namespace cli
