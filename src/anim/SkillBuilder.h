#pragma once
// The writer's side of PrepareSkill: a skill's motions and its animation data made from each bone's
// frames, for the sample generator and the tests (and any future writer of skills).
#include <string>
#include <vector>

#include "anim/SkillClip.h"
#include "character/CharacterFile.h"

namespace anim {

struct BoneFrames {
    std::string bone;
    std::vector<skel::Float3> translations;  // empty: no translation channel
    std::vector<Quat> rotations;             // empty: no rotation channel
    character::TimePropertyList events;
    int frameCount = 0;  // the motion's frames when it has no channel; else the longer channel's
};

struct BuiltSkill {
    character::Skill skill;
    std::vector<float> values;  // laid out as CfpLayout{skill.translationCount, skill.rotationCount} says
};

// Each bone's channels placed after the ones before in their blocks; every motion lasts durationMs (as
// the skill does), which 0 makes the longest motion's frames at 30 a second.
[[nodiscard]] BuiltSkill BuildSkill(const std::string& name, double durationMs, float distance, bool moving,
                                    const std::vector<BoneFrames>& bones);

}  // namespace anim
