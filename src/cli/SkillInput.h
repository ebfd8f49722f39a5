#pragma once
// Where plindra-cli finds a skill and its animation data: the skill library's rules, a refusal ending the
// command.
#include <string>
#include <vector>

#include "doc/SkillLibrary.h"

namespace cli {

using FoundSkill = doc::LoadedSkill;

// Skill name from anim (a character file, or a FAR archive whose character files are searched) or, without
// anim, from the character files doc::SkillFiles lists for input. Bound to skeleton. Anything missing or
// refused ends the command (status 1); character files found on the way that do not read are reported and
// passed over.
// The character files a skill is looked for in: anim itself, the character files of the archive anim, or
// without anim those doc::SkillFiles lists for input. An archive that cannot be read ends the command.
std::vector<std::string> SkillFilesOrFail(const std::string& anim, const std::string& input);

FoundSkill FindSkillOrFail(const std::string& name, const std::string& anim, const std::string& input,
                           const skel::Skeleton& skeleton);

}  // namespace cli
