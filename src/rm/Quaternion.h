#pragma once
// Unit quaternions stored scalar first (s, then the vector part), as the retained-mode platform stores
// them and as the standard skeleton tables are written.
#include "math/Matrix4.h"
#include "rm/Vector.h"

namespace rm {

struct Quaternion {
    float s = 1;
    Vector3 v;
};

// (cos(theta/2), sin(theta/2) * unit axis). A zero axis gives the identity.
Quaternion QuaternionFromRotation(Vector3 axis, float theta);

// The turn frames use: theta radians about axis (made unit), left-handed, so that a positive angle about
// +y takes +x towards -z, about +x takes +y towards +z, about +z takes +x towards +y. It is the transpose
// of the quaternion's matrix (math::MatrixFromQuaternion of QuaternionFromRotation(axis, theta)). A zero
// axis gives the identity.
[[nodiscard]] math::Matrix4 RotationMatrix(Vector3 axis, float theta);

// Hamilton product: the turn of b followed by the turn of a, in quaternion algebra.
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);

// Spherical interpolation from a (alpha 0) to b (alpha 1) along the shorter arc; falls back to a
// normalised linear blend when the two are nearly equal.
Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b, float alpha);

}  // namespace rm
