#include "Skills.h"

#include <cmath>

#include "anim/CfpCodec.h"
#include "anim/PosedFigure.h"
#include "anim/SkillBuilder.h"
#include "skeleton/BoneTransforms.h"
#include "skeleton/StandardSkeletons.h"

namespace samplegen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A quaternion as the files store it (x y z w) of a rotation matrix made by math::MatrixFromQuaternion.
anim::Quat StoredQuaternion(const math::Matrix4& matrix) {
    // From the largest of the four components, so that half-turns (a trace near -1) stay exact.
    const auto m = [&](int r, int c) { return double(matrix.m[r][c]); };
    const double trace = m(0, 0) + m(1, 1) + m(2, 2);
    double s, x, y, z;
    if (trace > 0) {
        const double k = 2 * std::sqrt(1 + trace);
        s = k / 4, x = (m(2, 1) - m(1, 2)) / k, y = (m(0, 2) - m(2, 0)) / k, z = (m(1, 0) - m(0, 1)) / k;
    } else if (m(0, 0) >= m(1, 1) && m(0, 0) >= m(2, 2)) {
        const double k = 2 * std::sqrt(1 + m(0, 0) - m(1, 1) - m(2, 2));
        x = k / 4, s = (m(2, 1) - m(1, 2)) / k, y = (m(0, 1) + m(1, 0)) / k, z = (m(0, 2) + m(2, 0)) / k;
    } else if (m(1, 1) >= m(2, 2)) {
        const double k = 2 * std::sqrt(1 + m(1, 1) - m(0, 0) - m(2, 2));
        y = k / 4, s = (m(0, 2) - m(2, 0)) / k, x = (m(0, 1) + m(1, 0)) / k, z = (m(1, 2) + m(2, 1)) / k;
    } else {
        const double k = 2 * std::sqrt(1 + m(2, 2) - m(0, 0) - m(1, 1));
        z = k / 4, s = (m(1, 0) - m(0, 1)) / k, x = (m(0, 2) + m(2, 0)) / k, y = (m(1, 2) + m(2, 1)) / k;
    }
    return anim::Normalized({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(s)});
}

math::Matrix4 RotationOnly(math::Matrix4 m) {
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0;
    return m;
}

// Bone row's local rotation turned by degrees about the model's x axis (the figure's left-right axis) at
// its joint, as stored: R_local x P x Rx x P^T, P the parent's rest rotation in model space.
anim::Quat SwungAboutX(const skel::Skeleton& rest, int row, double degrees) {
    const skel::SkeletonBone& bone = rest[static_cast<std::size_t>(row)];
    const math::Matrix4 p = RotationOnly(skel::BoneWorldMatrix(rest, bone.parent, nullptr, false));
    math::Matrix4 swing;
    swing.rotate(static_cast<float>(degrees), 0, 0);
    math::Matrix4 local = bone.rotation;
    local.multiply(p);
    local.multiply(swing);
    local.multiply(math::Transpose(p));
    return StoredQuaternion(local);
}

using Track = anim::BoneFrames;

character::TimeProperty Event(double ms, const char* key, const char* value) {
    return {static_cast<std::int32_t>(std::lround(ms)), {{key, value}}};
}

// The skill of the tracks with its animation data encoded.
void AddSkill(SkillSample& out, const std::string& name, int frames, float distance, bool moving,
              const std::vector<Track>& tracks) {
    anim::BuiltSkill built = anim::BuildSkill(name, frames * anim::kFrameMs, distance, moving, tracks);
    const anim::CfpLayout layout{built.skill.translationCount, built.skill.rotationCount};
    out.animations.push_back({name, anim::EncodeCfp(built.values, layout, 2e-4f)});
    out.file.skills.push_back(std::move(built.skill));
}

// ROOT as the files hold it: RootHeight above the ground, turned back from our frame, bobbing by bob.
skel::Float3 FileRoot(const skel::Skeleton& rest, float bob) {
    const skel::Float3 t = rest[0].translation;
    return {-t.x, t.y + anim::RootHeight(rest) + bob, -t.z};
}

}  // namespace

SkillSample MakeSkillSample() {
    skel::buildSkeletons();
    const skel::Skeleton& rest = skel::AdultSkeleton;
    const skel::BoneDef& root = skel::AdultBoneDefs[0];
    const anim::Quat rootRest{root.rotation.x, root.rotation.y, root.rotation.z, root.rotation.s};
    SkillSample out;

    // A walking loop of 32 frames: the legs swing 25 degrees either way, half a cycle apart, the knee
    // bends as its leg comes forward, the arms swing against the legs, and the body bobs twice a cycle.
    constexpr int kWalkFrames = 32;
    const auto row = [&](const char* name) { return *skel::matchStandardBone(rest, name); };
    Track rootTrack{"ROOT", {}, {}, {Event(0, "interruptable", "0"), Event(500, "interruptable", "1")}, 0};
    Track left{"L_LEG", {}, {}, {}, 0}, right{"R_LEG", {}, {}, {}, 0}, leftKnee{"L_LEG1", {}, {}, {}, 0},
        rightKnee{"R_LEG1", {}, {}, {}, 0}, leftArm{"L_ARM1", {}, {}, {}, 0}, rightArm{"R_ARM1", {}, {}, {}, 0};
    Track leftFoot{"L_FOOT", {}, {}, {Event(0, "footstep", "1")}, kWalkFrames};
    Track rightFoot{"R_FOOT", {}, {}, {Event(16 * anim::kFrameMs, "footstep", "2"), Event(24 * anim::kFrameMs, "xevt", "101")},
                    kWalkFrames};
    for (int f = 0; f < kWalkFrames; ++f) {
        const double phase = 2 * kPi * f / kWalkFrames;
        const double swing = 25 * std::sin(phase);
        rootTrack.translations.push_back(FileRoot(rest, static_cast<float>(0.06 * std::cos(2 * phase) - 0.06)));
        rootTrack.rotations.push_back(rootRest);
        left.rotations.push_back(SwungAboutX(rest, row("L_LEG"), swing));
        right.rotations.push_back(SwungAboutX(rest, row("R_LEG"), -swing));
        leftKnee.rotations.push_back(SwungAboutX(rest, row("L_LEG1"), -20 - 20 * std::cos(phase)));
        rightKnee.rotations.push_back(SwungAboutX(rest, row("R_LEG1"), -20 + 20 * std::cos(phase)));
        leftArm.rotations.push_back(SwungAboutX(rest, row("L_ARM1"), -0.8 * swing));
        rightArm.rotations.push_back(SwungAboutX(rest, row("R_ARM1"), 0.8 * swing));
    }
    // The feet keep their rest rotation: a motion with no channels, there for its events.
    AddSkill(out, "a2o-walk", kWalkFrames, 2.4f, true,
             {rootTrack, left, right, leftKnee, rightKnee, leftArm, rightArm, leftFoot, rightFoot});

    // A wave of 30 frames in place: the right arm rises and the forearm waves.
    constexpr int kWaveFrames = 30;
    Track shoulder{"R_ARM1", {}, {}, {Event(15 * anim::kFrameMs, "xevt", "101")}, 0}, forearm{"R_ARM2", {}, {}, {}, 0};
    for (int f = 0; f < kWaveFrames; ++f) {
        const double t = double(f) / (kWaveFrames - 1);
        shoulder.rotations.push_back(SwungAboutX(rest, row("R_ARM1"), 70 * std::sin(kPi * t)));
        forearm.rotations.push_back(SwungAboutX(rest, row("R_ARM2"), 30 * std::sin(4 * kPi * t)));
    }
    AddSkill(out, "a2o-wave", kWaveFrames, 0, false, {shoulder, forearm});
    return out;
}

}  // namespace samplegen
