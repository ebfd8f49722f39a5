// Import of files other programs wrote: split and reordered vertices, foreign meshes, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include "GltfFixtures.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/ScratchDir.h"
#include "interop/ImportWrite.h"
#include "skin/CmxWriter.h"

namespace interop::test {
namespace {

namespace fs = std::filesystem;

bool HasNote(const ImportedSkin& s, const std::string& words) {
    return std::any_of(s.notes.begin(), s.notes.end(), [&](const std::string& n) { return n.find(words) != std::string::npos; });
}

// An exporter that splits every vertex at its triangles and writes them in another order: the merged
// vertices are the skin's own again, in the skin's order, so warp files and UV map templates still fit.
TEST(GltfImportOrder, SplitAndReorderedVerticesKeepTheSkinsOrder) {
    for (const char* sample : {"adult-body.skn", "hands.skn"}) {
        const auto original = ReadSkin(SamplePath(sample));
        const GltfImport back = Import(SplitAndShuffle(Export(*original).bytes, true));
        ASSERT_EQ(back.skins.size(), 1u) << sample;
        EXPECT_TRUE(back.skins[0].orderKept) << sample;
        EXPECT_EQ(Difference(*Baked(*original), *back.skins[0].record, 1e-5f, FaceOrder::Any), "") << sample;
    }
    const auto generated = BlendedSkin();
    const GltfImport back = Import(SplitAndShuffle(Export(*generated).bytes, true, 3));
    ASSERT_EQ(back.skins.size(), 1u);
    EXPECT_EQ(Difference(*generated, *back.skins[0].record, 1e-5f, FaceOrder::Any), "");
}

// Without our index the order cannot be known: a new one is built and said, and every vertex and blend
// is still there (the strongest joint now owns each vertex).
TEST(GltfImportOrder, WithoutTheIndexANewOrderIsBuiltAndSaid) {
    const auto original = BlendedSkin();
    const GltfImport back = Import(SplitAndShuffle(Export(*original).bytes, false));
    ASSERT_EQ(back.skins.size(), 1u);
    const ImportedSkin& s = back.skins[0];
    EXPECT_FALSE(s.orderKept);
    EXPECT_TRUE(HasNote(s, "carry no _PLINDRA_INDEX")) << (s.notes.empty() ? "" : s.notes[0]);
    EXPECT_EQ(s.record->vertexCount, original->vertexCount);
    EXPECT_EQ(s.record->blendCount, original->blendCount);
    EXPECT_EQ(s.record->faceCount, original->faceCount);
    // Vertex 2 hangs three quarters on L_ARM1: now it belongs to L_ARM1 and blends a quarter back to L_ARM.
    std::uint32_t arm1 = 0;
    while (s.record->bones[arm1].name != "L_ARM1") ++arm1;
    EXPECT_EQ(s.record->bones[arm1].vertexCount, 5u);
    const auto quarter = std::find(s.record->blendWeights.begin(), s.record->blendWeights.end(), 0.25f);
    EXPECT_NE(quarter, s.record->blendWeights.end());
}

// A vertex another tool moved no longer merges with its copies: the skin's order is not claimed.
TEST(GltfImportOrder, AMovedCopyGivesUpTheOrder) {
    const auto original = ReadSkin(SamplePath("head.skn"));
    tinygltf::Model m = Parse(SplitAndShuffle(Export(*original).bytes, true));
    const auto& a = m.accessors[static_cast<std::size_t>(m.meshes[0].primitives[0].attributes.at("POSITION"))];
    const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    float* x = reinterpret_cast<float*>(m.buffers[0].data.data() + view.byteOffset);
    *x += 0.01f;
    const GltfImport back = Import(Write(m));
    ASSERT_EQ(back.skins.size(), 1u);
    EXPECT_FALSE(back.skins[0].orderKept);
    EXPECT_TRUE(HasNote(back.skins[0], "distinct vertices"));
    EXPECT_EQ(back.skins[0].record->vertexCount, original->vertexCount + 1);
}

struct RefusalCase {
    const char* name;
    FixtureMesh mesh;
    std::vector<std::string> words;  // each must be in the reason
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

FixtureMesh With(std::function<void(FixtureMesh&)> change) {
    FixtureMesh m;
    change(m);
    return m;
}

const RefusalCase kRefusals[] = {
    {"no_skin", With([](FixtureMesh& m) { m.skinned = false; }), {"has no skin"}},
    {"joints_not_bones",
     With([](FixtureMesh& m) {
         m.joints = {"PELVIS", "Bone.001", "Armature"};
         m.weights = {{{1, 1.f}}, {{0, 0.5f}, {2, 0.5f}}, {{0, 1.f}}};
     }),
     {"not bones of the skeleton", "Bone.001, Armature"}},
    {"three_joints",
     With([](FixtureMesh& m) {
         m.joints = {"PELVIS", "SPINE", "SPINE1"};
         m.weights = {{{0, 0.5f}, {1, 0.3f}, {2, 0.2f}}, {{0, 1.f}}, {{0, 0.4f}, {1, 0.2f}, {2, 0.2f}, {1, 0.2f}}};
     }),
     {"2 vertices have weight on more than two joints (up to 3)", "--max-joints 2"}},
    {"one_bone_on_two_nodes",
     With([](FixtureMesh& m) {
         m.joints = {"PELVIS", "SPINE", "SPINE"};
         m.weights = {{{0, 1.f}}, {{1, 0.5f}, {2, 0.5f}}, {{2, 1.f}}};
     }),
     {"two joints that carry weight are the one bone SPINE (nodes 1 \"SPINE\" and 2 \"SPINE\")"}},
    {"lines", With([](FixtureMesh& m) { m.mode = TINYGLTF_MODE_LINE; }), {"not triangles (mode 1)"}},
    {"weightless", With([](FixtureMesh& m) { m.weights[1].clear(); }), {"1 vertices have no weight"}},
    {"too_many_vertices",
     With([](FixtureMesh& m) {
         m.positions.clear();
         m.weights.clear();
         for (int i = 0; i < 2001; ++i) {
             m.positions.push_back({float(i) * 0.001f, float(i % 3) * 0.01f, 0});
             m.weights.push_back({{0, 1.f}});
         }
     }),
     {"2001 vertices: the game check allows fewer than 2000"}},
};

class GltfRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(GltfRefusal, NamesTheMeshAndTheReason) {
    const GltfImport back = Import(FixtureFile(GetParam().mesh));
    ASSERT_TRUE(back) << back.error;
    EXPECT_TRUE(back.skins.empty());
    ASSERT_EQ(back.refusals.size(), 1u);
    EXPECT_EQ(back.refusals[0].mesh, "fixture");
    for (const std::string& w : GetParam().words) EXPECT_NE(back.refusals[0].reason.find(w), std::string::npos) << back.refusals[0].reason;
}

INSTANTIATE_TEST_SUITE_P(Meshes, GltfRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// --max-joints 2 keeps the two strongest and shares the weight out again: 0.5 and 0.3 become 5/8 and 3/8.
TEST(GltfImportJoints, MaxJointsKeepsTheTwoStrongest) {
    const GltfImport back = Import(FixtureFile(kRefusals[2].mesh), {2, {}});
    ASSERT_EQ(back.skins.size(), 1u) << (back.refusals.empty() ? back.error : back.refusals[0].reason);
    const skin::SkinRecord& r = *back.skins[0].record;
    ASSERT_EQ(r.blendCount, 2u);
    EXPECT_EQ(skin::BlendWeightWord(r.blendWeights[0]), 12288u);  // 3/8 of 32768
    EXPECT_TRUE(HasNote(back.skins[0], "weakest joints of 2 vertices were dropped"));
    // A second joint under 1/256 is no blend at all.
    FixtureMesh faint;
    faint.weights[0] = {{0, 0.999f}, {1, 0.001f}};
    const GltfImport light = Import(FixtureFile(faint));
    ASSERT_EQ(light.skins.size(), 1u);
    EXPECT_EQ(light.skins[0].record->blendCount, 0u);
}

TEST(GltfImportFile, RefusesWhatIsNotGltf) {
    for (const std::string& bytes : {std::string("not a glTF file"), std::string("glTF\x02\0\0\0\xff\xff\0\0", 12),
                                    std::string("{\"asset\":{\"version\":\"2.0\"}}")}) {
        const GltfImport back = Import(bytes);
        EXPECT_FALSE(back.error.empty()) << bytes;
        EXPECT_TRUE(back.skins.empty());
    }
}

// A mesh without normals gets them from its faces, pointing to the side its winding faces.
TEST(GltfImportFile, MakesMissingNormalsFromTheFaces) {
    const GltfImport back = Import(FixtureFile(FixtureMesh{}));
    ASSERT_EQ(back.skins.size(), 1u);
    const skin::SkinRecord& r = *back.skins[0].record;
    EXPECT_TRUE(HasNote(back.skins[0], "no normals"));
    // glTF's counter-clockwise (0,0,0) (0.1,0,0) (0,0.1,0) faces +z there, which is -z here.
    EXPECT_NEAR(r.normals[0].z, -1, 1e-6);
}

// An imported skin is written as the game's files: the skin under the chosen name (its first line that
// name), the character file of its root name beside it (the game's thirteen lines for one skin), and the
// embedded picture as the 8-bit bitmap the skin's texture name gives, its colours exact when there are
// 256 or fewer.
TEST(GltfImportWrite, WritesTheGamesFilesWithThePictureAsAnEightBitBitmap) {
    QImage picture(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb((x + 64 * y) % 250, 17, 99));
    auto original = ReadSkin(SamplePath("head.skn"));
    original->textureName = "my head";
    GltfImport back = Import(Export(*original, GltfContainer::Binary, picture).bytes);
    ASSERT_EQ(back.skins.size(), 1u);
    const ::test::ScratchDir dir("plindra-gltf-write");
    const WrittenSkin written = WriteImportedSkin(back.skins[0], (dir / "xskin-b001-HEAD").string(), false);
    ASSERT_TRUE(written) << (written.problems.empty() ? "" : written.problems[0]);
    EXPECT_TRUE(written.problems.empty()) << written.problems[0];
    EXPECT_EQ(written.skinPath, (dir / "xskin-b001-HEAD.skn").string());
    EXPECT_EQ(written.bitmapPath, (dir / "my_head.bmp").string());
    const skin::ParsedSkin saved = skin::TryParseSkin(written.skinPath);
    ASSERT_TRUE(saved.record) << saved.refusal;
    EXPECT_EQ(saved.record->skinName, "xskin-b001-HEAD");
    EXPECT_EQ(saved.record->textureName, "my_head");
    const WrittenSuit suit = WriteImportedSuit({&written, 1});
    EXPECT_TRUE(suit) << suit.problem;
    EXPECT_EQ(suit.path, (dir / "b001.cmx").string());
    std::stringstream cmx;
    cmx << std::ifstream(suit.path, std::ios::binary).rdbuf();
    EXPECT_EQ(cmx.str(), skin::CmxText("xskin-b001-HEAD", "HEAD"));
    QImage bitmap(QString::fromStdString(written.bitmapPath));
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.format(), QImage::Format_Indexed8);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(bitmap.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace interop::test
