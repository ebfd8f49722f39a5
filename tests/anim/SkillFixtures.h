#pragma once
// Skills and skeletons small enough to compute by hand.
#include <cmath>
#include <cstring>
#include <vector>

#include "anim/CfpCodec.h"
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
struct SkillAndData {
    character::Skill skill;
    std::vector<float> values;
};

inline SkillAndData MakeSkill(const std::vector<Channel>& channels, float durationMs = 0) {
    SkillAndData out;
    character::Skill& s = out.skill;
    s.name = "test";
    s.animationName = "test";
    int frames = 0;
    for (const Channel& c : channels) {
        character::Motion m;
        m.boneName = c.bone;
        m.frameCount = static_cast<std::int32_t>(std::max(c.translations.size(), c.rotations.size()));
        frames = std::max(frames, m.frameCount);
        m.durationMs = static_cast<float>(m.frameCount * kFrameMs);
        if (!c.translations.empty()) {
            m.hasTranslation = 1;
            m.translationOffset = s.translationCount;
            s.translationCount += m.frameCount;
        }
        if (!c.rotations.empty()) {
            m.hasRotation = 1;
            m.rotationOffset = s.rotationCount;
            s.rotationCount += m.frameCount;
        }
        s.motions.push_back(m);
    }
    s.durationMs = durationMs > 0 ? durationMs : static_cast<float>(frames * kFrameMs);
    const CfpLayout layout{s.translationCount, s.rotationCount};
    out.values.resize(*layout.ValueCount());
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const character::Motion& m = s.motions[k];
        for (std::size_t f = 0; f < channels[k].translations.size(); ++f) {
            const skel::Float3& t = channels[k].translations[f];
            const std::size_t i = static_cast<std::size_t>(m.translationOffset) + f;
            out.values[layout.TranslationIndex(i, 0)] = t.x;
            out.values[layout.TranslationIndex(i, 1)] = t.y;
            out.values[layout.TranslationIndex(i, 2)] = t.z;
        }
        for (std::size_t f = 0; f < channels[k].rotations.size(); ++f) {
            const Quat& q = channels[k].rotations[f];
            const std::size_t i = static_cast<std::size_t>(m.rotationOffset) + f;
            out.values[layout.RotationIndex(i, 0)] = q.x;
            out.values[layout.RotationIndex(i, 1)] = q.y;
            out.values[layout.RotationIndex(i, 2)] = q.z;
            out.values[layout.RotationIndex(i, 3)] = q.w;
        }
    }
    return out;
}

inline SkillClip Prepare(const SkillAndData& s, const skel::Skeleton& skeleton) {
    PreparedSkill p = PrepareSkill(s.skill, s.values, skeleton, "t.cmx");
    if (!p.clip) throw std::runtime_error(p.refusal);
    return *p.clip;
}

}  // namespace anim::test
