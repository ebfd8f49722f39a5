#pragma once
// Unit quaternions stored scalar first (s, then the vector part), as the retained-mode platform stores
// them and as the standard skeleton tables are written.
#include "rm/Matrix.h"
#include "rm/Vector.h"

namespace rm {

struct Quaternion {
    float s = 1;
    Vector3 v;
};

// (cos(theta/2), sin(theta/2) * unit axis). A zero axis gives the identity.
Quaternion QuaternionFromRotation(Vector3 axis, float theta);

// The platform's formula, the quaternion taken as given (not normalised):
//   [0][0] = 1 - 2(y^2 + z^2)  [0][1] = 2(xy - sz)  [0][2] = 2(xz + sy)
//   [1][0] = 2(xy + sz)  [1][1] = 1 - 2(x^2 + z^2)  [1][2] = 2(yz - sx)
//   [2][0] = 2(xz - sy)  [2][1] = 2(yz + sx)  [2][2] = 1 - 2(x^2 + y^2), no translation.
// The skeleton layer has the same formula for its own Matrix4: it stands on std alone and this layer on
// nothing of ours, so neither can call the other.
Matrix MatrixFromQuaternion(const Quaternion& q);

// Hamilton product: the turn of b followed by the turn of a, in quaternion algebra.
Quaternion QuaternionMultiply(const Quaternion& a, const Quaternion& b);

// Spherical interpolation from a (alpha 0) to b (alpha 1) along the shorter arc; falls back to a
// normalised linear blend when the two are nearly equal.
Quaternion QuaternionSlerp(const Quaternion& a, const Quaternion& b, float alpha);

}  // namespace rm
