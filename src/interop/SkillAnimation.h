#pragma once
// A skill as an exported animation: the skeleton posed at each of its frames as the program poses it
// (played in place, the channels a motion lacks at rest), frame by frame.
#include "anim/SkillClip.h"
#include "interop/GltfAnimation.h"

namespace interop {

// frames poses, at 0, 1/30 s, 2/30 s ...; the channels the skill's tracks set are the ones written.
[[nodiscard]] ExportAnimation AnimationOfSkill(const anim::SkillClip& clip, const skel::Skeleton& rest, int frames);

}  // namespace interop
