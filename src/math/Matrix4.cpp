/*
 * Multiplies, compares, transposes and inverts 4x4 float matrices, and builds rotations from
 * angles in degrees or from a quaternion. rotate and translate go through multiply and so through
 * operator*, which puts the new step on the right: it acts on a point after what the matrix
 * already holds. A new Matrix4 starts as the identity, so the builders here write just the cells
 * that may differ from it.
 */
#include "math/Matrix4.h"

#include <cmath>

namespace math {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// The float nearest 1/180, the factor the editor has always turned degrees with.
constexpr float kOneOver180 = 0.0055555557f;

}  // namespace

// The sums go into a separate matrix, so multiply can assign the result over its own left operand
// without reading cells already changed.
Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

// Exact comparison with no tolerance: 0 equals -0, and a matrix holding a NaN is unequal even to
// itself.
bool Matrix4::operator==(const Matrix4& o) const {
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j)
            if (m[r][j] != o.m[r][j]) return false;
    return true;
}

float DegreesToRadians(float degrees) {
    float radians = degrees * kOneOver180 * kPi;
    // -90 first gives about -1.571 and leaves as about 4.712; 450 is not reduced and stays about
    // 7.854.
    if (radians < 0) radians += 2 * kPi;
    return radians;
}

void Matrix4::multiply(const Matrix4& n) { *this = *this * n; }

void Matrix4::rotate(float ax, float ay, float az) {
    // Even a product with the identity can change bits: a -0 cell can become 0 once the other
    // terms are added.
    if (ax == 0 && ay == 0 && az == 0) return;
    const float rx = DegreesToRadians(ax), ry = DegreesToRadians(ay), rz = DegreesToRadians(az);
    const float cz = std::cos(rz), sz = std::sin(rz);
    const float cx = std::cos(rx), sx = std::sin(rx);
    const float cy = std::cos(ry), sy = std::sin(ry);

    Matrix4 z;
    // Row 0 is where the x axis goes: for az = 90 about (0, 1, 0), so x turns towards y. Likewise
    // the next matrix takes y towards z, and the last z towards x.
    z.m[0][0] = cz, z.m[0][1] = sz, z.m[1][0] = -sz, z.m[1][1] = cz;
    Matrix4 x;
    x.m[1][1] = cx, x.m[1][2] = sx, x.m[2][1] = -sx, x.m[2][2] = cx;
    Matrix4 y;
    y.m[0][0] = cy, y.m[0][2] = -sy, y.m[2][0] = sy, y.m[2][2] = cy;
    // One product at a time, in this order, so the rounding is that of the sequence.
    multiply(z);
    multiply(x);
    multiply(y);
}

void Matrix4::translate(float x, float y, float z) { multiply(Translation(x, y, z)); }

// For a pure rotation this is also the inverse, which Frame::SetVelocity relies on.
Matrix4 Transpose(const Matrix4& a) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

Matrix4 MatrixFromQuaternion(float s, float x, float y, float z) {
    Matrix4 q;
    q.m[0][0] = 1 - 2 * (y * y + z * z);
    // The signs turn the opposite way to rotate: s = z = 0.7071 gives row 0 about (0, -1, 0),
    // where rotate(0, 0, 90) gives (0, 1, 0).
    q.m[0][1] = 2 * (x * y - s * z);
    q.m[0][2] = 2 * (x * z + s * y);
    q.m[1][0] = 2 * (x * y + s * z);
    q.m[1][1] = 1 - 2 * (x * x + z * z);
    q.m[1][2] = 2 * (y * z - s * x);
    q.m[2][0] = 2 * (x * z - s * y);
    q.m[2][1] = 2 * (y * z + s * x);
    q.m[2][2] = 1 - 2 * (x * x + y * y);
    return q;
}

Matrix4 Inverse(const Matrix4& a, bool* ok) {
    // The cells as one run of 16: m[4 * r + j] is cell [r][j]. inv has the same layout, with the
    // cofactors already transposed.
    const float* m = &a.m[0][0];
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Row 0 of the matrix times column 0 of inv is the determinant. Scaling(2, 4, 5) gives inv[0]
    // = 20 and det = 40, so cell [0][0] of the inverse is 20 / 40 = 0.5.
    const double det = double(m[0]) * inv[0] + double(m[1]) * inv[4] + double(m[2]) * inv[8] +
                       double(m[3]) * inv[12];
    if (det == 0 || !std::isfinite(det)) {
        if (ok) *ok = false;
        return {};
    }
    if (ok) *ok = true;
    Matrix4 r;
    const float d = float(1.0 / det);
    for (int i = 0; i < 16; ++i) (&r.m[0][0])[i] = inv[i] * d;
    return r;
}

}  // namespace math
