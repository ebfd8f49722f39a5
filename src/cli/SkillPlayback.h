#pragma once
// The --skill options of render and vertices: which skill, where from, which frame, and the figure posed.
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/SkillInput.h"
#include "skin/SkinRecord.h"

namespace cli {

struct SkillOptions {
    std::string skill;
    std::string anim;
    std::optional<int> frame;
    std::optional<double> timeMs;
    bool moving = false;
};

// Adds --skill, --anim, --frame, --time and --moving to sub.
void AddSkillOptions(CLI::App& sub, SkillOptions& o);

// The time a picture shows: --time, else --frame at 30 frames a second, else 0.
[[nodiscard]] double ChosenTimeMs(const SkillOptions& o);

// Poses each record at timeMs of the clip (looping, moving as asked) on its own skeleton.
void PoseRecords(const anim::SkillClip& clip, double timeMs, bool moving, const std::vector<skin::SkinRecord*>& records);

}  // namespace cli
