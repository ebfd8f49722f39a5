// Skin documents in a workspace, without widgets: each kind of command as one change of the document's
// history (done, undone and redone to the same vertices and read-outs), the saved state, and a character
// of two skins whose warps and histories stay their own.
#include "doc/Commands.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/ExpectNear.h"
#include "../warp/WarpFixture.h"
#include "doc/Workspace.h"
#include "ui/CommandIds.h"
#include "warp/SkinSnapshot.h"
#include "warp/StatusReadouts.h"

namespace {

using namespace warp_test;

// The workspace comes first, so the fixtures below work on its stage.
struct WorkspaceHolder {
    doc::Workspace workspace;
};

class Documents : protected WorkspaceHolder, public WarpFixture {
protected:
    Documents() : WarpFixture(workspace.stage) {}
    void SetUp() override {
        WarpFixture::SetUp();
        WriteBitmap("skinblank.bmp", 0xFFFFFFFFu);
        WriteBitmap("own.bmp", 0xFF336699u);
        WriteBitmap("other.bmp", 0xFF00FF00u);
    }
    void TearDown() override {
        workspace.CloseAll();
        WarpFixture::TearDown();
    }
    skin::SkinRecord* Open(const std::string& path, const std::string& bitmap) override {
        doc::SkinDocument* d = workspace.OpenSkin(path, bitmap);
        return d ? &d->Record() : nullptr;
    }
    // The pairs skin with its own texture as a new document, L_ARM chosen.
    doc::SkinDocument& OpenPairs(const std::string& name) {
        const std::string path = (dir / (name + ".skn")).string();
        std::ofstream(path) << kPairsSkin;
        doc::SkinDocument* d = workspace.OpenSkin(path, (dir / "own.bmp").string());
        EXPECT_NE(d, nullptr) << errors.Last();
        warp::SelectBone(&d->Shown(), kLArm);
        return *d;
    }

    // What the user sees of a document: the group's vertices, the four panes and the title its read-out
    // writes, and its warp state.
    struct Seen {
        std::vector<D3DRMVERTEX> vertices;
        std::array<std::string, 4> panes;
        std::string title;
        warp::SkinSnapshot skin;
        bool operator==(const Seen& o) const {
            return SamePositions(vertices, o.vertices) && panes == o.panes && title == o.title && SameWarps(o);
        }
        bool SameWarps(const Seen& o) const {
            warp::SkinSnapshot a = skin;
            a.modified = o.skin.modified;  // the mark is the title's business here
            return a == o.skin;
        }
    };
    Seen Look(doc::SkinDocument& d) {
        scene::ShownSkin& shown = d.Shown();
        const skin::SkinRecord& r = shown.Record();
        std::vector<D3DRMVERTEX> vertices(r.vertexCount);
        EXPECT_EQ(shown.Mesh().GetVertices(r.groupId, 0, r.vertexCount, vertices.data()), D3DRM_OK);
        EXPECT_TRUE(warp::ShowSelectionReadouts(stage.ui, &shown));
        Seen s{vertices, {}, mainWindow.Title(), warp::CaptureSkin(r)};
        for (int pane = 0; pane < 4; ++pane) s.panes[static_cast<std::size_t>(pane)] = statusBar.PaneText(pane);
        return s;
    }
};

// Each kind of change is one entry: done, the document is modified; undone, it shows exactly what it showed
// before and is at its saved state again; redone, exactly what the change made.
TEST_F(Documents, EachKindOfCommandIsOneChangeUndoneAndRedoneExactly) {
    const std::string warpFile = (dir / "shape.wrp").string();
    std::ofstream(warpFile) << "// Warp File. test\nversion 1\nother\n1\n100\nL_ARM 1 107 1 2 3\n";
    using Command = std::function<void(doc::Workspace&, doc::SkinDocument&)>;
    struct Case {
        const char* name;
        Command run;
        const char* entry;
    };
    const Case cases[] = {
        {"step", [](auto& w, auto& d) { doc::Step(w, d, StepOf(ui::kCmdRotateOut)); }, "Rotate L_ARM"},
        {"warp file", [&](auto& w, auto& d) { doc::LoadWarpFile(w, d, warpFile); }, "Load Warp File"},
        {"split", [](auto& w, auto& d) { doc::SplitFaces(w, d); }, "Split Faces"},
        {"pose mode", [](auto& w, auto& d) { doc::TogglePoseMode(w, d); }, "Pose Mode"},
        {"skeleton", [](auto& w, auto& d) { doc::ToggleSkeleton(w, d); }, "Switch Skeleton"},
        {"linking", [](auto& w, auto& d) { doc::LinkBonePairs(w, d); }, "Link Bone Pairs"},
        {"show texture", [](auto& w, auto& d) { doc::ToggleTexture(w, d); }, "Show Texture"},
        {"new texture", [&](auto& w, auto& d) { doc::ReplaceTexture(w, d, (dir / "other.bmp").string()); },
         "New Texture"},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc::SkinDocument& d = OpenPairs("case" + std::to_string(++opened));
        const Seen before = Look(d);
        c.run(workspace, d);
        const Seen after = Look(d);
        ASSERT_FALSE(after == before) << "the command did something";
        EXPECT_EQ(d.GetHistory().Count(), 1u);
        EXPECT_EQ(d.GetHistory().UndoName(), c.entry);
        EXPECT_TRUE(d.Modified());
        EXPECT_NE(after.title.find(" *]"), std::string::npos) << after.title;

        ASSERT_TRUE(doc::Undo(workspace, d));
        EXPECT_TRUE(Look(d) == before) << "undone";
        EXPECT_FALSE(d.Modified());
        ASSERT_TRUE(doc::Redo(workspace, d));
        EXPECT_TRUE(Look(d) == after) << "redone";
        EXPECT_TRUE(d.Modified());
        EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
    }
}

// Saved after a change, the document is clean; undone past the save it is modified, redone to it clean.
TEST_F(Documents, TheCleanStateFollowsTheSavedPosition) {
    doc::SkinDocument& d = OpenPairs("saved");
    int notices = 0;
    // A step's notice is about its document's history alone.
    std::optional<std::pair<doc::Workspace::Change, const doc::SkinDocument*>> stepNotice;
    workspace.SetChangeListener([&](doc::Workspace::Change what, const doc::SkinDocument* about) {
        ++notices;
        if (!stepNotice) stepNotice.emplace(what, about);
    });
    doc::Step(workspace, d, StepOf(ui::kCmdMoveOut));
    ASSERT_TRUE(stepNotice);
    EXPECT_EQ(stepNotice->first, doc::Workspace::Change::History);
    EXPECT_EQ(stepNotice->second, &d);
    doc::MarkSaved(workspace, d);
    EXPECT_FALSE(d.Modified());
    EXPECT_EQ(d.Record().modified, 0u);
    doc::Undo(workspace, d);
    EXPECT_TRUE(d.Modified());
    EXPECT_EQ(d.Record().modified, 1u);
    doc::Redo(workspace, d);
    EXPECT_FALSE(d.Modified());
    EXPECT_EQ(workspace.ModifiedDocuments().size(), 0u);
    doc::TogglePoseMode(workspace, d);
    EXPECT_EQ(workspace.ModifiedDocuments(), (std::vector<doc::SkinDocument*>{&d}));
    EXPECT_EQ(notices, 5) << "one notice a command";
    // A change that changes nothing is no change.
    d.Record().selection = kNone;
    doc::Step(workspace, d, StepOf(ui::kCmdScaleUp));
    EXPECT_EQ(d.GetHistory().Count(), 2u);
}

// Two skins on one skeleton: a step on one leaves the other's warps and history alone, undo takes back
// only its own document's change, and the skeleton switch moves the whole character, each skin recording
// its own change.
TEST_F(Documents, ACharacterOfTwoSkinsKeepsEachSkinsWarpsAndHistory) {
    doc::SkinDocument& first = OpenPairs("first");
    doc::Character* character = workspace.CharacterOf(first);
    ASSERT_NE(character, nullptr);
    const std::string path = (dir / "second.skn").string();
    std::ofstream(path) << kPairsSkin;
    scene::ShownSkin shown;
    ASSERT_EQ(scene::ReadSkin(stage, path, "", &shown), scene::kSkinLoaded);
    doc::SkinDocument& second = workspace.Adopt(std::move(shown), path, character);
    ASSERT_EQ(character->Skins().size(), 2u);
    EXPECT_EQ(workspace.Characters().size(), 1u);
    EXPECT_EQ(workspace.SelectedDocument(), &second) << "the skin opened last is the one picked";
    warp::SelectBone(&second.Shown(), kLArm);

    const warp::SkinSnapshot secondAtStart = warp::CaptureSkin(second.Record());
    doc::Step(workspace, first, StepOf(ui::kCmdRotateOut));
    doc::Step(workspace, first, StepOf(ui::kCmdRotateOut));
    test::ExpectNear(first.Record().bones[kLArm].warp.shownRotation, {2, 2, 2});
    EXPECT_TRUE(warp::CaptureSkin(second.Record()) == secondAtStart) << "the other skin keeps its warps";
    doc::Step(workspace, second, StepOf(ui::kCmdScaleUp));
    test::ExpectNear(second.Record().bones[kLArm].warp.shownScale, {1.05f, 1.05f, 1.05f});
    test::ExpectNear(first.Record().bones[kLArm].warp.shownScale, {1, 1, 1});
    EXPECT_EQ(first.GetHistory().Count(), 1u);
    EXPECT_EQ(second.GetHistory().Count(), 1u);

    doc::Undo(workspace, first);
    test::ExpectNear(first.Record().bones[kLArm].warp.shownRotation, {0, 0, 0});
    test::ExpectNear(second.Record().bones[kLArm].warp.shownScale, {1.05f, 1.05f, 1.05f});

    doc::ToggleSkeleton(workspace, first);
    EXPECT_EQ(&character->Skeleton(), &skel::ChildSkeleton);
    EXPECT_EQ(first.Record().isAdult, 0u);
    EXPECT_EQ(second.Record().isAdult, 0u);
    EXPECT_EQ(first.GetHistory().UndoName(), "Switch Skeleton");
    EXPECT_EQ(second.GetHistory().UndoName(), "Switch Skeleton");

    workspace.Close(first);
    EXPECT_EQ(character->Skins().size(), 1u);
    EXPECT_EQ(workspace.Documents(), (std::vector<doc::SkinDocument*>{&second}));
    workspace.Close(second);
    EXPECT_TRUE(workspace.Characters().empty()) << "a character without skins goes";
    EXPECT_TRUE(stage.skins.empty());
}

}  // namespace
