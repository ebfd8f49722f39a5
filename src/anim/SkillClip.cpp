/*
 * Checks a skill's motions against its decoded values, copies them into tracks tied to bone rows,
 * and blends those tracks into a pose. PrepareSkill runs first and settles what sampling relies
 * on: a duration above zero, no track without frames, and rotations that are normalised.
 * FramePosition then turns a time into a fractional frame, and SampleSkill turns that frame into
 * local translations and rotations, marking the channels it wrote. Nothing is kept between calls,
 * so a clip can be sampled at times in any order.
 */
#include "anim/SkillClip.h"

#include <algorithm>
#include <cmath>

#include "anim/CfpCodec.h"
#include "skeleton/BoneTransforms.h"

namespace anim {
namespace {

constexpr float kShortestQuaternion = 1e-6f;
// Below this angle slerp's sine is too small to divide by, and the linear blend is as good.
constexpr float kNearlySame = 0.9995f;

std::string SkillRefusal(std::string_view path, const character::Skill& skill, const std::string& what) {
    return std::string(path) + ": skill " + skill.name + ": " + what;
}

// Whether a channel of frames frames at offset fits a block of size values.
bool Fits(std::int32_t offset, std::int32_t frames, std::int32_t size) {
    // The sum is taken in 64 bits so that two large 32-bit numbers cannot wrap round. Offset 10
    // with 5 frames just fits a block of 15. A negative frames could pass, so the caller rules it
    // out first.
    return offset >= 0 && std::int64_t{offset} + frames <= size;
}

}  // namespace

int SkillFrameCount(const SkillClip& clip) {
    // 1500 ms gives 45 frames; 10 ms is 0.3 of a frame and would round to 0 without the lower
    // bound.
    return std::max(1, static_cast<int>(std::lround(clip.durationMs / kFrameMs)));
}

Quat Normalized(Quat q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated >= so that a NaN length is caught too; an infinite one, as from
    // components whose squares overflow, would otherwise divide finite components down to zero.
    if (!(length >= kShortestQuaternion) || !std::isfinite(length)) return {};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quat Slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1 - t, wb = t;
    if (d < kNearlySame) {
        const float angle = std::acos(std::min(d, 1.0f));
        const float s = std::sin(angle);
        // With a and b a right angle apart (d = 0) and t = 0.5, both weights are sin(45 degrees) /
        // 1 = 0.707.
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    // Linear weights cut across the arc and leave a result a little shorter than 1, so the length
    // is restored here.
    return Normalized({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

PreparedSkill PrepareSkill(const character::Skill& skill, const std::vector<float>& values,
                           const skel::Skeleton& skeleton, std::string_view path) {
    PreparedSkill out;
    const CfpLayout layout{skill.translationCount, skill.rotationCount};
    const std::optional<std::size_t> need = layout.ValueCount();
    // An exact match here, with Fits below, is what lets the copying loops index values without a
    // check of their own.
    if (!need || *need != values.size()) {
        out.refusal = SkillRefusal(path, skill,
                                   "its animation data holds " + std::to_string(values.size()) + " values, " +
                                       (need ? std::to_string(*need) : std::string("an impossible number")) +
                                       " wanted (3 x " + std::to_string(skill.translationCount) + " + 4 x " +
                                       std::to_string(skill.rotationCount) + ")");
        return out;
    }
    SkillClip clip;
    clip.name = skill.name;
    clip.distance = std::isfinite(skill.distance) ? skill.distance : 0.0f;
    clip.moving = skill.isMoving != 0;
    for (const character::Motion& m : skill.motions) {
        const std::string what = "motion " + m.boneName + ": ";
        // This has to come before Fits, which a negative count could pass, and before the cast to
        // size_t, which would make it huge.
        if (m.frameCount < 0) {
            out.refusal = SkillRefusal(path, skill, what + "a negative frame count");
            return out;
        }
        const bool hasT = m.hasTranslation != 0, hasR = m.hasRotation != 0;
        if (hasT && !Fits(m.translationOffset, m.frameCount, skill.translationCount)) {
            out.refusal = SkillRefusal(path, skill, what + "translations " + std::to_string(m.translationOffset) +
                                                        " + " + std::to_string(m.frameCount) + " frames run past " +
                                                        std::to_string(skill.translationCount));
            return out;
        }
        if (hasR && !Fits(m.rotationOffset, m.frameCount, skill.rotationCount)) {
            out.refusal = SkillRefusal(path, skill, what + "rotations " + std::to_string(m.rotationOffset) + " + " +
                                                        std::to_string(m.frameCount) + " frames run past " +
                                                        std::to_string(skill.rotationCount));
            return out;
        }
        // The bone is looked up after the checks, so a bad channel refuses the skill even on a
        // bone that would be left out. A left-out motion does not count towards frameCount.
        const std::optional<int> bone = skel::matchStandardBone(skeleton, m.boneName);
        if (!bone) {
            clip.unknownBones.push_back(m.boneName);
            continue;
        }
        clip.frameCount = std::max(clip.frameCount, int{m.frameCount});
        BoneTrack track;
        track.bone = *bone;
        const auto frames = static_cast<std::size_t>(m.frameCount);
        if (hasT) {
            const auto first = static_cast<std::size_t>(m.translationOffset);
            track.translations.resize(frames);
            for (std::size_t f = 0; f < frames; ++f)
                track.translations[f] = {values[layout.TranslationIndex(first + f, 0)],
                                         values[layout.TranslationIndex(first + f, 1)],
                                         values[layout.TranslationIndex(first + f, 2)]};
        }
        if (hasR) {
            const auto first = static_cast<std::size_t>(m.rotationOffset);
            track.rotations.resize(frames);
            for (std::size_t f = 0; f < frames; ++f)
                track.rotations[f] = Normalized({values[layout.RotationIndex(first + f, 0)],
                                                 values[layout.RotationIndex(first + f, 1)],
                                                 values[layout.RotationIndex(first + f, 2)],
                                                 values[layout.RotationIndex(first + f, 3)]});
        }
        // SampleSkill takes frames - 1 as an unsigned number, so a track without frames must not
        // get in.
        if (!track.translations.empty() || !track.rotations.empty()) clip.tracks.push_back(std::move(track));
    }
    const double stated = skill.durationMs;
    clip.durationMs = std::isfinite(stated) && stated > 0 ? stated : clip.frameCount * kFrameMs;
    // A skill with neither a duration nor frames still gets one frame's length, because
    // FramePosition and SampleSkill divide by it.
    if (!(clip.durationMs > 0)) clip.durationMs = kFrameMs;
    out.clip = std::move(clip);
    return out;
}

double FramePosition(const SkillClip& clip, double timeMs, bool loop) {
    if (!std::isfinite(timeMs)) timeMs = 0;
    double t = loop ? std::fmod(timeMs, clip.durationMs) : std::clamp(timeMs, 0.0, clip.durationMs);
    // fmod keeps the sign of the time: -100 ms in a 1000 ms loop gives -100, moved up here to 900.
    if (t < 0) t += clip.durationMs;
    const double position = t / kFrameMs;
    // A time given as frame N x 1000 / 30 lands on frame N, not a hair before it (durations are floats).
    const double nearest = std::round(position);
    return std::abs(position - nearest) < 1e-4 ? nearest : position;
}

LocalPose SampleSkill(const SkillClip& clip, double framePosition, const PlayOptions& options) {
    LocalPose pose;
    if (!std::isfinite(framePosition) || framePosition < 0) framePosition = 0;
    const double whole = std::floor(framePosition);
    const auto fraction = static_cast<float>(framePosition - whole);
    for (const BoneTrack& track : clip.tracks) {
        const auto row = static_cast<std::size_t>(track.bone);
        const std::size_t frames = std::max(track.translations.size(), track.rotations.size());
        // Frames a and b and the fraction between them.
        std::size_t a = frames - 1, b = frames - 1;
        float f = 0;
        // For 30 looping frames, position 10.25 blends frames 10 and 11 by 0.25, and 29.25 blends
        // frame 29 and frame 0. Otherwise a and b both stay at 29 with f = 0.
        if (whole < double(frames - 1)) {
            a = static_cast<std::size_t>(whole);
            b = a + 1;
            f = fraction;
        } else if (options.loop && whole < double(frames)) {
            b = 0;
            f = fraction;
        }
        if (!track.translations.empty()) {
            skel::Float3 p = track.translations[a];
            skel::LerpVector(p, track.translations[b], f);
            pose.translation[row] = p;
            pose.animated[row] |= kTranslationAnimated;
        }
        if (!track.rotations.empty()) {
            pose.rotation[row] = f == 0 ? track.rotations[a] : Slerp(track.rotations[a], track.rotations[b], f);
            pose.animated[row] |= kRotationAnimated;
        }
    }
    if (options.moving && clip.moving) {
        // Held at the clip's duration so that the figure does not go past distance: 200 units over
        // 1000 ms gives 100 at frame 15.
        const double t = std::min(framePosition * kFrameMs, clip.durationMs);
        pose.forward = static_cast<float>(clip.distance * t / clip.durationMs);
    }
    return pose;
}

}  // namespace anim
