#pragma once
// One check for three-component values (rm::Vector3, skel::Float3, ...): x, y and z each within the
// tolerance. A failure is reported at the caller's line, as a check written there would be.
#include <gtest/gtest.h>

#include <source_location>
#include <type_traits>

namespace test {

// V is any record with float members x, y, z; want may be written as a braced list ({1, 2, 3}).
template <class V>
void ExpectNear(const V& got, const std::type_identity_t<V>& want, float tolerance = 1e-4f,
                std::source_location where = std::source_location::current()) {
    const testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), "vector compared here");
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace test
