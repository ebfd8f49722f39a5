#pragma once
// The one 4x4 single-precision matrix of the program, for bone and warp transforms as for frames and the
// camera. Row-major m[r][j]; points are row vectors, p' = p x M, with the translation in row 3. The fourth
// column is never used for points (no division).
//
// The placements compare exactly with recorded numbers, so every product here keeps its order of
// operations: the sum over k left to right, and a chain of products one at a time, left to right.

namespace math {

struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4 Translation(float x, float y, float z) {
        Matrix4 r;
        r.m[3][0] = x, r.m[3][1] = y, r.m[3][2] = z;
        return r;
    }
    static Matrix4 Scaling(float x, float y, float z) {
        Matrix4 r;
        r.m[0][0] = x, r.m[1][1] = y, r.m[2][2] = z;
        return r;
    }

    // The skeleton's operations, each changing the matrix it is applied to.
    void identity() { *this = {}; }
    void copy(const Matrix4& n) { *this = n; }
    // M becomes M x N.
    void multiply(const Matrix4& n);
    // Angles in degrees; M becomes M x Rz(az) x Rx(ax) x Ry(ay), one product at a time. All three exactly
    // 0 leaves M as it is, bit for bit.
    void rotate(float ax, float ay, float az);
    // M becomes M x Translation(x, y, z).
    void translate(float x, float y, float z);
    // P is any record with float members x, y, z (rm::Vector3, skel::Float3, ...).
    template <class P>
    void transformPoint(P& p) const;
    template <class P, class Q>
    void transformPointTo(const P& p, Q& q) const;

    bool operator==(const Matrix4& o) const;
};

// The standard product, (A x B)[i][j] = sum over k of A[i][k] B[k][j].
[[nodiscard]] Matrix4 operator*(const Matrix4& a, const Matrix4& b);

// The point (w = 1) through the whole affine part.
template <class P>
[[nodiscard]] P TransformPoint(const P& p, const Matrix4& a) {
    P q = p;
    a.transformPointTo(p, q);
    return q;
}
// The upper 3x3 only (w = 0): for directions and normals, which row 3 must not move.
template <class P>
[[nodiscard]] P TransformDirection(const P& p, const Matrix4& a) {
    P q = p;
    q.x = p.x * a.m[0][0] + p.y * a.m[1][0] + p.z * a.m[2][0];
    q.y = p.x * a.m[0][1] + p.y * a.m[1][1] + p.z * a.m[2][1];
    q.z = p.x * a.m[0][2] + p.y * a.m[1][2] + p.z * a.m[2][2];
    return q;
}

template <class P, class Q>
void Matrix4::transformPointTo(const P& p, Q& q) const {
    const float x = p.x, y = p.y, z = p.z;
    q.x = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    q.y = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    q.z = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
}
template <class P>
void Matrix4::transformPoint(P& p) const {
    transformPointTo(p, p);
}

[[nodiscard]] Matrix4 Transpose(const Matrix4& a);

// The inverse by cofactors; a singular matrix gives the identity and false in *ok.
[[nodiscard]] Matrix4 Inverse(const Matrix4& a, bool* ok = nullptr);

// Degrees to radians as the editor has always done it: degrees x 0.0055555557 (the float nearest 1/180)
// x pi, with negative angles moved up by 2 pi before sine and cosine are taken.
[[nodiscard]] float DegreesToRadians(float degrees);

// The rotation matrix of a quaternion (s, x, y, z), taken as given (not normalised), in the platform's
// formula:
//   [0][0] = 1 - 2(y^2 + z^2)  [0][1] = 2(xy - sz)  [0][2] = 2(xz + sy)
//   [1][0] = 2(xy + sz)  [1][1] = 1 - 2(x^2 + z^2)  [1][2] = 2(yz - sx)
//   [2][0] = 2(xz - sy)  [2][1] = 2(yz + sx)  [2][2] = 1 - 2(x^2 + y^2), no translation.
[[nodiscard]] Matrix4 MatrixFromQuaternion(float s, float x, float y, float z);

}  // namespace math
