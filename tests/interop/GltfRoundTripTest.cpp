// Export then import: every vertex, face, texture coordinate, binding and blend comes back, whichever
// container, skeleton or warps, and the file passes the Khronos validator.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include "../support/ScratchDir.h"
#include "GltfFixtures.h"
#include "skin/SaveFile.h"

namespace interop::test {
namespace {

constexpr float kTolerance = 1e-5f;

struct RoundTripCase {
    const char* name;
    std::function<std::unique_ptr<skin::SkinRecord>()> make;
    GltfContainer container;
};

std::unique_ptr<skin::SkinRecord> Child(std::unique_ptr<skin::SkinRecord> r) {
    skin::UseStandardSkeleton(*r, false);
    return r;
}

// A warp on two bones of the adult body: rotated, scaled and moved, all baked on the way out.
std::unique_ptr<skin::SkinRecord> WarpedBody() {
    auto r = ReadSkin(SamplePath("adult-body.skn"));
    r->bones[5].warp.rotation = {30, -10, 5};
    r->bones[5].warp.scale = {1.2f, 0.9f, 1.1f};
    r->bones[7].warp.offset = {0.05f, -0.02f, 0.01f};
    return r;
}

const RoundTripCase kCases[] = {
    {"adult_body", [] { return ReadSkin(SamplePath("adult-body.skn")); }, GltfContainer::Binary},
    {"child_body_on_child", [] { return Child(ReadSkin(SamplePath("child-body.skn"))); }, GltfContainer::Binary},
    {"head_text", [] { return ReadSkin(SamplePath("head.skn")); }, GltfContainer::Text},
    {"hands", [] { return ReadSkin(SamplePath("hands.skn")); }, GltfContainer::Binary},
    {"hands_binary_mesh", [] { return ReadSkin(SamplePath("hands.bmf")); }, GltfContainer::Text},
    {"generated_blends", [] { return BlendedSkin(); }, GltfContainer::Binary},
    {"warped_body", [] { return WarpedBody(); }, GltfContainer::Binary},
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class GltfRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(GltfRoundTrip, GivesBackTheSkinAsSaved) {
    const auto original = GetParam().make();
    ASSERT_TRUE(original);
    const GltfFile file = Export(*original, GetParam().container);
    const GltfImport back = Import(file.bytes);
    ASSERT_TRUE(back) << back.error;
    ASSERT_TRUE(back.refusals.empty()) << back.refusals[0].reason;
    ASSERT_EQ(back.skins.size(), 1u);
    const ImportedSkin& s = back.skins[0];
    EXPECT_TRUE(s.orderKept);
    EXPECT_EQ(s.record->skinName, original->skinName);
    EXPECT_EQ(back.childSkeleton, !original->isAdult);
    const auto expected = Baked(*original);
    EXPECT_EQ(Difference(*expected, *s.record, kTolerance), "");
}

INSTANTIATE_TEST_SUITE_P(Skins, GltfRoundTrip, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A blend of half or more leaves the vertex's own bone the weaker joint (at 1, weight 0, which a reader
// drops): the file says whose vertex it is, so it comes back as it was, through a splitting tool too.
// Without our index (a foreign file) the strongest joint owns the vertex, the first listed of equals.
class GltfBlendWeight : public testing::TestWithParam<float> {};

TEST_P(GltfBlendWeight, ComesBackOnItsOwnBone) {
    auto original = BlendedSkin();
    std::fill(original->blendWeights.begin(), original->blendWeights.end(), GetParam());
    const std::string bytes = Export(*original).bytes;
    for (const std::string& file : {bytes, SplitAndShuffle(bytes, true)}) {
        const GltfImport back = Import(file);
        ASSERT_EQ(back.skins.size(), 1u) << back.error;
        EXPECT_TRUE(back.skins[0].orderKept) << (back.skins[0].notes.empty() ? "" : back.skins[0].notes.back());
        EXPECT_EQ(Difference(*original, *back.skins[0].record, kTolerance, FaceOrder::Any), "");
        // and again, as the fuzzer found it
        const GltfImport twice = Import(Export(*back.skins[0].record).bytes);
        ASSERT_EQ(twice.skins.size(), 1u) << twice.error;
        EXPECT_EQ(Difference(*original, *twice.skins[0].record, kTolerance, FaceOrder::Any), "");
    }
    const GltfImport foreign = Import(SplitAndShuffle(bytes, false));
    ASSERT_EQ(foreign.skins.size(), 1u) << foreign.error;
    const skin::SkinRecord& r = *foreign.skins[0].record;
    EXPECT_EQ(r.vertexCount, original->vertexCount);
    const float weaker = std::min(GetParam(), 1 - GetParam());
    EXPECT_EQ(r.blendCount, weaker > 0 ? original->blendCount : 0u);
    for (float w : r.blendWeights) EXPECT_NEAR(w, weaker, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Weights, GltfBlendWeight, testing::Values(0.25f, 0.5f, 0.75f, 1.0f),
                         [](const auto& info) { return std::to_string(int(info.param * 100)) + "_percent"; });

// Every file the exporter makes, in both containers, with and without a texture.
TEST(GltfValidator, PassesEveryExportedFile) {
    const ::test::ScratchDir scratch("plindra-gltf-validate");
    const std::string dir = scratch.String();
    std::vector<std::string> paths;
    QImage texture(32, 32, QImage::Format_RGB32);
    texture.fill(qRgb(200, 120, 40));
    for (const RoundTripCase& c : kCases)
        for (GltfContainer container : {GltfContainer::Binary, GltfContainer::Text}) {
            const auto r = c.make();
            const std::string path =
                dir + "/" + c.name + (container == GltfContainer::Binary ? ".glb" : ".gltf");
            ASSERT_TRUE(skin::SaveFileAtomically(path, Export(*r, container, texture).bytes));
            paths.push_back(path);
        }
    const Verdict v = Validate(paths);
    EXPECT_TRUE(v.valid) << v.output << "\n(the validator comes from scripts/setup)";
    EXPECT_NE(v.output.find("0 errors"), std::string::npos) << v.output;
}

// The validator itself tells a broken file: an index past the vertices.
TEST(GltfValidator, FindsABrokenFile) {
    const auto r = BlendedSkin();
    tinygltf::Model m = Parse(Export(*r).bytes);
    const int indices = m.meshes[0].primitives[0].indices;
    auto& view = m.bufferViews[static_cast<std::size_t>(m.accessors[static_cast<std::size_t>(indices)].bufferView)];
    m.buffers[0].data[view.byteOffset] = 200;
    const std::string path = testing::TempDir() + "/broken.glb";
    ASSERT_TRUE(skin::SaveFileAtomically(path, Write(m)));
    const Verdict v = Validate({path});
    EXPECT_FALSE(v.valid) << v.output;
}

}  // namespace
}  // namespace interop::test
