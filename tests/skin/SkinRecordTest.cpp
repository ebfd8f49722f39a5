// The bone selector's colours on a record: ColorSelection for "All", "None", one bone, linked pairs and
// ranges the file got wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skeleton/StandardSkeletons.h"
#include "skin/SkinRecord.h"
#include "skin/SknReader.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u;

// Bones L_ARM1 (2 vertices, green), SPINE (1, black), R_ARM1 (2, green): the arms are counterparts.
std::unique_ptr<skin::SkinRecord> Arms() {
    skel::buildSkeletons();
    const std::string text =
        "arms\narms\n3\nL_ARM1\nSPINE\nR_ARM1\n1\n0 1 2\n3\n0 0 2 -1 0\n1 2 1 -1 0\n2 3 2 -1 0\n"
        "5\n0 0\n1 0\n0 1\n1 1\n0.5 0.5\n0\n5\n"
        "0 0 0 0 0 1\n1 0 0 0 0 1\n0 1 0 0 0 1\n1 1 0 0 0 1\n2 2 0 0 0 1\n";
    skin::ParsedSkin parsed = skin::TryParseSkinText(text, "arms.skn");
    EXPECT_TRUE(parsed.record) << parsed.refusal;
    return std::move(parsed.record);
}

std::vector<std::uint32_t> Colors(const skin::SkinRecord& r) {
    std::vector<std::uint32_t> c;
    for (const D3DRMVERTEX& v : r.vertices) c.push_back(v.color);
    return c;
}

TEST(ColorSelection, ColoursTheChoiceOfTheBoneSelector) {
    auto r = Arms();
    ASSERT_TRUE(r);
    const std::uint32_t green = 0xFF00FF00u, black = 0xFF000000u;
    // The reader opens on "All".
    EXPECT_EQ(r->selection, 3u);
    EXPECT_EQ(Colors(*r), (std::vector<std::uint32_t>{green, green, black, green, green}));

    struct Case {
        std::uint32_t selection, linkPairs;
        std::vector<std::uint32_t> colors;
    };
    const Case cases[] = {
        {4, 0, {kWhite, kWhite, kWhite, kWhite, kWhite}},  // "None"
        {1, 0, {kWhite, kWhite, kRed, kWhite, kWhite}},
        {0, 0, {kRed, kRed, kWhite, kWhite, kWhite}},
        {0, 1, {kRed, kRed, kWhite, kRed, kRed}},           // with its counterpart
        {1, 1, {kWhite, kWhite, kRed, kWhite, kWhite}},     // SPINE has none
        {3, 1, {green, green, black, green, green}},             // "All"
        {9, 0, {kWhite, kWhite, kWhite, kWhite, kWhite}},   // past "None": nothing chosen
    };
    // With Bone Colours off, "All" leaves the skin untinted; a chosen bone is still red.
    r->boneColors = false;
    for (const Case& c : {Case{3, 0, {kWhite, kWhite, kWhite, kWhite, kWhite}}, Case{1, 0, {kWhite, kWhite, kRed, kWhite, kWhite}}}) {
        r->selection = c.selection;
        skin::ColorSelection(*r);
        EXPECT_EQ(Colors(*r), c.colors) << c.selection;
    }
    r->boneColors = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selection " << c.selection << " linkPairs " << c.linkPairs);
        r->selection = c.selection;
        r->linkPairs = c.linkPairs;
        skin::ColorSelection(*r);
        EXPECT_EQ(Colors(*r), c.colors);
    }
}

// A bone colour that could pass for the chosen red (the table's HEAD and arms, the unmatched bones) shows
// orange; the table's other colours, white and dark ones stay.
TEST(ShownBoneColor, NoBoneLooksChosen) {
    const rm::Vector3 orange{1.0f, 0.55f, 0.0f};
    struct Case {
        rm::Vector3 table, shown;
    };
    const Case cases[] = {
        {{1, 0, 0}, orange},      {{0.8f, 0.1f, 0.2f}, orange}, {{1, 1, 0}, {1, 1, 0}},
        {{1, 0, 1}, {1, 0, 1}},   {{0, 0, 0}, {0, 0, 0}},       {{0.2f, 0, 0}, {0.2f, 0, 0}},
    };
    for (const Case& c : cases) {
        const rm::Vector3 got = skin::ShownBoneColor(c.table);
        EXPECT_EQ(got.x, c.shown.x);
        EXPECT_EQ(got.y, c.shown.y);
        EXPECT_EQ(got.z, c.shown.z);
    }
    // Every standard bone as a skin gets it: none is the chosen red.
    skel::buildSkeletons();
    for (const skel::SkeletonBone& bone : skel::AdultSkeleton) {
        skin::SkinBone b;
        b.name = bone.name;
        skin::MatchStandardBone(b);
        EXPECT_NE(skin::PackBoneColor(b.color), kRed) << bone.name;
    }
}

// The reader does not check firstVertex: a range past the vertices, or the -1 pattern, stays inside them.
TEST(ColorSelection, KeepsAWrongRangeInsideTheVertices) {
    auto r = Arms();
    ASSERT_TRUE(r);
    struct Case {
        std::uint32_t first, count;
        std::vector<std::uint32_t> colors;
    };
    const Case cases[] = {
        {4, 2, {kWhite, kWhite, kWhite, kWhite, kRed}},
        {0xFFFFFFFFu, 2, {kWhite, kWhite, kWhite, kWhite, kWhite}},
        {5, 0xFFFFFFFFu, {kWhite, kWhite, kWhite, kWhite, kWhite}},
        {1, 0xFFFFFFFFu, {kWhite, kRed, kRed, kRed, kRed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " + " << c.count);
        r->bones[1].firstVertex = c.first;
        r->bones[1].vertexCount = c.count;
        r->selection = 1;
        skin::ColorSelection(*r);
        EXPECT_EQ(Colors(*r), c.colors);
    }
}

}  // namespace
