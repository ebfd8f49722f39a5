#include "math/Matrix4.h"

#include <gtest/gtest.h>

namespace math {
namespace {

// Any record with float x, y, z is a point to the matrix.
struct Float3 {
    float x = 0, y = 0, z = 0;
};

Matrix4 Sample() {
    Matrix4 m;
    float v = 0.25f;
    for (auto& row : m.m)
        for (float& e : row) e = (v += 0.37f);
    return m;
}

void ExpectNear(const Float3& a, const Float3& b, float tol = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Matrix4, ZeroRotationLeavesMatrixBitForBit) {
    Matrix4 m = Sample();
    const Matrix4 before = m;
    m.rotate(0, 0, 0);
    EXPECT_TRUE(m == before);
}

TEST(Matrix4, RotationTurnsAxesAsDocumented) {
    struct Case {
        float ax, ay, az;
        Float3 in, out;
    };
    const Case cases[] = {
        {0, 90, 0, {1, 0, 0}, {0, 0, -1}},  // about y: z towards x
        {0, 90, 0, {0, 0, 1}, {1, 0, 0}},
        {90, 0, 0, {0, 1, 0}, {0, 0, 1}},  // about x: y towards z
        {0, 0, 90, {1, 0, 0}, {0, 1, 0}},  // about z: x towards y
        {0, 0, 180, {1, 2, 3}, {-1, -2, 3}},
        // z first, then x, then y: x -> y -> z -> x, and y -> -x -> -x -> z
        {90, 90, 90, {1, 0, 0}, {1, 0, 0}},
        {90, 90, 90, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << " " << c.ay << " " << c.az);
        Matrix4 m;
        m.rotate(c.ax, c.ay, c.az);
        Float3 p = c.in;
        m.transformPoint(p);
        ExpectNear(p, c.out);
    }
}

TEST(Matrix4, NegativeAnglesMatchTheirPositiveTurn) {
    Matrix4 a, b;
    a.rotate(-90, 0, 0);
    b.rotate(270, 0, 0);
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[r][j], b.m[r][j], 1e-6f) << r << "," << j;
}

TEST(Matrix4, RadiansUseTheStoredFactor) {
    EXPECT_EQ(DegreesToRadians(180), 180 * 0.0055555557f * 3.14159265358979323846f);
    EXPECT_GT(DegreesToRadians(-1), 6.2f);
    EXPECT_EQ(DegreesToRadians(0), 0.0f);
}

TEST(Matrix4, RotateMultipliesOnTheRight) {
    // A translation first, then a turn: the translation row turns with it.
    Matrix4 m;
    m.translate(1, 0, 0);
    m.rotate(0, 0, 90);
    Float3 origin;
    m.transformPoint(origin);
    ExpectNear(origin, {0, 1, 0});
}

TEST(Matrix4, MultiplyIsTheStandardProduct) {
    Matrix4 a = Sample(), b;
    b.m[0][0] = 2, b.m[1][1] = 3, b.m[2][2] = 4, b.m[3][0] = 5;
    Matrix4 c = a;
    c.multiply(b);
    for (int r = 0; r < 4; ++r) {
        EXPECT_FLOAT_EQ(c.m[r][0], a.m[r][0] * 2 + a.m[r][3] * 5);
        EXPECT_FLOAT_EQ(c.m[r][1], a.m[r][1] * 3);
        EXPECT_FLOAT_EQ(c.m[r][2], a.m[r][2] * 4);
        EXPECT_FLOAT_EQ(c.m[r][3], a.m[r][3]);
    }
}

TEST(Matrix4, TransformPointToLeavesSourceAlone) {
    Matrix4 m;
    m.rotate(0, 0, 90);
    m.translate(0, 0, 5);
    const Float3 p{1, 0, 0};
    Float3 q;
    m.transformPointTo(p, q);
    ExpectNear(q, {0, 1, 5});
    ExpectNear(p, {1, 0, 0}, 0);
    ExpectNear(TransformPoint(p, m), {0, 1, 5});
    ExpectNear(TransformDirection(p, m), {0, 1, 0});
}

TEST(Matrix4, QuaternionMatrixIsUsedUnnormalised) {
    // (s, x, y, z) = (0, 0, 0, 1): half a turn about z.
    Matrix4 q = MatrixFromQuaternion(0, 0, 0, 1);
    Float3 p{1, 2, 3};
    q.transformPoint(p);
    ExpectNear(p, {-1, -2, 3});
    // Twice the length scales the diagonal terms: not normalised.
    Matrix4 big = MatrixFromQuaternion(2, 0, 0, 0);
    EXPECT_FLOAT_EQ(big.m[0][0], 1);
    Matrix4 skew = MatrixFromQuaternion(0, 2, 0, 0);
    EXPECT_FLOAT_EQ(skew.m[1][1], -7);
}

TEST(Matrix4, QuaternionMatrixFollowsThePlatformFormula) {
    // A quaternion that is not unit is taken as given: (s, x, y, z) = (0.5, 1, 2, 3).
    const Matrix4 m = MatrixFromQuaternion(0.5f, 1, 2, 3);
    EXPECT_FLOAT_EQ(m.m[0][0], 1 - 2 * (4 + 9));
    EXPECT_FLOAT_EQ(m.m[0][1], 2 * (2 - 1.5f));
    EXPECT_FLOAT_EQ(m.m[0][2], 2 * (3 + 1));
    EXPECT_FLOAT_EQ(m.m[1][0], 2 * (2 + 1.5f));
    EXPECT_FLOAT_EQ(m.m[1][2], 2 * (6 - 0.5f));
    EXPECT_FLOAT_EQ(m.m[2][0], 2 * (3 - 1));
    EXPECT_FLOAT_EQ(m.m[2][1], 2 * (6 + 0.5f));
    EXPECT_FLOAT_EQ(m.m[2][2], 1 - 2 * (1 + 4));
    EXPECT_EQ(m.m[3][3], 1.0f);
    EXPECT_EQ(m.m[3][0], 0.0f);
}

}  // namespace
}  // namespace math
