/*
 * Turns a skill's name into loaded animation data by trying the candidate files in order and
 * stopping at the first that holds the name, so later files are not even opened.
 */
#include "cli/SkillInput.h"

#include "character/CharacterIo.h"
#include "cli/Report.h"

namespace cli {

std::vector<std::string> SkillFilesOrFail(const std::string& anim, const std::string& input) {
    std::vector<std::string> candidates;
    if (anim.empty()) {
        candidates = doc::SkillFiles(input, {});
    } else if (doc::IsArchivePath(anim)) {
        std::string problem;
        candidates = doc::ArchiveSkillFiles(anim, &problem);
        if (!problem.empty()) Fail("", problem);
    } else {
        candidates.push_back(anim);
    }
    return candidates;
}

FoundSkill FindSkillOrFail(const std::string& name, const std::string& anim, const std::string& input,
                           const skel::Skeleton& skeleton) {
    const std::vector<std::string> candidates = SkillFilesOrFail(anim, input);
    for (const std::string& file : candidates) {
        const character::ParsedCharacter parsed = character::ReadCharacterFile(file);
        if (!parsed.character) {
            // A file named on purpose must read; one found on the way is passed over, and said so.
            if (file == anim || file == input) Fail("", parsed.refusal);
            Report("", "passed over: " + parsed.refusal);
            continue;
        }
        const character::Skill* skill = character::FindSkill(*parsed.character, name);
        // A file that reads but lacks the skill is passed over without a message.
        if (!skill) continue;
        doc::SkillLoad loaded = doc::LoadSkill(file, *skill, input, skeleton);
        // Once the name is found, a refused load ends the command; later files with a skill of
        // that name are not tried.
        if (!loaded.skill) Fail("", loaded.refusal);
        for (const std::string& note : loaded.notes) Report("", note);
        return std::move(*loaded.skill);
    }
    // Reached when no candidate holds the skill, an empty list included. Fail must not return, as
    // there is no value to give back here.
    Fail(anim.empty() ? input : anim, "no skill named " + name + " in " +
                                          (anim.empty() ? "the character files and archives beside it" : "it"));
}

}  // namespace cli
