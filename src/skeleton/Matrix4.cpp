/*
 * Does the arithmetic behind the bone matrices. Rotation and translation each build a small matrix
 * and append it through multiply, so with row vectors the step appended last acts last on a point.
 */
#include "skeleton/Matrix4.h"

#include <cmath>

namespace skel {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// The float nearest 1/180, the factor the editor has always turned degrees with.
constexpr float kOneOver180 = 0.0055555557f;

}  // namespace

void Matrix4::identity() {
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) m[r][j] = r == j ? 1.0f : 0.0f;
}

// The product is gathered in a separate array because each element needs a whole row of the old M.
// This also makes m.multiply(m) work.
void Matrix4::multiply(const Matrix4& n) {
    float out[4][4];
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j)
            out[r][j] = m[r][0] * n.m[0][j] + m[r][1] * n.m[1][j] + m[r][2] * n.m[2][j] + m[r][3] * n.m[3][j];
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) m[r][j] = out[r][j];
}

float DegreesToRadians(float degrees) {
    float radians = degrees * kOneOver180 * kPi;
    // One turn is added, once: -90 gives -1.5708, then 4.7124. An angle below -360 stays negative,
    // which sine and cosine accept.
    if (radians < 0) radians += 2 * kPi;
    return radians;
}

void Matrix4::rotate(float ax, float ay, float az) {
    if (ax == 0 && ay == 0 && az == 0) return;
    const float rx = DegreesToRadians(ax), ry = DegreesToRadians(ay), rz = DegreesToRadians(az);
    const float cz = std::cos(rz), sz = std::sin(rz);
    const float cx = std::cos(rx), sx = std::sin(rx);
    const float cy = std::cos(ry), sy = std::sin(ry);

    Matrix4 z;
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

void Matrix4::translate(float x, float y, float z) {
    Matrix4 t;
    t.m[3][0] = x, t.m[3][1] = y, t.m[3][2] = z;
    multiply(t);
}

// Exact comparison without tolerance: 0 equals -0, and a matrix holding a NaN is not equal even to
// itself.
bool Matrix4::operator==(const Matrix4& o) const {
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j)
            if (m[r][j] != o.m[r][j]) return false;
    return true;
}

// The signs are opposite to those in rotate: s = z = 0.7071 gives m[0][1] = -1, so row vector (1,
// 0, 0) goes to (0, -1, 0), while rotate(0, 0, 90) sends it to (0, 1, 0).
Matrix4 MatrixFromQuaternion(float s, float x, float y, float z) {
    Matrix4 q;
    q.m[0][0] = 1 - 2 * (y * y + z * z);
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

}  // namespace skel
