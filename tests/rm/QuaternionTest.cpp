/*
 * Checks the quaternion and matrix helpers against hand-computed entries and algebraic identities.
 * The slerp and product tests turn their quaternions into matrices before comparing, because q and
 * -q are the same rotation but differ as numbers.
 */
#include "rm/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using rm::Matrix;
using rm::Vector3;

// Compares all sixteen entries with an absolute tolerance and reports the row and column of each
// mismatch, without stopping at the first.
void ExpectMatrixNear(const Matrix& a, const Matrix& b, float tol = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << "," << j;
}

TEST(Quaternion, MatrixFollowsThePlatformFormula) {
    // A quaternion that is not unit is taken as given.
    const rm::Quaternion q{0.5f, {1, 2, 3}};
    const Matrix m = rm::MatrixFromQuaternion(q);
    // This entry is -25, which no rotation matrix can hold; normalising the quaternion first would
    // bring it within -1 to 1 and fail here.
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

TEST(Quaternion, SlerpEndsHalfwayAndShortArc) {
    const float pi = std::numbers::pi_v<float>;
    const auto a = rm::QuaternionFromRotation({0, 1, 0}, 0);
    const auto b = rm::QuaternionFromRotation({0, 1, 0}, pi / 2);
    ExpectMatrixNear(rm::MatrixFromQuaternion(rm::QuaternionSlerp(a, b, 0)), rm::MatrixFromQuaternion(a));
    ExpectMatrixNear(rm::MatrixFromQuaternion(rm::QuaternionSlerp(a, b, 1)), rm::MatrixFromQuaternion(b));
    ExpectMatrixNear(rm::MatrixFromQuaternion(rm::QuaternionSlerp(a, b, 0.5f)),
                     rm::MatrixFromQuaternion(rm::QuaternionFromRotation({0, 1, 0}, pi / 4)));
    // -b is the same turn: the blend must not go the long way round.
    const rm::Quaternion negB{-b.s, -b.v};
    // The dot product of a and negB is negative. Blending without flipping a sign would end at a
    // turn of -3 pi / 4 instead of pi / 4.
    ExpectMatrixNear(rm::MatrixFromQuaternion(rm::QuaternionSlerp(a, negB, 0.5f)),
                     rm::MatrixFromQuaternion(rm::QuaternionFromRotation({0, 1, 0}, pi / 4)));
}

TEST(Quaternion, ProductComposesTurns) {
    const auto a = rm::QuaternionFromRotation({1, 0, 0}, 0.3f);
    const auto b = rm::QuaternionFromRotation({0, 0, 1}, 1.1f);
    // Column-vector algebra: M(a b) = M(a) M(b), so with the row layout it is M(b) then M(a) transposed.
    const Matrix ab = rm::MatrixFromQuaternion(rm::QuaternionMultiply(a, b));
    // Transposing a product swaps its factors, so this equals M(a) * M(b). The turns are about
    // different axes and do not commute, so a swapped order would show.
    const Matrix expected = rm::Transpose(rm::Transpose(rm::MatrixFromQuaternion(b)) *
                                          rm::Transpose(rm::MatrixFromQuaternion(a)));
    ExpectMatrixNear(ab, expected);
}

TEST(Matrix, InverseUndoesAffineTransformsAndReportsSingular) {
    // Uneven scaling is included so that transposing the 3x3 part cannot pass for an inverse.
    const Matrix m = rm::Matrix::Scaling({2, 3, 0.5f}) * rm::RotationMatrix({1, 2, 3}, 0.7f) *
                     rm::Matrix::Translation({4, -5, 6});
    bool ok = false;
    const Matrix inv = rm::Inverse(m, &ok);
    EXPECT_TRUE(ok);
    ExpectMatrixNear(m * inv, Matrix{});
    const Vector3 p{1.5f, -2, 7};
    const Vector3 back = rm::TransformPoint(rm::TransformPoint(p, m), inv);
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
    // A zero scale on y makes the determinant 0. ok is still true from the call above, so the
    // false below must have been written by this one.
    ExpectMatrixNear(rm::Inverse(rm::Matrix::Scaling({1, 0, 1}), &ok), Matrix{});  // singular: the identity
    EXPECT_FALSE(ok);
}

}  // namespace
