/*
 * Checks that reading a skin file puts a complete, selected skin into the scene, or changes
 * nothing there when a step refuses. Each test calls scene::ReadSkin on the fixture's stage with a
 * holder from Keep(), then looks at results such as the scene's frames, the picked object, the
 * bone selector and the error messages. Expected vertices come from a separate parse placed with
 * skin::SkinVertices outside the scene, so the loader's choice of placement is compared with an
 * explicit one. The holders must last as long as the checks, since a skin stays in the scene only
 * while it is held.
 */
#include "scene/SkinLoading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "scene/SkinMesh.h"
#include "skin/VertexSkinning.h"

namespace {

using SkinLoading = scene_test::SkinFixture;
namespace fs = std::filesystem;

// Reads by index, so the result keeps the selector's order and a comparison also catches entries
// that are right but out of place.
std::vector<std::string> Entries(const ui::BoneSelector& selector) {
    std::vector<std::string> out;
    for (int i = 0; i < selector.Count(); ++i) out.push_back(selector.EntryText(i));
    return out;
}

// Loading picks the new skin's mesh, so its record is reached through the picked visual. The
// result is null when that visual is not the mesh of a shown skin.
skin::SkinRecord* SelectedRecord(const scene::Stage& stage) { return scene::SkinRecordOf(stage, stage.picked.visual); }

TEST_F(SkinLoading, FillsTheBoneSelectorAndSelectsTheNewSkin) {
    ASSERT_EQ(scene::ReadSkin(stage, Data("three-bones.skn"), "", Keep()), scene::kSkinLoaded) << errors.Last();
    ASSERT_EQ(app.scene->GetChildren().size(), 1u);
    const auto& frame = app.scene->GetChildren()[0];
    EXPECT_EQ(stage.picked.frame, frame.get());
    ASSERT_EQ(frame->GetVisuals().size(), 1u);
    EXPECT_EQ(stage.picked.visual, frame->GetVisuals()[0].get());
    EXPECT_EQ(Entries(selector), (std::vector<std::string>{"PELVIS", "HEAD", "L_ARM", "All", "None"}));
    // Entries count from 0 and the bones come first: three bones take 0 to 2, which puts "All" at
    // 3 and "None" at 4.
    EXPECT_EQ(selector.Selection(), 3) << "All";
    // The selector must be emptied before the first entry is added, or the bones of an earlier
    // skin would stay listed in front of the new ones.
    EXPECT_EQ(selector.Calls().front(), "Clear");

    skin::SkinRecord* record = SelectedRecord(stage);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(scene::PickedSkin(stage), &skins.back()) << "the test holds the new skin";
    // A sum of squares is zero only when x, y and z all are, so this one check pins the new frame
    // to the scene's origin.
    const rm::Vector3 at = frame->GetPosition(app.scene.get());
    EXPECT_EQ(at.x * at.x + at.y * at.y + at.z * at.z, 0.0f);
    // The group holds the vertices placed with bone translations, as a skin of several bones is.
    auto placed = Placed("three-bones.skn");
    // GetVertices writes vertexCount elements into this buffer, so it needs its full size
    // beforehand.
    std::vector<D3DRMVERTEX> shown(record->vertexCount);
    auto* mesh = stage.picked.visual->AsMesh();
    ASSERT_EQ(mesh->GetVertices(record->groupId, 0, record->vertexCount, shown.data()), D3DRM_OK);
    for (std::uint32_t i = 0; i < record->vertexCount; ++i) {
        EXPECT_EQ(shown[i].position.x, placed->vertices[i].position.x);
        EXPECT_EQ(shown[i].position.y, placed->vertices[i].position.y);
    }
    EXPECT_TRUE(errors.Messages().empty());
}

// A single part is placed without bone translations: it stays about the model origin.
TEST_F(SkinLoading, ASkinOfOneBoneIsPlacedWithoutTranslations) {
    const std::string path = (dir / "hand.skn").string();
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before ReadSkin opens it. The text holds one bone and one triangle whose vertices have
    // a y of 0 or 0.1.
    std::ofstream(path) << "hand\nxskin-hand\n1\nR_HAND\n1\n0 1 2\n1\n0 0 3 -1 0\n3\n0 0\n1 0\n0 1\n0\n3\n"
                           "0 0 0 0 0 1\n0.1 0 0 0 0 1\n0 0.1 0 0 0 1\n";
    ASSERT_EQ(scene::ReadSkin(stage, path, "", Keep()), scene::kSkinLoaded) << errors.Last();
    skin::SkinRecord* record = SelectedRecord(stage);
    ASSERT_NE(record, nullptr);
    auto apart = skin::TryParseSkin(path);
    ASSERT_TRUE(apart.record);
    // False leaves the bone translations out. The loader has to reach the same choice by itself
    // from the single bone, and the y values below would differ if it did not.
    skin::SkinVertices(*apart.record, false);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(record->vertices[i].position.y, apart.record->vertices[i].position.y);
        EXPECT_LT(record->vertices[i].position.y, 1.0f) << "not lifted to the hand's place on the skeleton";
    }
    EXPECT_EQ(Entries(selector), (std::vector<std::string>{"R_HAND", "All", "None"}));
    // With one bone at index 0, "All" moves up to 1.
    EXPECT_EQ(selector.Selection(), 1);
}

std::string Sample(const std::string& name) { return std::string(PLINDRA_SAMPLES_DIR) + "/" + name; }

// The reader goes by what a file holds: a binary mesh under a text skin's name and a text skin under a
// binary mesh's name both load, placed as the same skin in its text form.
TEST_F(SkinLoading, BinaryMeshesLoadAsTheirTextSkinsWhateverTheirNames) {
    fs::copy_file(Sample("hands.bmf"), dir / "hands-binary.skn");
    fs::copy_file(Sample("hands.skn"), dir / "hands-text.bmf");
    // The binary mesh comes first under its own name, then each form under the other's extension.
    // A reader that trusted the extension would fail on the second and third.
    for (const std::string& path : {Sample("hands.bmf"), (dir / "hands-binary.skn").string(), (dir / "hands-text.bmf").string()}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(scene::ReadSkin(stage, path, "", Keep()), scene::kSkinLoaded) << errors.Last();
        skin::SkinRecord* record = SelectedRecord(stage);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->skinPath, path);
        EXPECT_EQ(Entries(selector), (std::vector<std::string>{"L_HAND", "L_FINGER0", "R_HAND", "R_FINGER0", "All", "None"}));
        auto text = skin::TryParseSkin(Sample("hands.skn"));
        ASSERT_TRUE(text.record);
        // These hands have four bones, so the reference is placed with translations, unlike the
        // single hand above.
        skin::SkinVertices(*text.record, true);
        ASSERT_EQ(record->vertexCount, text.record->vertexCount);
        for (std::uint32_t i = 0; i < record->vertexCount; ++i) {
            EXPECT_EQ(record->vertices[i].position.x, text.record->vertices[i].position.x);
            EXPECT_EQ(record->vertices[i].position.y, text.record->vertices[i].position.y);
            EXPECT_EQ(record->vertices[i].tv, text.record->vertices[i].tv);
        }
    }
    // Every pass kept its skin in another holder, so the three loads stand side by side and none
    // replaced the one before.
    EXPECT_EQ(app.scene->GetChildren().size(), 3u);
    EXPECT_TRUE(errors.Messages().empty());
}

// Loading must not share or reuse a record for a path it has already read, or a change to one skin
// would show in the other. The first pointer can still be compared after the second load because
// its holder stays in the fixture's list, whose elements do not move when it grows.
TEST_F(SkinLoading, TheSameFileTwiceGivesTwoSkinsEachWithItsOwnRecord) {
    ASSERT_EQ(scene::ReadSkin(stage, Data("arms.skn"), "", Keep()), scene::kSkinLoaded);
    skin::SkinRecord* first = SelectedRecord(stage);
    ASSERT_EQ(scene::ReadSkin(stage, Data("arms.skn"), "", Keep()), scene::kSkinLoaded);
    skin::SkinRecord* second = SelectedRecord(stage);
    ASSERT_EQ(app.scene->GetChildren().size(), 2u);
    EXPECT_NE(first, second);
    EXPECT_EQ(stage.picked.frame, app.scene->GetChildren()[1].get());
    EXPECT_EQ(scene::SkinRecordOf(stage, app.scene->GetChildren()[0]->GetVisuals()[0].get()), first);
}

// Whatever step refuses, the skin loaded before stays selected with its bones listed, and the scene keeps
// exactly the frames it had: no empty frame of the refused skin is left in it.
TEST_F(SkinLoading, ARefusedFileLeavesSceneSelectionAndSelectorAsTheyWere) {
    std::ofstream(dir / "cmx.skn") << "// Character File\nversion 300\n";
    std::ofstream(dir / "empty.skn");
    {
        std::ifstream in(Sample("head.bmf"), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // One missing byte is enough: the reader compares the count of 493 vertices with the bytes
        // that follow before it relies on it. Binary mode on both streams keeps the bytes exactly
        // as they were.
        std::ofstream(dir / "cut.bmf", std::ios::binary) << bytes.substr(0, bytes.size() - 1);
    }
    // The first five cases are refused because of the file, the last two because a call on the
    // root fails for a good file. For the file cases the failing call is just a filler, as the
    // result next to it injects nothing.
    struct Case {
        const char* name;
        std::string path;
        rm::RootCall failing;
        rm::Result injected;  // D3DRM_OK: nothing injected
        std::string message;
    } cases[] = {
        {"missing file", (dir / "none.skn").string(), rm::RootCall::CreateFrame, D3DRM_OK, "Failed to open Skin File"},
        {"too many bones", Data("too-many-bones.skn"), rm::RootCall::CreateFrame, D3DRM_OK, "Invalid Bone Count"},
        {"a character file", (dir / "cmx.skn").string(), rm::RootCall::CreateFrame, D3DRM_OK, ".CMX file"},
        {"empty file", (dir / "empty.skn").string(), rm::RootCall::CreateFrame, D3DRM_OK, ""},
        {"a binary mesh cut short", (dir / "cut.bmf").string(), rm::RootCall::CreateFrame, D3DRM_OK,
         "the vertex count of 493 is more than the rest of the file can hold"},
        {"no frame", Data("arms.skn"), rm::RootCall::CreateFrame, E_OUTOFMEMORY, "Failed to create a parent frame"},
        {"no mesh", Data("arms.skn"), rm::RootCall::CreateMesh, D3DRMERR_BADALLOC, "Failed to create a mesh"},
    };
    ASSERT_EQ(scene::ReadSkin(stage, Data("three-bones.skn"), "", Keep()), scene::kSkinLoaded);
    rm::Frame* const frame = stage.picked.frame;
    rm::Visual* const visual = stage.picked.visual;
    const auto entries = Entries(selector);
    const std::size_t frames = app.scene->GetChildren().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.Clear();
        // Drops the calls made by the successful load, so that whatever is recorded from here on
        // comes from the refused one.
        selector.ClearCalls();
        stage.root->FailNext(c.failing, c.injected);
        EXPECT_EQ(scene::ReadSkin(stage, c.path, "", Keep()), scene::kSkinRefused);
        ASSERT_EQ(errors.Messages().size(), 1u) << "one message says why";
        EXPECT_NE(errors.Last().find(c.message), std::string::npos) << errors.Last();
        EXPECT_EQ(app.scene->GetChildren().size(), frames);
        EXPECT_EQ(stage.picked.frame, frame);
        EXPECT_EQ(stage.picked.visual, visual);
        // Equal entries alone would not show a selector that was cleared and filled again, which
        // would lose the user's choice of bone. No call at all may be made.
        EXPECT_TRUE(selector.Calls().empty());
        EXPECT_EQ(Entries(selector), entries);
    }
}

// With the root gone, a good file must end in a plain refusal with the same message as a failed
// CreateFrame, and neither a frame nor a selection may appear.
TEST_F(SkinLoading, WithoutASceneOrARootNothingIsLoaded) {
    stage.root.reset();
    EXPECT_EQ(scene::ReadSkin(stage, Data("arms.skn"), "", Keep()), scene::kSkinRefused);
    EXPECT_EQ(errors.Last(), "Failed to create a parent frame");
    EXPECT_TRUE(app.scene->GetChildren().empty());
    EXPECT_EQ(stage.picked.visual, nullptr);
}

}  // namespace
