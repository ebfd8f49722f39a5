/*
 * Checks the adult and child bone tables, the run-time skeletons built from them and the matrices
 * that place a bone in the world. The tables are tested first for shape, then row by row against
 * the built skeletons, and the later tests measure where points of named bones land. Those
 * measurements go from a bone name to its row, from the row to a world matrix gathered along its
 * parents, and from there to a moved point. The last test covers the small vector helpers alone.
 */
#include "skeleton/StandardSkeletons.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>

#include "skeleton/BoneTransforms.h"

namespace skel {
namespace {

// Rest position of a bone's local point: the null pose leaves each bone unturned. An unknown name
// records a failure and goes on with row 0, so the numbers that follow are then ROOT's.
Float3 Place(const Skeleton& s, const char* bone, Float3 p = {}, bool translations = true) {
    auto row = matchStandardBone(s, bone);
    EXPECT_TRUE(row.has_value()) << bone;
    BoneWorldMatrix(s, row.value_or(0), nullptr, translations).transformPoint(p);
    return p;
}

TEST(StandardSkeletons, TablesKeepTheirInvariants) {
    for (const auto* defs : {&AdultBoneDefs, &ChildBoneDefs}) {
        std::set<std::string> names;
        for (int i = 0; i < kStandardBoneCount; ++i) {
            const BoneDef& d = (*defs)[i];
            // Parents stand before their children, and row 0 is the only one without a parent.
            EXPECT_LT(d.parent, i);
            EXPECT_EQ(d.parent < 0, i == 0);
            // The set is new for each table, so a name may recur between adult and child but not
            // within one.
            EXPECT_TRUE(names.insert(d.name).second) << d.name;
            // Both tables keep the same bone in the same row, so a row number means the same bone
            // in either skeleton.
            EXPECT_STREQ(d.name, AdultBoneDefs[i].name);
            EXPECT_STREQ(d.parentName, i == 0 ? "NULL" : (*defs)[d.parent].name);
        }
    }
    for (const Float3& c : BoneColors)
        for (float v : {c.x, c.y, c.z}) EXPECT_TRUE(v == 0 || v == 1);
}

// Only the builder may change the run-time skeletons.
static_assert(std::is_const_v<std::remove_reference_t<decltype(AdultSkeleton)>>);
static_assert(std::is_const_v<std::remove_reference_t<decltype(ChildSkeleton)>>);

TEST(StandardSkeletons, RunTimeRowsCarryTheTables) {
    // The rows are filled from the tables here, so this comes before any comparison.
    buildSkeletons();
    struct Case {
        const std::array<BoneDef, kStandardBoneCount>* defs;
        const Skeleton* skeleton;
    };
    for (const Case& c : {Case{&AdultBoneDefs, &AdultSkeleton}, Case{&ChildBoneDefs, &ChildSkeleton}}) {
        for (int i = 0; i < kStandardBoneCount; ++i) {
            const BoneDef& d = (*c.defs)[i];
            const SkeletonBone& b = (*c.skeleton)[i];
            SCOPED_TRACE(b.name);
            EXPECT_STREQ(b.name, d.name);
            // One bit per row: row 20 gives 0x100000.
            EXPECT_EQ(b.mask, 1u << i);
            EXPECT_EQ(b.parent, d.parent);
            EXPECT_EQ(b.translation.x, d.translation.x);
            EXPECT_EQ(b.translation.y, d.translation.y);
            EXPECT_EQ(b.translation.z, d.translation.z);
            EXPECT_EQ(b.color.x, BoneColors[i].x);
            EXPECT_EQ(b.color.z, BoneColors[i].z);
            math::Matrix4 q = math::MatrixFromQuaternion(d.rotation.s, d.rotation.x, d.rotation.y, d.rotation.z);
            // The half turn is added after the quaternion is converted, so the table itself holds
            // ROOT without it.
            if (i == 0) q.rotate(0, 180, 0);
            EXPECT_TRUE(b.rotation == q);
        }
        // ROOT's half turn is really there: it differs from the bare quaternion.
        const Quaternion& r = (*c.defs)[0].rotation;
        // The loop above would also pass if rotate did nothing on both sides; this check would
        // not.
        EXPECT_FALSE((*c.skeleton)[0].rotation == math::MatrixFromQuaternion(r.s, r.x, r.y, r.z));
    }
}

TEST(StandardSkeletons, BoneOriginsFormAnUprightFigure) {
    struct Case {
        const Skeleton* skeleton;
        const char* bone;
        Float3 expected;
    };
    const Case cases[] = {
        {&AdultSkeleton, "PELVIS", {0, -0.003f, 0.037f}},   {&AdultSkeleton, "L_FOOT", {0.241f, -2.764f, 0.001f}},
        {&AdultSkeleton, "HEAD", {0, 2.037f, 0.037f}},      {&AdultSkeleton, "L_HAND", {0.666f, -0.138f, 0.042f}},
        {&AdultSkeleton, "R_HAND", {-0.666f, -0.138f, 0.041f}}, {&ChildSkeleton, "HEAD", {0, 1.565f, 0.038f}},
        {&ChildSkeleton, "L_FOOT", {0.190f, -2.051f, 0.009f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.skeleton == &AdultSkeleton ? "adult " : "child ") << c.bone);
        Float3 p = Place(*c.skeleton, c.bone);
        // The expected values are rounded to three decimals, so the tolerance must exceed 0.0005.
        EXPECT_NEAR(p.x, c.expected.x, 0.0015f);
        EXPECT_NEAR(p.y, c.expected.y, 0.0015f);
        EXPECT_NEAR(p.z, c.expected.z, 0.0015f);
    }
}

TEST(StandardSkeletons, HeadPointsWithAndWithoutTranslations) {
    Float3 p = Place(AdultSkeleton, "HEAD", {1, 0, 0});
    EXPECT_NEAR(p.x, 0, 0.001f);
    EXPECT_NEAR(p.y, 3.007f, 0.001f);
    EXPECT_NEAR(p.z, -0.204f, 0.001f);

    // Without translations only the chain's rotations remain, so the origin stays exactly at zero.
    // The turned x axis then accounts for the point above: 2.037 + 0.9705 gives about 3.007.
    Float3 origin = Place(AdultSkeleton, "HEAD", {0, 0, 0}, false);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(origin.z, 0);
    Float3 q = Place(AdultSkeleton, "HEAD", {1, 0, 0}, false);
    EXPECT_NEAR(q.x, 0.0002f, 0.0001f);
    EXPECT_NEAR(q.y, 0.9705f, 0.0001f);
    EXPECT_NEAR(q.z, -0.2410f, 0.0001f);
    Float3 n = Place(AdultSkeleton, "HEAD", {0, 1, 0}, false);
    EXPECT_NEAR(n.x, 1, 0.0001f);
    EXPECT_NEAR(n.y, 0, 0.0001f);
    EXPECT_NEAR(n.z, 0.0008f, 0.0001f);
}

// An all-zero pose must equal no pose at all, bit for bit.
TEST(StandardSkeletons, PoseTurnsEveryBoneOfTheChain) {
    PoseTriple pose[kStandardBoneCount] = {};
    const math::Matrix4 still = BoneWorldMatrix(AdultSkeleton, 18, pose, true);
    EXPECT_TRUE(still == BoneWorldMatrix(AdultSkeleton, 18, nullptr, true));
    // Bending SPINE (row 14) moves HEAD (row 18) although HEAD itself is not posed.
    pose[14] = {0, 0, 30};
    Float3 moved;
    BoneWorldMatrix(AdultSkeleton, 18, pose, true).transformPoint(moved);
    Float3 rest;
    still.transformPoint(rest);
    EXPECT_GT(std::abs(moved.x - rest.x) + std::abs(moved.z - rest.z), 0.1f);
    // A pose of a bone outside the chain changes nothing.
    pose[14] = {};
    pose[2] = {45, 45, 45};
    EXPECT_TRUE(BoneWorldMatrix(AdultSkeleton, 18, pose, true) == still);
}

TEST(StandardSkeletons, OutOfRangeBoneGivesIdentity) {
    // kStandardBoneCount is the first row past the end.
    for (int bad : {-1, kStandardBoneCount, 1000}) EXPECT_TRUE(BoneWorldMatrix(AdultSkeleton, bad, nullptr, true) == math::Matrix4());
}

TEST(StandardSkeletons, MatchingIsWholeAndCaseSensitive) {
    struct Case {
        const char* name;
        std::optional<int> row;
    };
    // L_AR is cut short and L_ARM10 runs on past L_ARM1, so neither a prefix match nor a partial
    // one would pass.
    const Case cases[] = {{"L_ARM1", 20}, {"ROOT", 0}, {"R_FINGER0", 28}, {"pelvis", std::nullopt},
                          {"L_ARM", 19},  {"L_AR", std::nullopt}, {"L_ARM10", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(matchStandardBone(AdultSkeleton, c.name), c.row) << c.name;
    EXPECT_EQ(AdultSkeleton[*matchStandardBone(AdultSkeleton, "L_ARM1")].mask, 0x100000u);
}

TEST(BoneTransforms, NormalizeAndLerp) {
    Float3 v{3, 0, 4};
    // The old length is returned and the vector scaled in place; a zero vector returns 0 and stays
    // as it is.
    EXPECT_FLOAT_EQ(NormalizeVector(v), 5);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    Float3 zero;
    EXPECT_EQ(NormalizeVector(zero), 0);
    EXPECT_EQ(zero.x, 0);

    const Float3 b{2, 4, -2};
    for (float t : {0.0f, 0.5f, 1.0f}) {
        // LerpVector overwrites its first argument, so the start is made anew for each t. At t =
        // 0.5, z is 2 - 4 * 0.5 = 0.
        Float3 a{0, 0, 2};
        LerpVector(a, b, t);
        EXPECT_FLOAT_EQ(a.x, 2 * t);
        EXPECT_FLOAT_EQ(a.y, 4 * t);
        EXPECT_FLOAT_EQ(a.z, 2 - 4 * t);
    }
}

}  // namespace
}  // namespace skel
