#pragma once
// Where a skin's numbers go in glTF and back. The game's space is left-handed and our standard skeleton
// stands turned half a turn so that it faces our camera; glTF is right-handed, in metres, +Y up and looks
// at an asset's front from +Z. Mirroring z alone does both at once: the figure faces +Z, keeps its left
// hand on its own left (+X) and stays upright. Lengths are divided by kUnitsPerMetre, and the figure is
// lifted so that its lowest joint stands on y = 0.
#include <array>
#include <cstddef>

#include "skeleton/StandardSkeletons.h"

namespace interop {

// Our units per metre: an adult stands about 5.6 units tall, so 3 makes a Sim about 1.85 m. Written into
// every file (asset.extras) and read back from it, so an import undoes exactly what its export did.
inline constexpr double kUnitsPerMetre = 3.0;

using Vec3d = std::array<double, 3>;
using Quatd = std::array<double, 4>;  // x, y, z, w as glTF orders them

// A rigid motion in column-vector form: p' = r p + t.
struct Rigid {
    std::array<std::array<double, 3>, 3> r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Vec3d t{0, 0, 0};

    [[nodiscard]] Vec3d Apply(const Vec3d& p) const;
    [[nodiscard]] Vec3d Turn(const Vec3d& v) const;  // r only
    [[nodiscard]] Rigid Then(const Rigid& inner) const;  // this after inner
    [[nodiscard]] Rigid Inverse() const;
    // Column-major 4 x 4, as glTF stores matrices.
    [[nodiscard]] std::array<double, 16> ColumnMajor() const;
};

[[nodiscard]] Quatd QuaternionOf(const Rigid& m);  // unit, w >= 0
[[nodiscard]] Rigid RigidOf(const Quatd& q, const Vec3d& t);  // q need not be unit

// One bone's place in glTF: its node's local rotation and translation, its world and its inverse bind.
struct JointFrame {
    Quatd rotation{0, 0, 0, 1};
    Vec3d translation{0, 0, 0};
    Rigid world;
    Rigid inverseBind;
};

// The skeleton at rest in glTF space, the lift and scale applied, by standard bone row.
struct GltfSkeleton {
    std::array<JointFrame, skel::kStandardBoneCount> joints;
    double lift = 0;  // glTF metres added to y
};

// A bone's local rotation (our row-vector matrix: the bone's turn in its parent) and translation as glTF
// node values; root: the bone has no parent and takes the lift.
[[nodiscard]] JointFrame LocalJoint(const math::Matrix4& rotation, const skel::Float3& translation, bool root, double lift);
[[nodiscard]] GltfSkeleton BuildGltfSkeleton(const skel::Skeleton& skeleton);

// A point or direction of a bone's own space as the glTF joint's own space holds it, and back.
[[nodiscard]] Vec3d ToJointSpace(const Vec3d& p, double unitsPerMetre = kUnitsPerMetre);
[[nodiscard]] Vec3d FromJointSpace(const Vec3d& p, double unitsPerMetre = kUnitsPerMetre);
[[nodiscard]] Vec3d MirrorDirection(const Vec3d& v);  // directions change hands, not size

}  // namespace interop
