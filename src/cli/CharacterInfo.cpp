// plindra-cli info for character files: skeletons, suits with their skins (found where), skills.
#include "cli/CharacterInfo.h"

#include <algorithm>
#include <cstdio>

#include "anim/SkillEvents.h"
#include "character/FileFinder.h"
#include "cli/CharacterInput.h"
#include "skeleton/StandardSkeletons.h"

namespace cli {
namespace {

// Written out as schemaVersion. The check command has a constant of the same name for its own
// JSON; each is private to its file, so the two can change apart.
constexpr int kJsonSchemaVersion = 1;

// One skin of a suit as both outputs show it. The skin pointer refers into the CharacterFile given
// to FindSkins and owns nothing, so these lines must not outlive that file.
struct SkinLine {
    const character::SuitSkin* skin;
    character::FoundFile found;
    bool boneKnown;
};

// Whether bone is one of skeleton's, or of the standard skeleton when there is none.
bool KnownBone(const character::Skeleton* skeleton, const std::string& bone) {
    // FindBone answers with an index, so 0, the first bone, counts as known and only a negative
    // value means the bone is missing.
    if (skeleton) return character::FindBone(*skeleton, bone) >= 0;
    // The fallback compares names exactly, case included.
    return std::any_of(skel::AdultBoneDefs.begin(), skel::AdultBoneDefs.end(),
                       [&](const skel::BoneDef& def) { return bone == def.name; });
}

// A skill is as long as its longest motion: motions of 12, 30 and 8 frames give 30. A skill
// without motions gives 0.
int SkillFrames(const character::Skill& skill) {
    int frames = 0;
    for (const character::Motion& m : skill.motions) frames = std::max(frames, m.frameCount);
    return frames;
}

// The result runs parallel to file.suits, and each inner list to that suit's skins. Callers index
// it with the suit's own index, so a suit without skins must still get its empty list.
std::vector<std::vector<SkinLine>> FindSkins(const std::string& path, const character::CharacterFile& file,
                                             const character::Skeleton* skeleton) {
    // The search starts from the character file's path, also when the skeleton came from another
    // file.
    character::FileFinder finder = FinderFor(path);
    std::vector<std::vector<SkinLine>> suits;
    for (const character::Suit& suit : file.suits) {
        // This reference holds only until the next emplace_back on suits, which may move the
        // lists; it is used within this turn of the loop alone.
        std::vector<SkinLine>& lines = suits.emplace_back();
        for (const character::SuitSkin& skin : suit.skins)
            lines.push_back({&skin, finder.FindSkin(skin.meshName), KnownBone(skeleton, skin.boneName)});
    }
    return suits;
}

}  // namespace

CharacterInfo ReadCharacterInfo(const std::string& path, const std::string& skeletonPath) {
    CharacterInfo info{path, ReadCharacterOrFail(path), {}};
    if (!skeletonPath.empty()) {
        // The stance is dropped, as the call is made for its refusals. It ends the command when
        // the file holds no skeleton, which is what lets the next line take front() without
        // asking.
        static_cast<void>(StanceOrFail(skeletonPath, true));  // must be a skeleton skins can stand on
        // The file is read again because the stance holds the converted skeleton, while the report
        // compares bone names with the character file's own. The skeleton is copied out, since the
        // parse result is a temporary that ends with this statement.
        info.skeletonFile = ReadCharacterOrFail(skeletonPath).character->skeletons.front();
    }
    return info;
}

nlohmann::ordered_json CharacterJson(const CharacterInfo& info) {
    const character::CharacterFile& file = *info.parsed.character;
    // The skeleton from --skeleton wins, then the file's own first one. Null is a valid outcome,
    // for a file with suits but no skeleton, and makes KnownBone fall back on the standard
    // skeleton.
    const character::Skeleton* skeleton =
        info.skeletonFile ? &*info.skeletonFile : file.skeletons.empty() ? nullptr : &file.skeletons.front();
    nlohmann::ordered_json skeletons = nlohmann::ordered_json::array();
    // A braced list whose items are all pairs beginning with a string becomes a JSON object, so
    // this adds one object per skeleton.
    for (const character::Skeleton& s : file.skeletons) skeletons.push_back({{"name", s.name}, {"boneCount", s.bones.size()}});
    nlohmann::ordered_json suits = nlohmann::ordered_json::array();
    const auto found = FindSkins(info.path, file, skeleton);
    for (std::size_t i = 0; i < file.suits.size(); ++i) {
        nlohmann::ordered_json skins = nlohmann::ordered_json::array();
        // The path is JSON null for a skin that was not found, so the key is there either way.
        // Naming the JSON type on one side of the choice is what lets nullptr stand on the other.
        for (const SkinLine& line : found[i])
            skins.push_back({{"bone", line.skin->boneName},
                             {"mesh", line.skin->meshName},
                             {"found", std::string(character::FoundWhereName(line.found.where))},
                             {"path", line.found ? nlohmann::ordered_json(line.found.path) : nullptr},
                             {"boneOnSkeleton", line.boneKnown}});
        suits.push_back({{"name", file.suits[i].name}, {"type", file.suits[i].type}, {"skins", skins}});
    }
    nlohmann::ordered_json skills = nlohmann::ordered_json::array();
    // The frames are worked out from the motions, whereas durationMs is the skill's own stored
    // value; nothing here makes the two agree.
    for (const character::Skill& s : file.skills)
        skills.push_back({{"name", s.name},
                          {"animation", s.animationName},
                          {"frames", SkillFrames(s)},
                          {"durationMs", s.durationMs},
                          {"motions", s.motions.size()},
                          {"moving", s.isMoving != 0},
                          {"distance", s.distance},
                          {"events", anim::ListEvents(s).size()}});
    return {{"schemaVersion", kJsonSchemaVersion},
            {"path", info.path},
            {"kind", "character"},
            {"form", info.parsed.form == character::CharacterForm::Text ? "text" : "binary"},
            {"skeletons", skeletons},
            {"suits", suits},
            {"skills", skills}};
}

void PrintCharacter(const CharacterInfo& info) {
    const character::CharacterFile& file = *info.parsed.character;
    // This must stay the same choice as in CharacterJson, or the text and the JSON would disagree
    // about which bones are lacking.
    const character::Skeleton* skeleton =
        info.skeletonFile ? &*info.skeletonFile : file.skeletons.empty() ? nullptr : &file.skeletons.front();
    std::printf("file:      %s\n", info.path.c_str());
    std::printf("form:      %s character file\n", info.parsed.form == character::CharacterForm::Text ? "text" : "binary");
    std::printf("skeletons: %zu\n", file.skeletons.size());
    for (const character::Skeleton& s : file.skeletons) std::printf("  %s: %zu bones\n", s.name.c_str(), s.bones.size());
    std::printf("suits:     %zu\n", file.suits.size());
    // The files are searched for in this call, not when the character was read, so the report
    // shows what is on disk at the time of printing.
    const auto found = FindSkins(info.path, file, skeleton);
    for (std::size_t i = 0; i < file.suits.size(); ++i) {
        const character::Suit& suit = file.suits[i];
        std::printf("  %s: %zu %s\n", suit.name.c_str(), suit.skins.size(), suit.skins.size() == 1 ? "skin" : "skins");
        for (const SkinLine& line : found[i]) {
            // A found skin shows the kind of place, a colon and the path; otherwise the place's
            // name is not asked for and the word is just "missing".
            const std::string where = line.found ? std::string(character::FoundWhereName(line.found.where)) + ": " + line.found.path
                                                 : std::string("missing");
            // The widths are minimums: a longer bone or mesh name is printed whole and pushes the
            // rest of its line to the right.
            std::printf("    %-10s %-40s %s%s\n", line.skin->boneName.c_str(), line.skin->meshName.c_str(), where.c_str(),
                        line.boneKnown ? "" : " (on a bone the skeleton lacks)");
        }
    }
    std::printf("skills:    %zu\n", file.skills.size());
    // The braces in double{...} compile only while durationMs converts to double without
    // narrowing, so a change of its type to a wide integer would be stopped here.
    for (const character::Skill& s : file.skills)
        std::printf("  %s: animation %s, %d frames, %.2f ms, %zu motions, %zu events%s\n", s.name.c_str(),
                    s.animationName.c_str(), SkillFrames(s), double{s.durationMs}, s.motions.size(),
                    anim::ListEvents(s).size(), s.isMoving ? ", moving" : "");
}

}  // namespace cli
