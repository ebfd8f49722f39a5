/*
 * Builds, multiplies and blends scalar-first quaternions, with rotation matrices made by way of
 * the axis-and-angle quaternion.
 */
#include "rm/Quaternion.h"

#include <cmath>

namespace rm {

Quaternion QuaternionFromRotation(Vector3 axis, float theta) {
    const float len = Modulus(axis);
    if (len == 0) return {};
    const float h = theta * 0.5f;
    return {std::cos(h), axis * (std::sin(h) / len)};
}

math::Matrix4 RotationMatrix(Vector3 axis, float theta) {
    const Quaternion q = QuaternionFromRotation(axis, theta);
    return math::Transpose(math::MatrixFromQuaternion(q.s, q.v.x, q.v.y, q.v.z));
}

Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b) {
    return {a.s * b.s - Dot(a.v, b.v), a.v * b.s + b.v * a.s + Cross(a.v, b.v)};
}

Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b, float alpha) {
    float cosom = a.s * b.s + Dot(a.v, b.v);
    Quaternion end = b;
    // A quaternion and its negative are the same turn, so flipping b picks the shorter arc without
    // changing where it ends.
    if (cosom < 0) {
        cosom = -cosom;
        end = {-b.s, -b.v};
    }
    float wa = 1 - alpha, wb = alpha;
    // Near 1 the sine below approaches zero and the division loses its accuracy, so the linear
    // weights stay; the normalisation afterwards restores unit length.
    if (cosom < 0.9999f) {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        wa = std::sin((1 - alpha) * omega) / sinom;
        wb = std::sin(alpha * omega) / sinom;
    }
    Quaternion r{a.s * wa + end.s * wb, a.v * wa + end.v * wb};
    const float n = std::sqrt(r.s * r.s + Dot(r.v, r.v));
    if (n > 0) r = {r.s / n, r.v * (1 / n)};
    return r;
}

}  // namespace rm
