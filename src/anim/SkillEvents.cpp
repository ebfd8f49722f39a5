/*
 * Flattens the events nested in a skill's motions into one list sorted by time, and writes an
 * event's properties out as text.
 */
#include "anim/SkillEvents.h"

#include <algorithm>

namespace anim {

std::vector<SkillEvent> ListEvents(const character::Skill& skill) {
    std::vector<SkillEvent> events;
    for (const character::Motion& m : skill.motions)
        for (const character::TimePropertyList& list : m.timeProperties)
            for (const character::TimeProperty& p : list) events.push_back({p.timeMs, m.boneName, p.properties});
    // std::sort could swap events that share a time, so the stable sort is needed.
    std::stable_sort(events.begin(), events.end(),
                     [](const SkillEvent& a, const SkillEvent& b) { return a.timeMs < b.timeMs; });
    return events;
}

std::string DescribeEvent(const SkillEvent& event) {
    std::string text;
    for (const character::Property& p : event.properties) {
        if (!text.empty()) text += ' ';
        text += p.key + "=" + p.value;
    }
    return text;
}

}  // namespace anim
