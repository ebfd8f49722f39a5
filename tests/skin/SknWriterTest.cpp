// The skin file's text: the exact lines of a small skin, round trips through the reader, warps baked in
// bone space, and the records the writer refuses because the reader would not take them back.
#include "skin/SknWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "../support/SkinCompare.h"
#include "SkinText.h"
#include "skin/SknReader.h"
#include "skin/VertexSkinning.h"

namespace skin {
namespace {

using test::SkinText;

// A text the reader refuses only records a failed expectation here and comes back as null, so
// callers assert the pointer before they use the record.
std::unique_ptr<SkinRecord> Read(const std::string& text) {
    ParsedSkin parsed = TryParseSkinText(text, "in.skn");
    EXPECT_TRUE(parsed.record) << parsed.refusal;
    return std::move(parsed.record);
}

// The name goes on the first line of the text in place of the record's own skinName. The second
// check holds the result to one of two states: text without a refusal, or a refusal without text.
std::string Write(const SkinRecord& r, std::string_view name = "saved") {
    SknText text = SknFileText(r, name);
    EXPECT_TRUE(text) << text.refusal;
    EXPECT_TRUE(text.refusal.empty() != text.text.empty());
    return text.text;
}

// Binary mode keeps each CR LF as it is on disk, which the byte comparison of the samples needs. A
// file that cannot be opened gives an empty string, not an error.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SknWriter, WritesEveryLineOfASmallSkin) {
    SkinText fixture;
    fixture.vertices =
        "0.1 0.2 0.3 0 0 1\n0.00001 123456789 -2.5e-7 0 1 0\n-0.1 -0.2 -0.3 1 0 0\n"
        "1 0 0 0 1 0\n"
        "0.25 0.5 0.125 0 0 -1\n";
    auto r = Read(fixture.Str());
    ASSERT_TRUE(r);
    // Vertex lines have six significant digits and a three-digit exponent, so 123456789 becomes
    // 1.23457e+008, while texture coordinates have six fixed decimals. The bone row 1 3 1 0 1 is
    // name 1, one vertex from index 3 and one blend from index 0; -1 0 in the row before it stands
    // for no blends. The count 5 is four vertices plus one blend.
    EXPECT_EQ(Write(*r),
              "saved\r\nxskin-body\r\n2\r\nPELVIS\r\nHEAD\r\n"
              "2\r\n0 1 2\r\n1 2 3\r\n"
              "2\r\n0 0 3 -1 0\r\n1 3 1 0 1\r\n"
              "4\r\n0.000000 0.000000\r\n1.000000 0.000000\r\n0.500000 0.250000\r\n0.250000 1.062500\r\n"
              "1\r\n2 16384\r\n"
              "5\r\n"
              "0.1 0.2 0.3 0 0 1\r\n1e-005 1.23457e+008 -2.5e-007 0 1 0\r\n-0.1 -0.2 -0.3 1 0 0\r\n"
              "1 0 0 0 1 0\r\n"
              "0.25 0.5 0.125 0 0 -1\r\n");
}

// The samples were written by this writer: reading one and writing it under its own name gives its bytes.
TEST(SknWriter, SamplesReadAndWrittenAgainAreTheSameBytes) {
    for (const char* name : {"adult-body.skn", "child-body.skn", "head.skn", "hands.skn"}) {
        SCOPED_TRACE(name);
        const std::string original = FileText(std::string(PLINDRA_SAMPLES_DIR) + "/" + name);
        ASSERT_FALSE(original.empty());
        auto r = Read(original);
        ASSERT_TRUE(r);
        EXPECT_TRUE(Write(*r, r->skinName) == original);
    }
}

TEST(SknWriter, ReadWriteReadKeepsTheSkin) {
    std::vector<std::string> texts;
    for (const char* name : {"three-bones.skn", "arms.skn", "far-corner.skn", "too-many-bones.skn"}) {
        const std::string t = FileText(std::string(PLINDRA_TEST_DATA_DIR) + "/" + name);
        // A file the reader refuses is left out of the round trip; the count below allows for one
        // such file among the four.
        if (TryParseSkinText(t, name).record) texts.push_back(t);
    }
    ASSERT_GE(texts.size(), 3u);
    SkinText awkward;  // numbers far from 1, ties and a subnormal
    awkward.uvs = "4\n0.0000005 -0.0000015\n123456.1234567 1e-9\n-7.25 3e10\n0.1 0.9999996\n";
    awkward.vertices =
        "1e-30 -3.4e38 1.5e-44 0.3333333 -123456.7 9999995\n1e38 0 -0 1.0000001 0.5e-5 7\n"
        "1 0.0001001275 1 1 1 1\n2 2 2 2 2 2\n3.40282e38 -1.17549e-38 4 4 4 4\n";
    texts.push_back(awkward.Str());
    for (const std::string& text : texts) {
        auto first = Read(text);
        ASSERT_TRUE(first);
        const std::string saved = Write(*first, "again");
        auto second = Read(saved);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->skinName, "again");
        EXPECT_EQ(test::FirstDifference(*first, *second), "");
        // Six digits read back as a float print as the same six digits.
        EXPECT_TRUE(Write(*second, "again") == saved);
    }
}

TEST(SknWriter, BlendWeightsGoBackAsTheirFileIntegers) {
    // The record keeps a weight as the file's integer over 32768, so 16384 is 0.5. The divisor is
    // a power of two and a float holds each of these integers exactly, so multiplying back gives
    // the same integer.
    for (const char* weight : {"0", "1", "16384", "32768", "65536", "-1", "-2147483648", "16777216"}) {
        SCOPED_TRACE(weight);
        SkinText fixture;
        fixture.blends = std::string("1\n2 ") + weight + "\n";
        auto r = Read(fixture.Str());
        ASSERT_TRUE(r);
        const std::string text = Write(*r);
        // The needle takes in the blend count before and the vertex count 5 after, so a weight of
        // 1 cannot match the start of a longer number.
        EXPECT_NE(text.find(std::string("\r\n1\r\n2 ") + weight + "\r\n5\r\n"), std::string::npos) << text;
    }
    auto r = Read(SkinText().Str());
    ASSERT_TRUE(r);
    r->blendWeights[0] = 1.0f;
    EXPECT_NE(Write(*r).find("\r\n2 32768\r\n"), std::string::npos);
    r->blendWeights[0] = 0.49999f;  // truncated, not rounded
    EXPECT_NE(Write(*r).find("\r\n2 16383\r\n"), std::string::npos);
}

TEST(SknWriter, FloatsAtTheEndOfTheRangeStayReadable) {
    SkinText fixture;
    // 3.4028235e38 is the largest float. Its six digits round down to 3.40282, so the text stays
    // in range; 3.40283e38 would be too large for a float.
    fixture.vertices =
        "3.4028235e38 -3.4028235e38 3.40282e38 0 0 1\n0 0 0 0 0 1\n0 0 0 0 0 1\n0 0 0 0 0 1\n0 0 0 0 0 1\n";
    auto r = Read(fixture.Str());
    ASSERT_TRUE(r);
    const std::string text = Write(*r);
    EXPECT_NE(text.find("\r\n3.40282e+038 -3.40282e+038 3.40282e+038 0 0 1\r\n"), std::string::npos);
    EXPECT_TRUE(Read(text));
}

// A bone's warp goes into its own vertices in its own space; pose, skeleton and blends play no part and
// nothing of the record changes.
TEST(SknWriter, WarpsAreBakedInBoneSpace) {
    SkinText fixture;
    fixture.vertices = "1 0 0 0 0 2\n0 1 0 1 0 0\n0 0 1 0 1 0\n1 0 0 0 1 0\n0.25 0.5 0.125 0 0 -1\n";
    auto r = Read(fixture.Str());
    ASSERT_TRUE(r);
    const std::string neutral = Write(*r);

    SkinBone& pelvis = r->bones[0];
    pelvis.warp.rotation = {0, 0, 90};
    pelvis.warp.scale = {3, 2, 1};
    pelvis.warp.offset = {0.5f, 0, -1};
    r->poseMode = 1;
    // Pose mode, a turned pelvis, the choice of skeleton and a skinning run change what is shown.
    // They are set before the write because none of them may reach the text.
    SetPoseRotation(*r, pelvis.boneIndex, 30, 40, 50);
    UseStandardSkeleton(*r, false);
    SkinVertices(*r, true);
    // Copied after skinning and before writing, so a writer that stored warped values back into
    // the record would be caught.
    const std::vector<D3DRMVERTEX> shown = r->vertices, shownBlends = r->blendVertices;
    const SkinRecord before = *r;

    const std::string warped = Write(*r);
    auto back = Read(warped);
    ASSERT_TRUE(back);
    // (1, 0, 0) turns to (0, 1, 0), scales to (0, 2, 0) and ends at (0.5, 2, -1); (0, 1, 0) turns
    // to (-1, 0, 0), scales to (-3, 0, 0) and ends at (-2.5, 0, -1). The first normal has length 2
    // and must still have it.
    struct Expected {
        rm::Vector3 p, n;
    };
    // Turned a quarter about z ((x, y) to (-y, x)), scaled, offset; the normal only turned, its length kept.
    const Expected expected[] = {{{0.5f, 2, -1}, {0, 0, 2}}, {{-2.5f, 0, -1}, {0, 1, 0}}, {{0.5f, 0, 0}, {-1, 0, 0}}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const rm::Vector3 &p = back->positions[i], &n = back->normals[i];
        EXPECT_NEAR(p.x, expected[i].p.x, 1e-6);
        EXPECT_NEAR(p.y, expected[i].p.y, 1e-6);
        EXPECT_NEAR(p.z, expected[i].p.z, 1e-6);
        EXPECT_NEAR(n.x, expected[i].n.x, 1e-6);
        EXPECT_NEAR(n.y, expected[i].n.y, 1e-6);
        EXPECT_NEAR(n.z, expected[i].n.z, 1e-6);
    }
    // HEAD's vertex and blend, and everything before the vertices, are as without the warp.
    const std::size_t cut = neutral.find("\r\n5\r\n") + 5;
    // One offset serves both texts because they may differ only after the vertex count; the 5
    // added to it is the length of the needle.
    EXPECT_EQ(warped.substr(0, cut), neutral.substr(0, cut));
    EXPECT_EQ(warped.substr(warped.find("1 0 0 0 1 0\r\n")), neutral.substr(neutral.find("1 0 0 0 1 0\r\n")));

    EXPECT_EQ(std::memcmp(shown.data(), r->vertices.data(), shown.size() * sizeof shown[0]), 0);
    EXPECT_EQ(std::memcmp(shownBlends.data(), r->blendVertices.data(), shownBlends.size() * sizeof shownBlends[0]), 0);
    EXPECT_EQ(r->skinName, before.skinName);
    EXPECT_EQ(r->modified, before.modified);

    // The pose and the skeleton are not in the file.
    r->poseMode = 0;
    UseStandardSkeleton(*r, true);
    // The warp is still set, so the text equals the warped one, and a second write does not apply
    // the warp twice.
    EXPECT_EQ(Write(*r), warped);
}

TEST(SknWriter, RefusesWhatTheReaderWouldNotTakeBack) {
    // The what text labels the trace and must also occur in the refusal, so a case passes only
    // when it is refused for its own reason. Cases about the file's name leave the record alone.
    struct Case {
        const char* what;
        std::function<void(SkinRecord&)> spoil;
        std::string name = "saved";
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Several cases stand one past a limit: 256 characters of name against 255, and index 4 where
    // the vertices are 0 to 3. Three texture coordinates with a matching count are still refused
    // for four vertices. The second PELVIS case sets only finite warp values, but the position
    // they give leaves the float range.
    const Case cases[] = {
        {"blanks", [](SkinRecord&) {}, "my skin"},
        {"blanks", [](SkinRecord&) {}, ""},
        {"blanks", [](SkinRecord&) {}, "tab\tbed"},
        {"255", [](SkinRecord&) {}, std::string(256, 'x')},
        {"texture name", [](SkinRecord& r) { r.textureName = ""; }},
        {"begins as a character file does", [](SkinRecord& r) { r.textureName = "Characters.bmp"; }},
        {"begins as a character file does", [](SkinRecord&) {}, "//Character"},
        {"bone name 1", [](SkinRecord& r) { r.boneNames[1] = "L ARM"; }},
        {"bone name 0", [](SkinRecord& r) { r.boneNames[0] = std::string(32, 'B'); }},
        {"0 bones", [](SkinRecord& r) { r.boneCount = 0; }},
        {"30 bones", [](SkinRecord& r) { r.boneCount = 30; }},
        {"names bone 7", [](SkinRecord& r) { r.bones[1].nameIndex = 7; }},
        {"bones hold 2 vertices", [](SkinRecord& r) { r.bones[0].vertexCount = 1; }},
        {"vertices", [](SkinRecord& r) { r.positions.pop_back(); }},
        {"vertices", [](SkinRecord& r) { r.vertexCount = 3; }},
        {"blended", [](SkinRecord& r) { r.blendWeights.clear(); }},
        {"blended", [](SkinRecord& r) { r.bones[1].blendCount = 0; }},
        {"faces", [](SkinRecord& r) { r.faceCount = 3; }},
        {"face 1 uses vertex 4", [](SkinRecord& r) { r.faces[1][2] = 4; }},
        {"face 0 uses vertex -1", [](SkinRecord& r) { r.faces[0][0] = -1; }},
        {"texture coordinates", [](SkinRecord& r) { r.uvCount = 3; r.texU.resize(3); r.texV.resize(3); }},
        {"texture coordinates", [](SkinRecord& r) { r.texV.pop_back(); }},
        {"texture coordinate 2", [nan](SkinRecord& r) { r.texV[2] = nan; }},
        {"blend 0 pulls vertex 4", [](SkinRecord& r) { r.blendTargets[0] = 4; }},
        {"weight of blend 0", [inf](SkinRecord& r) { r.blendWeights[0] = inf; }},
        {"bone PELVIS", [inf](SkinRecord& r) { r.bones[0].warp.scale.y = inf; }},
        {"bone PELVIS", [](SkinRecord& r) { r.bones[0].warp.offset.z = 3e38f; r.bones[0].warp.scale.z = 1e38f; }},
        {"bone HEAD carry blended vertex 0", [nan](SkinRecord& r) { r.blendPositions[0].x = nan; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so the damage of one does not carry into the next.
        auto r = Read(SkinText().Str());
        ASSERT_TRUE(r);
        c.spoil(*r);
        const SknText text = SknFileText(*r, c.name);
        EXPECT_FALSE(text);
        EXPECT_TRUE(text.text.empty());
        EXPECT_TRUE(text.refusal.starts_with("The skin cannot be saved: ")) << text.refusal;
        EXPECT_NE(text.refusal.find(c.what), std::string::npos) << text.refusal;
    }
}

}  // namespace
}  // namespace skin
