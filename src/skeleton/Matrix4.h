#pragma once
// 4x4 single-precision matrix for bone and warp transforms. Row-major M[r][j]; points are row vectors,
// p' = p x M, with the translation in row 3. The fourth column is never used for points (no division).
#include <cstdint>

namespace skel {

struct Float3 {
    float x = 0, y = 0, z = 0;
};

struct Matrix4 {
    float m[4][4];

    Matrix4() { identity(); }

    void identity();
    void copy(const Matrix4& n) { *this = n; }
    // M becomes M x N.
    void multiply(const Matrix4& n);
    // Angles in degrees; M becomes M x Rz(az) x Rx(ax) x Ry(ay). All three exactly 0 leaves M as it is.
    void rotate(float ax, float ay, float az);
    // M becomes M x T, T the identity with row 3 = (x, y, z, 1).
    void translate(float x, float y, float z);

    // P is any record with float members x, y, z (Float3, rm::Vector3, ...).
    template <class P>
    void transformPoint(P& p) const {
        P q;
        transformPointTo(p, q);
        p = q;
    }
    template <class P, class Q>
    void transformPointTo(const P& p, Q& q) const {
        const float x = p.x, y = p.y, z = p.z;
        q.x = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
        q.y = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
        q.z = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    }
    // The upper 3x3 only: for directions (normals), where row 3 must not apply.
    template <class P>
    void TransformDirection(P& p) const {
        const float x = p.x, y = p.y, z = p.z;
        p.x = x * m[0][0] + y * m[1][0] + z * m[2][0];
        p.y = x * m[0][1] + y * m[1][1] + z * m[2][1];
        p.z = x * m[0][2] + y * m[1][2] + z * m[2][2];
    }

    bool operator==(const Matrix4& o) const;
};

// Degrees to radians as the editor has always done it: degrees x 0.0055555557 (the float nearest 1/180)
// x pi, with negative angles moved up by 2 pi before sine and cosine are taken.
[[nodiscard]] float DegreesToRadians(float degrees);

// The rotation matrix of a quaternion (s, x, y, z), used as given (not normalised). rm::MatrixFromQuaternion
// is the same formula for the 3-D layer's matrices: this layer uses std alone, so it cannot call that one.
[[nodiscard]] Matrix4 MatrixFromQuaternion(float s, float x, float y, float z);

}  // namespace skel
