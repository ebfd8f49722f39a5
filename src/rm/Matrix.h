#pragma once
// 4x4 float matrix of the 3-D layer: rows, points as row vectors (p' = p x M), translation in row 3.
#include "rm/Vector.h"

namespace rm {

struct Matrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix Identity() { return {}; }
    static Matrix Translation(Vector3 t) {
        Matrix r;
        r.m[3][0] = t.x; r.m[3][1] = t.y; r.m[3][2] = t.z;
        return r;
    }
    static Matrix Scaling(Vector3 s) {
        Matrix r;
        r.m[0][0] = s.x; r.m[1][1] = s.y; r.m[2][2] = s.z;
        return r;
    }
};

inline Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

// Point (w = 1) and direction (w = 0) through the affine part.
inline Vector3 TransformPoint(Vector3 p, const Matrix& a) {
    return {p.x * a.m[0][0] + p.y * a.m[1][0] + p.z * a.m[2][0] + a.m[3][0],
            p.x * a.m[0][1] + p.y * a.m[1][1] + p.z * a.m[2][1] + a.m[3][1],
            p.x * a.m[0][2] + p.y * a.m[1][2] + p.z * a.m[2][2] + a.m[3][2]};
}
inline Vector3 TransformDirection(Vector3 p, const Matrix& a) {
    return {p.x * a.m[0][0] + p.y * a.m[1][0] + p.z * a.m[2][0],
            p.x * a.m[0][1] + p.y * a.m[1][1] + p.z * a.m[2][1],
            p.x * a.m[0][2] + p.y * a.m[1][2] + p.z * a.m[2][2]};
}

inline Matrix Transpose(const Matrix& a) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

// The inverse by cofactors; a singular matrix gives the identity and false in *ok.
[[nodiscard]] Matrix Inverse(const Matrix& a, bool* ok = nullptr);

// The turn frames use: theta radians about axis (made unit), left-handed, so that a positive angle about
// +y takes +x towards -z, about +x takes +y towards +z, about +z takes +x towards +y. It is the transpose
// of MatrixFromQuaternion(QuaternionFromRotation(axis, theta)) (rm/Quaternion.h). A zero axis gives the
// identity.
Matrix RotationMatrix(Vector3 axis, float theta);

}  // namespace rm
