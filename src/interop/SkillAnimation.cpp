/*
 * Samples a skill clip at evenly spaced frame times, poses the rest skeleton with each sample, and
 * stores the bones' local rotations and translations by row. The flags for written channels come
 * from the clip's tracks, not from the poses.
 */
#include "interop/SkillAnimation.h"

#include "anim/PosedFigure.h"

namespace interop {

ExportAnimation AnimationOfSkill(const anim::SkillClip& clip, const skel::Skeleton& rest, int frames) {
    ExportAnimation out;
    out.name = clip.name;
    for (const anim::BoneTrack& t : clip.tracks) {
        // Rows outside the standard skeleton would index past the flag arrays. Several tracks for
        // one bone add up through the |= below.
        if (t.bone < 0 || t.bone >= skel::kStandardBoneCount) continue;
        out.translates[static_cast<std::size_t>(t.bone)] |= !t.translations.empty();
        out.rotates[static_cast<std::size_t>(t.bone)] |= !t.rotations.empty();
    }
    const float rootHeight = anim::RootHeight(rest);
    for (int f = 0; f < frames; ++f) {
        const double position = anim::FramePosition(clip, f * anim::kFrameMs, true);
        const skel::Skeleton posed = anim::PoseSkeleton(rest, anim::SampleSkill(clip, position, {true, false}), rootHeight);
        std::array<BonePlace, skel::kStandardBoneCount> places;
        for (std::size_t k = 0; k < places.size(); ++k) places[k] = {posed[k].rotation, posed[k].translation};
        out.frames.push_back(places);
    }
    return out;
}

}  // namespace interop
