// File > Export glTF... and File > Import glTF...: what they ask, what they write, what opens, and what
// they say when a skin cannot go out or a mesh cannot come in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DispatchFixture.h"
#include "interop/GltfImport.h"
#include "scene/SkinMesh.h"
#include "ui/CommandIds.h"

namespace {

namespace fs = std::filesystem;

class GltfCommands : public app_test::DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        shell.askSaveGltfFile = [this](const std::string& title, const std::string& preset) {
            return Answer(title + " [" + preset + "]");
        };
        shell.askOpenGltfFile = [this](const std::string& title) { return Answer(title); };
        shell.skinOpened = [this](const std::string& skin, const std::string& bitmap) {
            asked.push_back("opened " + fs::path(skin).filename().string() + " " + fs::path(bitmap).filename().string());
        };
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// The selected skin goes out with its warps baked in; importing the file opens it again as saved files
// (the character file named after the new name's root).
TEST_F(GltfCommands, ExportThenImportOpensTheSkinAgain) {
    skin::SkinRecord* record = Load(Sample("hands.skn"));
    ASSERT_NE(record, nullptr);
    record->bones[0].warp.scale = {1.5f, 1, 1};
    answers = {(dir / "hands.glb").string()};
    Run(ui::kCmdExportGltf);
    EXPECT_EQ(asked, std::vector<std::string>{"Export glTF [hands.glb]"});
    // The stretched hand leaves the blends on it away from the fingers' vertices they pull: said.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Export glTF: 17 of 34 blended vertices lie apart"), std::string::npos) << messages[0];
    const std::string bytes = Read(dir / "hands.glb");
    const interop::GltfImport back =
        interop::ImportGltf({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, "hands.glb");
    ASSERT_EQ(back.skins.size(), 1u);
    EXPECT_NEAR(back.skins[0].record->positions[0].x, record->positions[0].x * 1.5f, 1e-5);

    asked.clear();
    answers = {(dir / "hands.glb").string(), (dir / "back" / "hands2").string()};
    fs::create_directories(dir / "back");
    Run(ui::kCmdImportGltf);
    EXPECT_EQ(asked, (std::vector<std::string>{"Import glTF", "Save the Imported Skin [hands]", "opened hands2.skn hands.bmp"}));
    EXPECT_TRUE(fs::exists(dir / "back" / "hands2.skn")) << (messages.empty() ? "" : messages.front());
    EXPECT_TRUE(fs::exists(dir / "back" / "hands2.cmx"));
    EXPECT_EQ(Read(dir / "back" / "hands.bmp").substr(0, 2), "BM");
    const skin::SkinRecord* opened = scene::SkinRecordOf(stage, Visual());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->skinName, "hands2");
    EXPECT_EQ(opened->vertexCount, record->vertexCount);
}

// Nothing selected, a skin with a bone glTF cannot hold, and a mesh that cannot be a skin: each says why.
TEST_F(GltfCommands, SaysWhyWhenASkinCannotGoOutOrAMeshCannotComeIn) {
    Run(ui::kCmdExportGltf);
    EXPECT_EQ(errors.Last(), "No Mesh Selected - Nothing to Export");
    ASSERT_NE(LoadText("xskin-p1-pairs", warp_test::kPairsSkin), nullptr);
    answers = {(dir / "pairs.glb").string()};
    Run(ui::kCmdExportGltf);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("not bones of the standard skeleton: TAIL"), std::string::npos) << messages[0];
    EXPECT_FALSE(fs::exists(dir / "pairs.glb"));

    messages.clear();
    std::ofstream(dir / "plain.gltf") << R"({"asset":{"version":"2.0"},"meshes":[{"name":"plain","primitives":[{"attributes":{"POSITION":0}}]}],)"
                                         R"("accessors":[{"componentType":5126,"count":3,"type":"VEC3"}]})";
    answers = {(dir / "plain.gltf").string()};
    Run(ui::kCmdImportGltf);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Mesh plain is not imported: it has no skin"), std::string::npos) << messages[0];
}

}  // namespace
