/*
 * Poses skin records as one skill shows them at one moment: the parsed options yield a time, the
 * clip is sampled there once, and that single pose is applied to each record on its own skeleton.
 */
#include "cli/SkillPlayback.h"

#include <cmath>

#include "anim/PosedFigure.h"

namespace cli {
namespace {

// Ten minutes: any skill is shorter.
constexpr double kMaxTimeMs = 600000;
// The same limit as kMaxTimeMs: 600000 ms is 600 s, times 30 frames is 18000. Change the two
// together.
constexpr int kMaxFrame = 18000;

}  // namespace

void AddSkillOptions(CLI::App& sub, SkillOptions& o) {
    sub.add_option("--skill", o.skill, "Pose the figure as the skill of this name does (see --frame, --time)");
    sub.add_option("--anim", o.anim,
                   "Where the skill is: a character file (.cmx, .cmx.bcf) or a FAR archive (default: the input "
                   "when it is a character file, then the character files and archives beside it)");
    auto* frame = sub.add_option("--frame", o.frame, "The skill's frame to show (30 a second; default 0)")
                      ->check(CLI::Range(0, kMaxFrame));
    sub.add_option("--time", o.timeMs, "The skill's time to show, in milliseconds (instead of --frame)")
        ->check(CLI::Range(0.0, kMaxTimeMs))
        ->excludes(frame);
    sub.add_flag("--moving", o.moving, "Move a moving skill's figure forward as it plays (default: in place)");
}

double ChosenTimeMs(const SkillOptions& o) {
    // A time would win over a frame, though the parser refuses the two together.
    if (o.timeMs) return *o.timeMs;
    return o.frame ? *o.frame * anim::kFrameMs : 0.0;
}

void PoseRecords(const anim::SkillClip& clip, double timeMs, bool moving, const std::vector<skin::SkinRecord*>& records) {
    const anim::LocalPose pose = anim::SampleSkill(clip, anim::FramePosition(clip, timeMs, true), {true, moving});
    const skel::Skeleton* shaped = nullptr;
    skel::Skeleton posed;
    for (skin::SkinRecord* r : records) {
        const skel::Skeleton& rest = r->skeleton ? *r->skeleton : skel::AdultSkeleton;
        // The posed skeleton is reused while consecutive records share a rest skeleton, compared
        // by address; a different one is posed afresh.
        if (shaped != &rest) {
            posed = anim::PoseSkeleton(rest, pose, anim::RootHeight(rest));
            shaped = &rest;
        }
        anim::PoseSkin(*r, posed);
    }
}

}  // namespace cli
