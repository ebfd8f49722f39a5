/*
 * Checks quaternion blending and multiplication, and the matrix inverse, against results reached
 * another way. Quaternions are turned into matrices before comparison, and matrices are compared
 * element by element within an absolute tolerance.
 */
#include "rm/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using math::Matrix4;
using rm::Vector3;

void ExpectMatrixNear(const Matrix4& a, const Matrix4& b, float tol = 1e-5f) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << i << "," << j;
}

// A quaternion and its negation give the same matrix, so comparing through this ignores the
// overall sign.
Matrix4 MatrixOf(const rm::Quaternion& q) { return math::MatrixFromQuaternion(q.s, q.v.x, q.v.y, q.v.z); }

TEST(Quaternion, SlerpEndsHalfwayAndShortArc) {
    const float pi = std::numbers::pi_v<float>;
    const auto a = rm::QuaternionFromRotation({0, 1, 0}, 0);
    const auto b = rm::QuaternionFromRotation({0, 1, 0}, pi / 2);
    ExpectMatrixNear(MatrixOf(rm::QuaternionSlerp(a, b, 0)), MatrixOf(a));
    ExpectMatrixNear(MatrixOf(rm::QuaternionSlerp(a, b, 1)), MatrixOf(b));
    ExpectMatrixNear(MatrixOf(rm::QuaternionSlerp(a, b, 0.5f)),
                     MatrixOf(rm::QuaternionFromRotation({0, 1, 0}, pi / 4)));
    // -b is the same turn: the blend must not go the long way round.
    const rm::Quaternion negB{-b.s, -b.v};
    // The dot product of a and negB is about -0.71. Blending without flipping one sign would give
    // a turn of -135 degrees, not 45.
    ExpectMatrixNear(MatrixOf(rm::QuaternionSlerp(a, negB, 0.5f)),
                     MatrixOf(rm::QuaternionFromRotation({0, 1, 0}, pi / 4)));
}

TEST(Quaternion, ProductComposesTurns) {
    const auto a = rm::QuaternionFromRotation({1, 0, 0}, 0.3f);
    const auto b = rm::QuaternionFromRotation({0, 0, 1}, 1.1f);
    // Column-vector algebra: M(a b) = M(a) M(b), so with the row layout it is M(b) then M(a) transposed.
    const Matrix4 ab = MatrixOf(rm::QuaternionMultiply(a, b));
    // Transposing a product reverses its factors, so this equals MatrixOf(a) * MatrixOf(b).
    const Matrix4 expected = math::Transpose(math::Transpose(MatrixOf(b)) * math::Transpose(MatrixOf(a)));
    ExpectMatrixNear(ab, expected);
}

TEST(Matrix, InverseUndoesAffineTransformsAndReportsSingular) {
    // Factors apply left to right: scale, then turn, then move.
    const Matrix4 m =
        Matrix4::Scaling(2, 3, 0.5f) * rm::RotationMatrix({1, 2, 3}, 0.7f) * Matrix4::Translation(4, -5, 6);
    bool ok = false;
    const Matrix4 inv = math::Inverse(m, &ok);
    EXPECT_TRUE(ok);
    ExpectMatrixNear(m * inv, Matrix4{});
    const Vector3 p{1.5f, -2, 7};
    const Vector3 back = math::TransformPoint(math::TransformPoint(p, m), inv);
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
    // ok is still true from the first call, so the check below passes only if this call writes
    // false.
    ExpectMatrixNear(math::Inverse(Matrix4::Scaling(1, 0, 1), &ok), Matrix4{});  // singular: the identity
    EXPECT_FALSE(ok);
}

}  // namespace
