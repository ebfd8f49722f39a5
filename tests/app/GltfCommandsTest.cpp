// File > Export glTF... and File > Import glTF...: what they ask, what they write, what opens, and what
// they say when a skin cannot go out or a mesh cannot come in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../interop/GltfTestSupport.h"
#include "DispatchFixture.h"
#include "doc/CharacterOpening.h"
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
    EXPECT_NE(messages[0].find("Export glTF: hands: 17 of 34 blended vertices lie apart"), std::string::npos) << messages[0];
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

// The whole character of the selected skin goes out, every skin on its one skeleton, with the skills the
// user picks of those found beside the skin and in the skill folders: none, some, all, or the export is
// cancelled; every file written passes the validator.
TEST_F(GltfCommands, ExportsTheWholeCharacterWithTheChosenSkills) {
    const doc::OpenedCharacter opened = doc::OpenCharacterFile(
        session.workspace, PLINDRA_SAMPLES_DIR "/character/plain-adult.cmx", "", std::nullopt, {});
    ASSERT_NE(opened.character, nullptr) << opened.error;
    ASSERT_EQ(opened.character->Skins().size(), 4u);
    shell.skillFolders = [] { return std::vector<std::string>{PLINDRA_SAMPLES_DIR}; };
    std::vector<std::string> offered;
    std::optional<std::vector<std::string>> pick;  // the names the user ticks; nullopt cancels
    shell.chooseGltfSkills = [&](const std::vector<doc::SkillListing>& found) -> std::optional<std::vector<doc::SkillListing>> {
        offered.clear();
        for (const doc::SkillListing& f : found) offered.push_back(f.name);
        if (!pick) return std::nullopt;
        std::vector<doc::SkillListing> out;
        for (const doc::SkillListing& f : found)
            if (std::find(pick->begin(), pick->end(), f.name) != pick->end()) out.push_back(f);
        return out;
    };
    struct Case {
        const char* file;
        std::optional<std::vector<std::string>> pick;
    };
    const Case cases[] = {
        {"none.glb", std::vector<std::string>{}},
        {"wave.glb", std::vector<std::string>{"a2o-wave"}},
        {"all.glb", std::vector<std::string>{"a2o-walk", "a2o-wave"}},
        {"cancelled.glb", std::nullopt},
    };
    std::vector<std::string> written;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        pick = c.pick;
        asked.clear();
        messages.clear();
        answers = {(dir / c.file).string()};
        Run(ui::kCmdExportGltf);
        EXPECT_EQ(asked, std::vector<std::string>{"Export glTF [b001plain_01.glb]"});
        EXPECT_EQ(offered, (std::vector<std::string>{"a2o-walk", "a2o-wave"}));
        if (!c.pick) {
            EXPECT_FALSE(fs::exists(dir / c.file));
            continue;
        }
        const tinygltf::Model m = interop::test::Parse(Read(dir / c.file));
        std::vector<std::string> meshes, animations;
        for (const tinygltf::Mesh& mesh : m.meshes) meshes.push_back(mesh.name);
        for (const tinygltf::Animation& a : m.animations) animations.push_back(a.name);
        EXPECT_EQ(meshes, (std::vector<std::string>{"xskin-b001plain_01-PELVIS-BODY", "xskin-c001plain_01-HEAD-HEAD",
                                                    "xskin-hmlo-L_HAND-HAND", "xskin-hmro-R_HAND-HAND"}));
        EXPECT_EQ(m.skins.size(), 1u);
        EXPECT_EQ(m.images.size(), 4u);
        EXPECT_EQ(animations, *c.pick);
        // The suit and its bones go along for the way back.
        const tinygltf::Value& ours = m.meshes[2].extras.Get("plindra");
        EXPECT_EQ(ours.Get("suit").Get<std::string>(), "B001Plain_01");
        EXPECT_EQ(ours.Get("wornOn").Get<std::string>(), "L_HAND");
        written.push_back((dir / c.file).string());
    }
    const interop::test::Verdict v = interop::test::Validate(written);
    EXPECT_TRUE(v.valid) << v.output;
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
