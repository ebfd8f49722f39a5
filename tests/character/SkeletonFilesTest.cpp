// Skeletons from character files in place of the built-in ones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character/CharacterIo.h"
#include "character/SkeletonFiles.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"

namespace character {
namespace {

// The skeleton as written to a text file and read back.
Skeleton ThroughTextFile(const Skeleton& skeleton) {
    CharacterFile file;
    file.skeletons = {skeleton};
    const ParsedCharacter parsed = ReadCharacterBytes(CharacterText(file), "skeleton.cmx");
    EXPECT_TRUE(parsed.character) << parsed.refusal;
    return parsed.character ? parsed.character->skeletons.at(0) : Skeleton{};
}

// The largest distance between a sample skin's vertices placed on a and on b.
float WorstPlacementGap(const std::string& sample, const skel::Skeleton& a, const skel::Skeleton& b) {
    skin::ParsedSkin first = skin::TryParseSkin(std::string(PLINDRA_SAMPLES_DIR) + "/" + sample);
    skin::ParsedSkin second = skin::TryParseSkin(std::string(PLINDRA_SAMPLES_DIR) + "/" + sample);
    EXPECT_TRUE(first.record && second.record) << first.refusal;
    if (!first.record || !second.record) return INFINITY;
    first.record->skeleton = &a;
    second.record->skeleton = &b;
    skin::SkinVertices(*first.record, true);
    skin::SkinVertices(*second.record, true);
    float worst = 0;
    for (std::size_t i = 0; i < first.record->vertices.size(); ++i) {
        const rm::Vector3& p = first.record->vertices[i].position;
        const rm::Vector3& q = second.record->vertices[i].position;
        worst = std::max({worst, std::fabs(p.x - q.x), std::fabs(p.y - q.y), std::fabs(p.z - q.z)});
    }
    EXPECT_FALSE(first.record->vertices.empty());
    return worst;
}

TEST(SkeletonFiles, TheBuiltInSkeletonsWrittenAndReadBackPlaceEverySampleVertexAlike) {
    struct Case {
        const char* name;
        const std::array<skel::BoneDef, skel::kStandardBoneCount>& defs;
        const skel::Skeleton& builtIn;
        std::vector<const char*> samples;
    };
    const Case cases[] = {
        {"adult", skel::AdultBoneDefs, skel::AdultSkeleton, {"adult-body.skn", "head.skn", "hands.skn"}},
        {"child", skel::ChildBoneDefs, skel::ChildSkeleton, {"child-body.skn"}},
    };
    for (const Case& c : cases) {
        const Skeleton written = ThroughTextFile(SkeletonFromTable(c.name, c.defs));
        ASSERT_EQ(written.bones.size(), std::size_t{skel::kStandardBoneCount});
        skel::Skeleton fromFile;
        std::string problem;
        ASSERT_TRUE(ToStandardSkeleton(written, fromFile, problem)) << problem;
        for (const char* sample : c.samples) {
            SCOPED_TRACE(std::string(c.name) + " " + sample);
            EXPECT_LE(WorstPlacementGap(sample, c.builtIn, fromFile), 1e-5f);
        }
    }
}

TEST(SkeletonFiles, AFileSkeletonStandingOnTheFloorIsBroughtIntoOurFrame) {
    Skeleton standing = SkeletonFromTable("adult", skel::AdultBoneDefs);
    standing.bones[0].position[1] = 3.0143f;
    // Bones the program has no place for may come along; their order among the others does not matter.
    Bone extra;
    extra.name = "PROP_HAND";
    extra.parentName = "R_HAND";
    standing.bones.push_back(extra);
    std::swap(standing.bones[1], standing.bones[0]);  // not parents first any more, but found by name
    skel::Skeleton placed;
    std::string problem;
    ASSERT_TRUE(ToStandardSkeleton(standing, placed, problem)) << problem;
    EXPECT_LE(WorstPlacementGap("adult-body.skn", skel::AdultSkeleton, placed), 1e-5f);
    // The left leg moved out by 0.1: the placement follows the file, so this is no comparison of tables.
    standing.bones[2].position[1] += 0.1f;
    ASSERT_TRUE(ToStandardSkeleton(standing, placed, problem)) << problem;
    EXPECT_GT(WorstPlacementGap("adult-body.skn", skel::AdultSkeleton, placed), 0.05f);
}

TEST(SkeletonFiles, ASkeletonWithoutAStandardBoneOrWithAnotherParentIsRefused) {
    Skeleton missing = SkeletonFromTable("adult", skel::AdultBoneDefs);
    missing.bones.erase(missing.bones.begin() + 18);  // HEAD
    Skeleton moved = SkeletonFromTable("adult", skel::AdultBoneDefs);
    moved.bones[19].parentName = "SPINE2";  // L_ARM
    const std::pair<const Skeleton*, const char*> cases[] = {
        {&missing, "skeleton \"adult\" has no bone HEAD"},
        {&moved, "bone L_ARM hangs from \"SPINE2\", where the program's skeletons hang it from NECK"},
    };
    for (const auto& [skeleton, expected] : cases) {
        skel::Skeleton out;
        std::string problem;
        EXPECT_FALSE(ToStandardSkeleton(*skeleton, out, problem));
        EXPECT_NE(problem.find(expected), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace character
