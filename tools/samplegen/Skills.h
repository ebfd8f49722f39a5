#pragma once
// The sample skills: a walking loop over the adult standard skeleton (moving, with footsteps and other
// time events) and a wave in place, with their animation data encoded by the program's own .cfp writer.
#include <string>
#include <vector>

#include "character/CharacterFile.h"

namespace samplegen {

struct SkillSample {
    character::CharacterFile file;  // no skeletons, no suits, the skills
    struct Animation {
        std::string name;  // the skill's animationName: the .cfp file's base name
        std::string bytes;
    };
    std::vector<Animation> animations;
};

SkillSample MakeSkillSample();

}  // namespace samplegen
