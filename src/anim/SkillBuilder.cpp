/*
 * Turns per-bone frame lists into a skill record and the flat float array its motions index into.
 * A first pass over the bones hands each channel the next free run of frames in the translation or
 * rotation block, which also yields the block totals. Those totals fix the layout, so the values
 * are written in a second pass that finds each bone's motion at the same index.
 */
#include "anim/SkillBuilder.h"

#include <algorithm>

#include "anim/CfpCodec.h"

namespace anim {

BuiltSkill BuildSkill(const std::string& name, double durationMs, float distance, bool moving,
                      const std::vector<BoneFrames>& bones) {
    BuiltSkill out;
    character::Skill& s = out.skill;
    s.name = name;
    s.animationName = name;
    s.distance = distance;
    s.isMoving = moving ? 1 : 0;
    int longest = 0;
    for (const BoneFrames& b : bones) {
        character::Motion m;
        m.boneName = b.bone;
        const std::size_t channel = std::max(b.translations.size(), b.rotations.size());
        // The longer channel sets the count for both: 5 translations and 3 rotations give 5 frames
        // and reserve 5 places in each block, the last 2 rotations staying zero, which
        // PrepareSkill reads as the identity.
        m.frameCount = channel > 0 ? static_cast<std::int32_t>(channel) : b.frameCount;
        longest = std::max(longest, int{m.frameCount});
        if (!b.translations.empty()) {
            m.hasTranslation = 1;
            m.translationOffset = s.translationCount;
            s.translationCount += m.frameCount;
        }
        if (!b.rotations.empty()) {
            m.hasRotation = 1;
            m.rotationOffset = s.rotationCount;
            s.rotationCount += m.frameCount;
        }
        if (!b.events.empty()) m.timeProperties = {b.events};
        s.motions.push_back(std::move(m));
    }
    // With no duration given, a longest motion of 45 frames lasts 45 x 33.33 = 1500 ms.
    s.durationMs = static_cast<float>(durationMs > 0 ? durationMs : longest * kFrameMs);
    for (character::Motion& m : s.motions) m.durationMs = s.durationMs;

    const CfpLayout layout{s.translationCount, s.rotationCount};
    out.values.assign(*layout.ValueCount(), 0.0f);
    for (std::size_t k = 0; k < bones.size(); ++k) {
        const character::Motion& m = s.motions[k];
        for (std::size_t f = 0; f < bones[k].translations.size(); ++f) {
            const std::size_t i = static_cast<std::size_t>(m.translationOffset) + f;
            const skel::Float3& t = bones[k].translations[f];
            const float xyz[3] = {t.x, t.y, t.z};
            for (int axis = 0; axis < 3; ++axis) out.values[layout.TranslationIndex(i, axis)] = xyz[axis];
        }
        for (std::size_t f = 0; f < bones[k].rotations.size(); ++f) {
            const std::size_t i = static_cast<std::size_t>(m.rotationOffset) + f;
            const Quat& q = bones[k].rotations[f];
            const float xyzw[4] = {q.x, q.y, q.z, q.w};
            for (int axis = 0; axis < 4; ++axis) out.values[layout.RotationIndex(i, axis)] = xyzw[axis];
        }
    }
    return out;
}

}  // namespace anim
