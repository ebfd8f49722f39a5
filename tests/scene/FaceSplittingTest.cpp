// "&Split Faces" in the scene: the split skin takes the old one's place with its warps, choice, render
// quality and textures; the silent refusals, the messages and the failures that leave the scene as it
// was; the progress lines in pane 0.
#include "scene/FaceSplitting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../skin/SkinBuilder.h"
#include "../support/ScriptedProgress.h"
#include "SkinFixture.h"
#include "rm/Mesh.h"
#include "rm/RenderQuality.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"
#include "scene/SkinTextures.h"
#include "ui/StatusBar.h"

namespace scene_test {
namespace {

using skin::test::SkinBuilder;

// PELVIS (4 vertices, 2 faces), L_ARM and R_ARM (3 vertices, 1 face each): 10 vertices, 4 faces.
SkinBuilder ThreeBones() {
    SkinBuilder b;
    std::vector<skin::Face> faces;
    b.bones.push_back(skin::test::Strip("PELVIS", 4, 0, 0, faces));
    b.bones.push_back(skin::test::Strip("L_ARM", 3, 0.5f, 4, faces));
    b.bones.push_back(skin::test::Strip("R_ARM", 3, -0.5f, 7, faces));
    b.faces = faces;
    return b;
}

class FaceSplitting : public SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        stage.ui.statusBar = &statusBar;
    }
    void TearDown() override {
        scene::FailNextSplitForTesting(scene::SplitFault::None);
        stage.ui.statusBar = nullptr;
        SkinFixture::TearDown();
    }

    // Writes the skin beside a texture of its own and opens it; the new skin is the selection.
    skin::SkinRecord* Open(const SkinBuilder& b) {
        const std::string path = (dir / "split.skn").string();
        std::ofstream(path) << b.Text();
        EXPECT_EQ(scene::ReadSkin(stage, path, WriteBitmap("split.bmp", qRgb(10, 200, 30)), Keep()), scene::kSkinLoaded)
            << errors.Last();
        statusBar.ClearCalls();
        return scene::SkinRecordOf(stage, stage.picked.visual);
    }

    rm::Mesh* SelectedMesh() const {
        rm::Visual* v = stage.picked.visual;
        return v ? v->AsMesh() : nullptr;
    }

    std::vector<D3DRMVERTEX> Shown(rm::Mesh& mesh, const skin::SkinRecord& r) {
        std::vector<D3DRMVERTEX> out(r.vertexCount);
        EXPECT_EQ(mesh.GetVertices(r.groupId, 0, r.vertexCount, out.data()), D3DRM_OK);
        return out;
    }

    ui::RecordingStatusBar statusBar;
};

void ExpectNear(rm::Vector3 a, rm::Vector3 e, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, e.x, tolerance);
    EXPECT_NEAR(a.y, e.y, tolerance);
    EXPECT_NEAR(a.z, e.z, tolerance);
}

TEST_F(FaceSplitting, TheSplitSkinTakesTheOldOnesPlace) {
    skin::SkinRecord* old = Open(ThreeBones());
    ASSERT_NE(old, nullptr);
    rm::Mesh* oldMesh = SelectedMesh();
    // A warped, moved, wireframe, flat-shaded skin showing its blank texture, L_ARM chosen and linked.
    old->bones[1].warp.rotation = {10, 20, 30};
    old->bones[1].warp.shownRotation = {30, 20, 10};
    old->bones[0].warp.scale = {1.5f, 1, 1};
    old->selection = 1;
    old->linkPairs = 1;
    old->modified = 1;
    skin::SkinVertices(*old, true);
    scene::SetGroupFillMode(*oldMesh, *old, D3DRMFILL_WIREFRAME);
    scene::SetGroupShadeMode(*oldMesh, *old, D3DRMSHADE_FLAT);
    scene::ToggleSkinTexture(stage, oldMesh);
    ASSERT_EQ(old->textureIsBlank, 1u);
    ASSERT_EQ(stage.picked.frame->SetPosition(app.scene.get(), {1, 2, 3}), D3DRM_OK);
    const std::vector<D3DRMVERTEX> before = Shown(*oldMesh, *old);
    const std::string texturePath = old->texturePath;
    const std::size_t children = app.scene->GetChildren().size();

    scene::SplitFaces(stage, Skin());
    ASSERT_TRUE(errors.Messages().empty()) << errors.Last();

    rm::Mesh* mesh = SelectedMesh();
    skin::SkinRecord* r = scene::SkinRecordOf(stage, stage.picked.visual);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(mesh, oldMesh);
    EXPECT_EQ(app.scene->GetChildren().size(), children) << "the old frame is gone, the new one is in";
    ExpectNear(stage.picked.frame->GetPosition(app.scene.get()), {1, 2, 3});

    // Both arms split (linked), the pelvis not.
    EXPECT_EQ(r->vertexCount, 12u);
    EXPECT_EQ(r->bones[1].vertexCount, 4u);
    EXPECT_EQ(r->bones[2].firstVertex, 8u);
    EXPECT_EQ(r->bones[2].vertexCount, 4u);
    EXPECT_EQ(mesh->GetGroupVertexCount(r->groupId), 12u);
    EXPECT_EQ(mesh->GetGroupFaceCount(r->groupId), r->faceCount);
    EXPECT_EQ(r->faceCount, 6u);

    EXPECT_EQ(r->selection, 1u);
    EXPECT_EQ(r->linkPairs, 1u);
    EXPECT_EQ(r->modified, 0u);
    EXPECT_EQ(r->bones[1].warp.shownRotation, (rm::Vector3{30, 20, 10}));
    EXPECT_EQ(r->bones[2].counterpart, &r->bones[1]);
    const std::uint32_t q = mesh->GetGroupQuality(r->groupId);
    EXPECT_EQ(q & D3DRMFILL_MASK, D3DRMFILL_WIREFRAME);
    EXPECT_EQ(q & D3DRMSHADE_MASK, D3DRMSHADE_FLAT);
    EXPECT_EQ(q & D3DRMLIGHT_MASK, D3DRMLIGHT_ON);
    EXPECT_EQ(r->textureIsBlank, 1u);
    EXPECT_EQ(r->texturePath, texturePath);
    EXPECT_NE(r->texture, nullptr);
    ASSERT_NE(r->blankTexture, nullptr);
    EXPECT_EQ(mesh->GetGroupTexture(r->groupId), r->blankTexture);

    // The warps act on old and new vertices alike: the old ones show where they were, L_ARM's new one in
    // the middle of its edge (4, 6), R_ARM's in the middle of (7, 9), now 8 and 10.
    const std::vector<D3DRMVERTEX> after = Shown(*mesh, *r);
    const std::size_t moved[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10};
    for (std::size_t i = 0; i < 10; ++i) ExpectNear(after[moved[i]].position, before[i].position);
    ExpectNear(after[7].position, (before[4].position + before[6].position) * 0.5f);
    ExpectNear(after[11].position, (before[7].position + before[9].position) * 0.5f);
}

// Nothing happens, and nothing is said: no mesh, no selected frame, a mesh without a skin, a skin of 2000
// vertices.
TEST_F(FaceSplitting, SilentRefusals) {
    SkinBuilder big;
    std::vector<skin::Face> faces;
    big.bones.push_back(skin::test::Strip("PELVIS", 1000, 0, 0, faces));
    big.bones.push_back(skin::test::Strip("HEAD", 1000, 1, 1000, faces));
    big.faces = faces;
    struct Case {
        const char* what;
        SkinBuilder skin;
        std::function<scene::ShownSkin*()> shown;
    };
    const Case cases[] = {
        {"no skin", ThreeBones(), [] { return nullptr; }},
        {"2000 vertices", big, [this] { return Skin(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skin::SkinRecord* r = Open(c.skin);
        ASSERT_NE(r, nullptr);
        const std::uint32_t vertices = r->vertexCount;
        const std::size_t children = app.scene->GetChildren().size();
        rm::Visual* visual = stage.picked.visual;
        scene::SplitFaces(stage, c.shown());
        EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
        EXPECT_EQ(stage.picked.visual, visual);
        EXPECT_EQ(app.scene->GetChildren().size(), children);
        EXPECT_EQ(r->vertexCount, vertices);
        EXPECT_TRUE(statusBar.Calls().empty()) << statusBar.Calls()[0];
    }
}

// Each failure says why and leaves the old skin selected, unchanged, with no new frame in the scene.
TEST_F(FaceSplitting, FailuresLeaveTheSceneAsItWas) {
    struct Case {
        const char* what;
        std::function<void(skin::SkinRecord&)> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"None chosen", [](skin::SkinRecord& r) { r.selection = r.boneCount + 1; },
         std::string(skin::kNothingChosenText) + "\r\n"},
        {"ranges that do not follow one another", [](skin::SkinRecord& r) { r.bones[2].firstVertex = 8; },
         "Can't Split Faces: bone R_ARM starts at vertex 8, but the bones before it end at vertex 7\r\n"},
        {"no frame", [this](skin::SkinRecord&) { Root().FailNext(rm::RootCall::CreateFrame, D3DRMERR_BADALLOC); },
         "Failed to create a parent frame\r\n"},
        {"no mesh", [this](skin::SkinRecord&) { Root().FailNext(rm::RootCall::CreateMesh, D3DRMERR_BADALLOC); },
         "Failed to create a mesh\r\n"},
        {"no copy", [](skin::SkinRecord&) { scene::FailNextSplitForTesting(scene::SplitFault::Clone); },
         "Failed to clone Skin structure (low memory)\r\n"},
        {"no memory to split", [](skin::SkinRecord&) { scene::FailNextSplitForTesting(scene::SplitFault::Split); },
         "Failed to Allocate Necessary Memory\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skin::SkinRecord* r = Open(ThreeBones());
        ASSERT_NE(r, nullptr);
        c.arrange(*r);
        rm::Visual* visual = stage.picked.visual;
        rm::Frame* frame = stage.picked.frame;
        const std::size_t children = app.scene->GetChildren().size();
        errors.Clear();
        scene::SplitFaces(stage, Skin());
        EXPECT_EQ(errors.Messages(), (std::vector<std::string>{c.message}));
        EXPECT_EQ(stage.picked.visual, visual);
        EXPECT_EQ(stage.picked.frame, frame);
        EXPECT_EQ(app.scene->GetChildren().size(), children);
        EXPECT_EQ(app.scene->GetChildren().back().get(), frame);
        EXPECT_EQ(r->vertexCount, 10u);
        EXPECT_EQ(r->faceCount, 4u);
        errors.Clear();
    }
}

// A split stopped by its watch, at its first question, part way or at its last word, leaves the scene, the
// selection and the old skin as they were, and says nothing.
TEST_F(FaceSplitting, AStoppedSplitLeavesTheSceneAsItWas) {
    for (const std::size_t stop : {1u, 7u, 19u}) {
        SCOPED_TRACE(stop);
        skin::SkinRecord* r = Open(ThreeBones());
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->selection, r->boneCount);  // "All"
        rm::Visual* visual = stage.picked.visual;
        rm::Frame* frame = stage.picked.frame;
        const std::size_t children = app.scene->GetChildren().size();
        errors.Clear();
        ::test::ScriptedProgress watch(stop);
        scene::SplitFaces(stage, Skin(), &watch);
        EXPECT_EQ(watch.calls.size(), stop);
        EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
        EXPECT_EQ(stage.picked.visual, visual);
        EXPECT_EQ(stage.picked.frame, frame);
        EXPECT_EQ(app.scene->GetChildren().size(), children);
        EXPECT_EQ(app.scene->GetChildren().back().get(), frame);
        EXPECT_EQ(r->vertexCount, 10u);
        EXPECT_EQ(r->faceCount, 4u);
    }
}

// Pane 0 shows each stage at its start and every 256 items, in the program's words, and not each item.
TEST_F(FaceSplitting, ProgressInPaneZeroFromTimeToTime) {
    SkinBuilder b;
    std::vector<skin::Face> faces;
    // 598 triangles, each cut on its own edge (i + 2, i) in the third pass.
    b.bones.push_back(skin::test::Strip("PELVIS", 600, 0, 0, faces));
    b.faces = faces;
    ASSERT_NE(Open(b), nullptr);
    scene::SplitFaces(stage, Skin());
    ASSERT_TRUE(errors.Messages().empty()) << errors.Last();
    std::vector<std::string> expected;
    auto add = [&](const char* label, std::vector<int> counts) {
        for (int n : counts) expected.push_back("SetPaneText 0 " + std::string(label) + std::to_string(n));
    };
    add("Counting Edges: ", {0, 256, 512});
    add("Spliting Faces: ", {0, 256, 512});
    add("FaceIdx PASS1: ", {256, 512});
    add("FaceIdx PASS2: ", {256, 512});
    add("FaceIdx PASS3: ", {256, 512, 768, 1024});
    add("Face Set: ", {0, 256, 512, 768, 1024});
    add("UV Set: ", {256, 512, 768, 1024});
    add("Vertex Set: ", {256, 512, 768, 1024});
    EXPECT_EQ(statusBar.Calls(), expected);
    EXPECT_EQ(scene::SkinRecordOf(stage, stage.picked.visual)->vertexCount, 1198u);
}

}  // namespace
}  // namespace scene_test
