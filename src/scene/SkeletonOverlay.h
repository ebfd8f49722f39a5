#pragma once
// The skeleton of the skins on a stage as an overlay (View > Show Skeleton): for each skin, a line from each
// of its bones' joints to the joint of its nearest ancestor the skin also holds, and a dot on each joint,
// placed as the skin's vertices are (its skeleton, its pose in pose mode, bone translations when the skin
// uses them) and by the skin's frame. The selected skin's chosen bone is drawn in kSkeletonChosenColor: its
// joint and the lines from it to the joints it leads to.
#include "rm/Overlay.h"
#include "scene/Stage.h"

namespace scene {

inline constexpr rm::Color kSkeletonLineColor = 0xFFB4C8FFu;   // pale blue: reads on skin, cloth and backdrop
inline constexpr rm::Color kSkeletonJointColor = 0xFFFFFFFFu;
inline constexpr rm::Color kSkeletonChosenColor = 0xFFFFD200u;  // yellow: not the skin's chosen red

// inFront: over everything; else depth-tested, so that the skin hides what lies inside it.
[[nodiscard]] rm::Overlay SkeletonOverlay(const Stage& stage, bool inFront);

}  // namespace scene
