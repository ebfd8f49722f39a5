#pragma once
// Skills and skeletons small enough to compute by hand.
#include <cmath>
#include <cstring>
#include <vector>

#include "anim/CfpCodec.h"
#include "anim/SkillBuilder.h"
#include "anim/SkillClip.h"
#include "character/CharacterFile.h"
#include "skeleton/StandardSkeletons.h"

namespace anim::test {

// The standard bone table with every rotation the identity and every translation 0, except a chain
// PELVIS (1, 0, 0) from ROOT and L_LEG (2, 0, 0) from PELVIS, L_LEG1 (1, 0, 0) from L_LEG.
inline skel::Skeleton Chain() {
    skel::Skeleton s = skel::AdultSkeleton;
    for (skel::SkeletonBone& b : s) {
        b.translation = {};
        b.rotation.identity();
    }
    s[1].translation = {1, 0, 0};
    s[2].translation = {2, 0, 0};
    s[3].translation = {1, 0, 0};
    return s;
}

// A rotation of degrees about z, as stored (x y z w).
inline Quat AboutZ(double degrees) {
    const double h = degrees * M_PI / 360;
    return {0, 0, static_cast<float>(std::sin(h)), static_cast<float>(std::cos(h))};
}

struct Channel {
    const char* bone;
    std::vector<skel::Float3> translations;  // empty: none
    std::vector<Quat> rotations;             // empty: none
};

// A skill of the channels, with its decoded animation data laid out as a stream holds it.
using SkillAndData = BuiltSkill;

inline SkillAndData MakeSkill(const std::vector<Channel>& channels, float durationMs = 0) {
    std::vector<BoneFrames> bones;
    for (const Channel& c : channels) bones.push_back({c.bone, c.translations, c.rotations, {}, 0});
    return BuildSkill("test", durationMs, 0, false, bones);
}

inline SkillClip Prepare(const SkillAndData& s, const skel::Skeleton& skeleton) {
    PreparedSkill p = PrepareSkill(s.skill, s.values, skeleton, "t.cmx");
    if (!p.clip) throw std::runtime_error(p.refusal);
    return *p.clip;
}

}  // namespace anim::test
