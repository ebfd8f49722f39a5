#pragma once
// Where skills are found for a skin or a character, shared by the program's Animation panel and
// plindra-cli: character files (.cmx, .cmx.bcf) and the character files inside FAR archives, beside the
// file opened and in folders the user adds; each skill's animation data (its .cfp) beside the skill's
// file, in the archives there (its own among them), or beside the file opened.
#include <optional>
#include <string>
#include <vector>

#include "anim/SkillClip.h"
#include "character/CharacterFile.h"
#include "skeleton/StandardSkeletons.h"

namespace doc {

// Whether path names a character file (.cmx, .cmx.bcf or .bcf, any case) rather than a skin.
[[nodiscard]] bool IsCharacterPath(const std::string& path);
// Whether path names a FAR archive (.far, any case).
[[nodiscard]] bool IsArchivePath(const std::string& path);

// The character files to search, in order: opened itself when it is a character file, then in opened's
// folder (none when opened is empty) and in each of folders (name order) the character files and then the character entries of the
// archives ("ARCHIVE.far:ENTRY"). Archives that cannot be read are passed over.
[[nodiscard]] std::vector<std::string> SkillFiles(const std::string& opened, const std::vector<std::string>& folders);
// The character entries of one archive; empty with *problem set when it cannot be read.
[[nodiscard]] std::vector<std::string> ArchiveSkillFiles(const std::string& archive, std::string* problem);

struct SkillListing {
    std::string name;
    std::string file;  // the character file that holds it
};
// Every skill of files, in order (a name found again in a later file is left out); files that are refused
// are named in *passedOver with the reason.
[[nodiscard]] std::vector<SkillListing> ListSkills(const std::vector<std::string>& files,
                                                   std::vector<std::string>* passedOver);

struct LoadedSkill {
    character::Skill skill;
    anim::SkillClip clip;
    std::string skillFile;
    std::string dataFile;
};
// Exactly one of skill and refusal is set; notes tell of motions left out.
struct [[nodiscard]] SkillLoad {
    std::optional<LoadedSkill> skill;
    std::string refusal;
    std::vector<std::string> notes;
};

// The skill named name from the character file file, its animation data found (see above; opened is the
// file the user opened), decoded and bound to skeleton.
SkillLoad LoadSkill(const std::string& file, const character::Skill& skill, const std::string& opened,
                    const skel::Skeleton& skeleton);
SkillLoad LoadSkill(const std::string& file, const std::string& name, const std::string& opened,
                    const skel::Skeleton& skeleton);

}  // namespace doc
