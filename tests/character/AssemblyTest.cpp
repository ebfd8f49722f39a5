// A character's skins worn on one skeleton, with their textures in a tone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../support/ScratchDir.h"
#include "character/Assembly.h"
#include "character/SkeletonFiles.h"
#include "skeleton/BoneTransforms.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"

namespace character {
namespace {

namespace fs = std::filesystem;

// Dresses a suit with WearSuit from a folder of copied sample files and checks where the vertices
// land, which textures are picked for a tone and what MissingParts reports. The fixture lays out
// the folder and describes a suit of three skins, of which the hand has no file. A FileFinder over
// that folder is passed to WearSuit, whose result has one WornSkin per skin in the suit's order,
// so the tests address body, head and hand as 0, 1 and 2. Expected positions come from parsing and
// placing the same samples directly.
const std::string kSamples = PLINDRA_SAMPLES_DIR;

// The gaps in the folder are deliberate: the head has a light texture but no medium one, and the
// hand has neither skin nor texture. Tests that need a hand file write it themselves.
class Assembly : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(kSamples + "/adult-body.skn", root_ / "xskin-b001body_01-PELVIS-BODY.skn");
        // The file name is in capitals while the suit spells its start in small letters, so the
        // head is found only if the search ignores case.
        fs::copy_file(kSamples + "/head.skn", root_ / "XSKIN-C001HEAD_01-HEAD-HEAD.SKN");
        fs::copy_file(kSamples + "/adult-body.bmp", root_ / "B001Bodylgt_01.bmp");
        fs::copy_file(kSamples + "/adult-body.bmp", root_ / "B001Bodymed_01.bmp");
        fs::copy_file(kSamples + "/head.bmp", root_ / "c001headlgt_01.bmp");
        suit_ = {"B001Body_01", 0, {},
                 {{"PELVIS", "xskin-b001body_01-PELVIS-BODY", 0, {}},
                  {"HEAD", "xskin-c001head_01-HEAD-HEAD", 0, {}},
                  {"L_HAND", "xskin-hflo-L_HAND-HAND", 0, {}}}};
    }

    const test::ScratchDir root_{"plindra-assembly"};
    Suit suit_;
};

// The head alone sits about the origin, turned as its bone is; worn, it is where HEAD is.
TEST_F(Assembly, AWornHeadIsTheHeadAloneMovedByTheHeadBonesMatrix) {
    skin::ParsedSkin alone = skin::TryParseSkin(kSamples + "/head.skn");
    ASSERT_TRUE(alone.record) << alone.refusal;
    // Places the vertices of the lone head; without this step there would be no positions to
    // compare the worn ones with.
    skin::SkinVertices(*alone.record, skin::SkinUsesTranslations(*alone.record));

    // On the built-in skeleton and on one from a file whose neck is longer.
    Skeleton longNeck = SkeletonFromTable("adult", skel::AdultBoneDefs);
    // Lengthening the neck moves the head that hangs on it, so a result still computed from the
    // built-in skeleton would miss by far more than the tolerance.
    longNeck.bones[17].position[0] += 0.25f;  // NECK along its own axis
    auto fromFile = std::make_shared<skel::Skeleton>();
    std::string problem;
    ASSERT_TRUE(ToStandardSkeleton(longNeck, *fromFile, problem)) << problem;
    // A stance without a skeleton is expected to mean the built-in adult one. Each stance is
    // paired with the skeleton its result is checked against; fromFile lives to the end of the
    // test, so the raw pointer stays valid.
    const std::pair<Stance, const skel::Skeleton*> stances[] = {{{nullptr, true}, &skel::AdultSkeleton},
                                                                {{fromFile, true}, fromFile.get()}};
    for (const auto& [stance, skeleton] : stances) {
        FileFinder finder(root_.String(), {});
        const std::vector<WornSkin> worn = WearSuit(suit_, finder, stance, Tone::Light);
        // The hand has no file but keeps its place in the list, so the indices still match the
        // suit.
        ASSERT_EQ(worn.size(), 3u);
        const skin::SkinRecord* head = worn[1].record.get();
        ASSERT_NE(head, nullptr) << worn[1].problem;
        ASSERT_EQ(head->vertices.size(), alone.record->vertices.size());
        const math::Matrix4 headBone = skel::BoneWorldMatrix(*skeleton, 18, nullptr, true);
        // Sending the origin through the matrix gives its translation alone, which is where the
        // HEAD bone sits.
        skel::Float3 place{0, 0, 0};
        headBone.transformPoint(place);
        EXPECT_GT(place.y, 1.5f);  // up at the neck's top, not at the pelvis
        for (std::size_t i = 0; i < head->vertices.size(); ++i) {
            const rm::Vector3& got = head->vertices[i].position;
            const rm::Vector3& was = alone.record->vertices[i].position;
            // Only the shift is added: the lone head already has the turn of its bone, and adding
            // it again would be wrong.
            ASSERT_NEAR(got.x, was.x + place.x, 1e-5f) << i;
            ASSERT_NEAR(got.y, was.y + place.y, 1e-5f) << i;
            ASSERT_NEAR(got.z, was.z + place.z, 1e-5f) << i;
        }
        // The body, of many bones, is placed as it is opened alone.
        skin::ParsedSkin body = skin::TryParseSkin(kSamples + "/adult-body.skn");
        ASSERT_TRUE(body.record);
        // The skeleton has to be set before the vertices are placed, as otherwise the body would
        // not follow the stance under test.
        body.record->skeleton = skeleton;
        skin::SkinVertices(*body.record, true);
        ASSERT_NE(worn[0].record, nullptr) << worn[0].problem;
        EXPECT_EQ(worn[0].record->vertices.size(), body.record->vertices.size());
        // Compared without a tolerance, so both ways must arrive at the very same number.
        EXPECT_EQ(worn[0].record->vertices[7].position.y, body.record->vertices[7].position.y);
    }
}

TEST_F(Assembly, MissingSkinsAndTexturesAreListedWhileTheRestIsWorn) {
    FileFinder finder(root_.String(), {});
    const std::vector<WornSkin> worn = WearSuit(suit_, finder, {}, Tone::Medium);
    ASSERT_EQ(worn.size(), 3u);
    EXPECT_TRUE(worn[0].record);
    EXPECT_EQ(worn[0].texture.path, (root_ / "B001Bodymed_01.bmp").string());
    EXPECT_TRUE(worn[1].record);
    // A missing texture leaves the skin worn; textureName still tells which file was wanted, and
    // the report is built on it.
    EXPECT_FALSE(worn[1].texture);  // no medium head
    EXPECT_EQ(worn[1].textureName.exact, "c001headmed_01.bmp");
    EXPECT_FALSE(worn[2].record);
    EXPECT_FALSE(worn[2].skinFile);
    EXPECT_EQ(worn[2].problem, "not found");
    // Medium counts as present although only the body has it, so a tone need not be complete to be
    // offered.
    EXPECT_EQ(TonesOnDisk(suit_, finder), (std::vector<Tone>{Tone::Light, Tone::Medium}));
    const std::string nowhere = ": not found beside the character file, in an archive beside it or on the search path";
    // The list follows the order of the suit, and the hand appears once, for its skin and not also
    // for a texture.
    EXPECT_EQ(MissingParts(worn), (std::vector<std::string>{"texture c001headmed_01.bmp of skin xskin-c001head_01-HEAD-HEAD" + nowhere,
                                                           "skin xskin-hflo-L_HAND-HAND (on L_HAND)" + nowhere}));
}

TEST_F(Assembly, ASkinTheReaderRefusesIsListedWithItsReason) {
    // Text stands where the mesh format has its bone count. The temporary stream closes the file
    // at the end of the statement, before the search begins.
    std::ofstream(root_ / "xskin-hflo-L_HAND-HAND.skn") << "hand\nx\nnot a count\n";
    FileFinder finder(root_.String(), {});
    const std::vector<WornSkin> worn = WearSuit(suit_, finder, {}, Tone::Light);
    // A skinFile without a record tells a refused file from a missing one, which has neither.
    EXPECT_TRUE(worn[2].skinFile);
    EXPECT_FALSE(worn[2].record);
    EXPECT_FALSE(worn[2].problem.empty());
    const std::vector<std::string> missing = MissingParts(worn);
    ASSERT_EQ(missing.size(), 1u);  // the hand refused; a texture is not asked for a skin not worn
    // rfind with position 0 tests for a prefix: the message must name the skin and its full path,
    // while the reader's own reason after it is left open.
    EXPECT_EQ(missing[0].rfind("skin xskin-hflo-L_HAND-HAND (" + (root_ / "xskin-hflo-L_HAND-HAND.skn").string() + "): ", 0), 0u)
        << missing[0];
    EXPECT_TRUE(worn[0].record && worn[1].record);
}

}  // namespace
}  // namespace character
