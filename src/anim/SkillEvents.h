#pragma once
// The time properties of a skill's motions (footsteps, xevt, interruptible spans, anchors) as one list in
// time order.
#include <cstdint>
#include <string>
#include <vector>

#include "character/CharacterFile.h"

namespace anim {

struct SkillEvent {
    std::int32_t timeMs = 0;
    std::string boneName;  // the motion it belongs to
    character::PropertyList properties;
};

// Every time property of every motion, earliest first; events at the same time keep the files' order.
[[nodiscard]] std::vector<SkillEvent> ListEvents(const character::Skill& skill);

// "key=value key=value" of an event's properties.
[[nodiscard]] std::string DescribeEvent(const SkillEvent& event);

}  // namespace anim
