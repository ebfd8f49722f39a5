#include "scene/BonePicking.h"

#include <gtest/gtest.h>

#include "../warp/WarpFixture.h"

namespace {

using namespace warp_test;

using BonePicking = WarpFixture;

// A face belongs to the bone that holds most of its corners, else to its first corner's.
TEST_F(BonePicking, AFaceBelongsToTheBoneOfMostOfItsCorners) {
    const skin::SkinRecord* record = LoadText("pairs", kPairsSkin);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(scene::BoneOfFace(*record, 0), kPelvis) << "0 1 2: two of PELVIS, one of L_ARM";
    EXPECT_EQ(scene::BoneOfFace(*record, 1), kRArm) << "3 4 5: one of L_ARM, two of R_ARM";
    EXPECT_EQ(scene::BoneOfFace(*record, 2), kLLeg) << "6 7 8: one each, the first corner's";
    EXPECT_EQ(scene::BoneOfFace(*record, 3), std::nullopt) << "no such face";
}

}  // namespace
