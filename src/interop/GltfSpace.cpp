/*
 * Turns the bones of a game skeleton into glTF joint frames, and carries points between the two
 * spaces. BuildGltfSkeleton gets each bone's local frame from LocalJoint, chains it onto the
 * parent's world with Then, and keeps the Inverse of the result as the inverse bind. The joints
 * share their row numbers with the skeleton, and the lift measured in one pass feeds the next.
 */
#include "interop/GltfSpace.h"

#include <algorithm>
#include <cmath>

namespace interop {

Vec3d Rigid::Apply(const Vec3d& p) const {
    Vec3d q = Turn(p);
    for (std::size_t i = 0; i < 3; ++i) q[i] += t[i];
    return q;
}

Vec3d Rigid::Turn(const Vec3d& v) const {
    Vec3d q{};
    for (std::size_t i = 0; i < 3; ++i) q[i] = r[i][0] * v[0] + r[i][1] * v[1] + r[i][2] * v[2];
    return q;
}

Rigid Rigid::Then(const Rigid& inner) const {
    Rigid m;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m.r[i][j] = r[i][0] * inner.r[0][j] + r[i][1] * inner.r[1][j] + r[i][2] * inner.r[2][j];
    // Sending the inner shift through Apply both turns it and adds this motion's own t.
    m.t = Apply(inner.t);
    return m;
}

// The transpose undoes r and the turned, negated t undoes the shift. This holds only while r is
// orthonormal; a map with scale or shear needs a general inverse.
Rigid Rigid::Inverse() const {
    Rigid m;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m.r[i][j] = r[j][i];
    const Vec3d back = m.Turn(t);
    m.t = {-back[0], -back[1], -back[2]};
    return m;
}

std::array<double, 16> Rigid::ColumnMajor() const {
    std::array<double, 16> c{};
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 3; ++i) c[j * 4 + i] = r[i][j];
    for (std::size_t i = 0; i < 3; ++i) c[12 + i] = t[i];
    c[15] = 1;
    return c;
}

Quatd QuaternionOf(const Rigid& m) {
    const auto& r = m.r;
    Quatd q{};
    const double trace = r[0][0] + r[1][1] + r[2][2];
    // The branches pick a component of at least one half, so for a rotation s is 2 or more and the
    // divisions stay accurate. A half turn about y has the diagonal -1, 1, -1 and trace -1; the y
    // branch then gives s = 4 and the quaternion 0, 1, 0, 0.
    if (trace > 0) {
        const double s = std::sqrt(trace + 1) * 2;
        q = {(r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, s / 4};
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const double s = std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]) * 2;
        q = {s / 4, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s};
    } else if (r[1][1] > r[2][2]) {
        const double s = std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]) * 2;
        q = {(r[0][1] + r[1][0]) / s, s / 4, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s};
    } else {
        const double s = std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]) * 2;
        q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, s / 4, (r[1][0] - r[0][1]) / s};
    }
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    const double sign = q[3] < 0 ? -1 : 1;
    for (double& c : q) c *= sign / length;
    return q;
}

Rigid RigidOf(const Quatd& q0, const Vec3d& t) {
    // Dividing by the length lets callers pass unnormalised values, but a quaternion of length
    // zero has no turn to give and must not come here.
    const double n = std::sqrt(q0[0] * q0[0] + q0[1] * q0[1] + q0[2] * q0[2] + q0[3] * q0[3]);
    const double x = q0[0] / n, y = q0[1] / n, z = q0[2] / n, w = q0[3] / n;
    Rigid m;
    m.r = {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
    m.t = t;
    return m;
}

Vec3d MirrorDirection(const Vec3d& v) { return {v[0], v[1], -v[2]}; }

Vec3d ToJointSpace(const Vec3d& p, double unitsPerMetre) {
    return {p[0] / unitsPerMetre, p[1] / unitsPerMetre, -p[2] / unitsPerMetre};
}

Vec3d FromJointSpace(const Vec3d& p, double unitsPerMetre) {
    return {p[0] * unitsPerMetre, p[1] * unitsPerMetre, -p[2] * unitsPerMetre};
}

JointFrame LocalJoint(const math::Matrix4& rotation, const skel::Float3& translation, bool root, double lift) {
    // Row vectors turn by m; columns by its transpose; the mirror M conjugates it: M R M flips the signs
    // of the entries that mix z with x or y.
    Rigid local;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            const double flip = (i == 2) != (j == 2) ? -1 : 1;
            local.r[i][j] = flip * double(rotation.m[j][i]);
        }
    local.t = ToJointSpace({translation.x, translation.y, translation.z});
    // The lift is in metres, so it is added after the scaling: a root at 3, 6, 1.5 becomes 1, 2,
    // -0.5, and a lift of 0.9 makes its y 2.9.
    if (root) local.t[1] += lift;
    JointFrame frame;
    frame.rotation = QuaternionOf(local);
    frame.translation = local.t;
    frame.world = RigidOf(frame.rotation, frame.translation);
    return frame;
}

GltfSkeleton BuildGltfSkeleton(const skel::Skeleton& skeleton) {
    GltfSkeleton out;
    // Two passes: the first finds the lowest joint without lift, the second places everything lifted.
    for (int pass = 0; pass < 2; ++pass) {
        double lowest = 0;
        for (std::size_t k = 0; k < skeleton.size(); ++k) {
            const skel::SkeletonBone& b = skeleton[k];
            JointFrame f = LocalJoint(b.rotation, b.translation, b.parent < 0, out.lift);
            // The parent's world must already hold this pass's value, so a parent has to come
            // before its children in the skeleton. Only roots are lifted directly; the other bones
            // inherit the lift here.
            if (b.parent >= 0) f.world = out.joints[static_cast<std::size_t>(b.parent)].world.Then(f.world);
            f.inverseBind = f.world.Inverse();
            // The first bone seeds the minimum; starting from 0 would miss a skeleton wholly above
            // y = 0, which needs a negative lift.
            lowest = k == 0 ? f.world.t[1] : std::min(lowest, f.world.t[1]);
            out.joints[k] = f;
        }
        if (pass == 0) out.lift = -lowest;
    }
    return out;
}

}  // namespace interop
