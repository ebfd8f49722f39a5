// Undo and redo of the changes to the selected skin: each kind of change put back exactly, runs of steps
// merged, the modified mark following the saved state, and the Edit menu's items in the shell.
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../skin/SkinBuilder.h"
#include "../support/ExpectNear.h"
#include "../support/ShellFixture.h"
#include "DispatchFixture.h"
#include "MessageRecorder.h"
#include "app/MainFrame.h"
#include "app/Prompter.h"
#include "app/QtMenus.h"
#include "app/QtToolbar.h"
#include "app/QtToolbarCustomize.h"
#include "app/Shell.h"
#include "app/ViewWidget.h"
#include "doc/Commands.h"
#include "rm/Mesh.h"
#include "scene/SkinMesh.h"
#include "ui/CommandIds.h"
#include "warp/EditCommands.h"
#include "warp/SkinSnapshot.h"
#include "warp/StatusReadouts.h"

namespace {

using namespace warp_test;

// Runs commands on an open skin and compares what is seen before a change, after it, once undone
// and once redone. In the Undo fixture, Look() gathers vertices, pane texts, title, snapshot and
// texture into a Seen, and ExpectSeen() holds two of them against each other, with SameVertices()
// asking for exactly equal colours and texture coordinates. ShellUndo does its work through a
// running shell instead, by keys, menu items and toolbar buttons. Tests in the first group must
// keep record pointing at the skin they mean to look at, since opening or splitting brings in
// another one.
bool SameVertices(const std::vector<D3DRMVERTEX>& a, const std::vector<D3DRMVERTEX>& b) {
    if (!SamePositions(a, b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].color != b[i].color || a[i].tu != b[i].tu || a[i].tv != b[i].tv) return false;
    return true;
}

// What the user sees of a skin, and what an undo must give back.
struct Seen {
    std::vector<D3DRMVERTEX> vertices;
    // Texts of status bar panes 0 to 3, at the same indices.
    std::array<std::string, 4> panes;
    std::string title;
    warp::SkinSnapshot skin;
    // Compared as a pointer: an undo has to put back the same texture object, not an equal copy.
    std::shared_ptr<rm::Texture> groupTexture;
};

class Undo : public app_test::DispatchFixture {
protected:
    // The bitmaps come before the skin, because OpenPairs() hands own.bmp to Open(). other.bmp is
    // there for the case that picks a new texture.
    void SetUp() override {
        DispatchFixture::SetUp();
        WriteBitmap("skinblank.bmp", 0xFFFFFFFFu);
        WriteBitmap("own.bmp", 0xFF336699u);
        WriteBitmap("other.bmp", 0xFF00FF00u);
        OpenPairs("pairs");
    }
    // The pairs skin with its own texture, selected, L_ARM chosen.
    void OpenPairs(const std::string& name) {
        const std::string skin = (dir / (name + ".skn")).string();
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before Open() reads it.
        std::ofstream(skin) << kPairsSkin;
        record = Open(skin, (dir / "own.bmp").string());
        ASSERT_NE(record, nullptr) << errors.Last();
        warp::SelectBone(Skin(), kLArm);
        // The bone was chosen directly and not by a command, so the selection display is refreshed
        // here, before a first Look() reads the title and panes.
        app::RefreshSelectionUi(session);
        // Clears what opening logged, so that later checks for an empty log cover the test's own
        // commands.
        ClearLogs();
    }

    Seen Look() const {
        Seen s{Shown(*record), {}, mainWindow.Title(), warp::CaptureSkin(*record), Mesh()->GetGroupTexture(record->groupId)};
        for (int pane = 0; pane < 4; ++pane) s.panes[static_cast<std::size_t>(pane)] = statusBar.PaneText(pane);
        return s;
    }
    // Uses EXPECT throughout, so one difference does not hide the others; what names the stage at
    // which they arose.
    static void ExpectSeen(const Seen& got, const Seen& want, const std::string& what) {
        EXPECT_TRUE(SameVertices(got.vertices, want.vertices)) << what;
        EXPECT_EQ(got.panes, want.panes) << what;
        EXPECT_EQ(got.title, want.title) << what;
        EXPECT_TRUE(got.skin == want.skin) << what;
        EXPECT_EQ(got.groupTexture, want.groupTexture) << what;
    }
    // Looks the document up on every call, because the selection decides whose history is meant.
    // Null when no skin is selected, hence the assertions before it is dereferenced.
    doc::History* Stack() const {
        doc::SkinDocument* d = Document();
        return d ? &d->GetHistory() : nullptr;
    }

    // Not owned. A split, and the undo or redo of one, puts another record in place, so tests
    // fetch it again before Look() dereferences it.
    skin::SkinRecord* record = nullptr;
};

// Every case goes through undo, redo and undo again. The second undo shows that a redo leaves the
// entry as usable as it was.
TEST_F(Undo, EachKindOfChangeIsPutBackExactlyAndRedoneExactly) {
    const std::string warpFile = (dir / "shape.wrp").string();
    std::ofstream(warpFile) << "// Warp File. test\nversion 1\nother\n1\n100\nL_ARM 1 107 1 2 3\n";
    struct Case {
        const char* name;
        std::function<void()> setUp;  // run before the change (its own entries count as the past)
        int command;
        // Replies for the file dialog, as names inside the scratch directory.
        std::vector<std::optional<std::string>> answers;
        // The name the history must give for the entry on top.
        const char* entry;
    };
    // Three setups run a command and so leave one entry behind: those of "skeleton", "pose
    // rotation" and "link pairs". There the count goes from 1 to 2, elsewhere from 0 to 1.
    const Case cases[] = {
        {"rotate out", {}, ui::kCmdRotateOut, {}, "Rotate L_ARM"},
        {"rotate in", {}, ui::kCmdRotateIn, {}, "Rotate L_ARM"},
        {"scale up", {}, ui::kCmdScaleUp, {}, "Scale L_ARM"},
        {"move out", {}, ui::kCmdMoveOut, {}, "Move L_ARM"},
        {"rotate all", [this] { warp::SelectBone(Skin(), kAll); app::RefreshSelectionUi(session); }, ui::kCmdRotateOut, {}, "Rotate All"},
        {"skeleton", [this] { Run(ui::kCmdMoveOut); }, ui::kCmdAdultBones, {}, "Switch Skeleton"},
        {"pose mode", {}, ui::kCmdPoseMode, {}, "Pose Mode"},
        {"pose rotation", [this] { Run(ui::kCmdPoseMode); }, ui::kCmdRotateOut, {}, "Rotate L_ARM"},
        {"show texture", {}, ui::kCmdShowTexture, {}, "Show Texture"},
        {"new texture", {}, ui::kCmdNewTexture, {"other.bmp"}, "New Texture"},
        {"reload texture", {}, ui::kCmdReloadTexture, {}, "Reload Texture"},
        {"warp file", {}, ui::kCmdLoadWarpFile, {"shape.wrp"}, "Load Warp File"},
        {"link pairs", [this] { Run(ui::kCmdRotateOut); }, ui::kCmdLinkBonePairs, {}, "Link Bone Pairs"},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file and skin for each case, case1 to case13, so that no case can merge with or
        // undo the entries of the one before it.
        OpenPairs("case" + std::to_string(++opened));
        ASSERT_NE(Stack(), nullptr);
        EXPECT_EQ(Stack()->Count(), 0u) << "a skin just opened has nothing to undo";
        if (c.setUp) c.setUp();
        // Counted after the setup, so the check below asks for exactly one entry from the command
        // itself.
        const std::size_t pastEntries = Stack()->Count();
        // Real names get the directory put in front; an empty optional is passed on unchanged.
        for (const auto& a : c.answers) answers.push_back(a ? (dir / *a).string() : a);
        const Seen before = Look();
        Run(c.command);
        const Seen after = Look();
        // Without this, a command that did nothing would pass, since before and after would be
        // equal and every comparison below would hold.
        ASSERT_FALSE(after.skin == before.skin) << "the change did something";
        ASSERT_NE(Stack(), nullptr);
        EXPECT_EQ(Stack()->Count(), pastEntries + 1);
        EXPECT_EQ(Stack()->UndoName(), c.entry);

        Run(ui::kCmdUndo);
        ExpectSeen(Look(), before, "undone");
        Run(ui::kCmdRedo);
        ExpectSeen(Look(), after, "redone");
        Run(ui::kCmdUndo);
        ExpectSeen(Look(), before, "undone again");
        EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
    }
}

TEST_F(Undo, ARunOfStepsOfOneKindOnOneBoneAndAxisIsOneEntry) {
    struct Step {
        std::function<void()> before;
        int command;
        // Entries in the history after the command: the same number as in the row above means the
        // step was merged.
        std::size_t entries;
        const char* top;
    };
    // The first three rotations share entry 1 and the next two scalings entry 2. New axes, a new
    // bone and a new kind then make 3, 4 and 5. In the last row pose mode is entry 6, so the
    // rotation becomes 7 even though entry 5 had the same name.
    const Step steps[] = {
        {{}, ui::kCmdRotateOut, 1, "Rotate L_ARM"},
        {{}, ui::kCmdRotateOut, 1, "Rotate L_ARM"},
        {{}, ui::kCmdRotateIn, 1, "Rotate L_ARM"},   // the other direction of the same kind
        {{}, ui::kCmdScaleUp, 2, "Scale L_ARM"},     // another kind
        {{}, ui::kCmdScaleDown, 2, "Scale L_ARM"},
        {[this] { app::ToggleLockX(session); }, ui::kCmdScaleUp, 3, "Scale L_ARM"},  // other axes
        {[this] { warp::SelectBone(Skin(), kRArm); }, ui::kCmdScaleUp, 4, "Scale R_ARM"},
        {{}, ui::kCmdRotateOut, 5, "Rotate R_ARM"},
        {[this] { Run(ui::kCmdPoseMode); }, ui::kCmdRotateOut, 7, "Rotate R_ARM"},  // after another entry
    };
    const warp::SkinSnapshot start = warp::CaptureSkin(*record);
    std::vector<warp::SkinSnapshot> past;
    for (const Step& s : steps) {
        // Runs ahead of the command, so an entry made by the setup is included in the expected
        // count.
        if (s.before) s.before();
        Run(s.command);
        ASSERT_NE(Stack(), nullptr);
        EXPECT_EQ(Stack()->Count(), s.entries) << s.top;
        EXPECT_EQ(Stack()->UndoName(), s.top);
    }
    // The first three steps come off in one undo.
    for (int i = 0; i < 6; ++i) Run(ui::kCmdUndo);
    // Seven entries less six undos leave one applied, the merged rotation.
    EXPECT_EQ(Stack()->Position(), 1u);
    Run(ui::kCmdUndo);
    EXPECT_FALSE(Stack()->CanUndo());
    warp::SkinSnapshot now = warp::CaptureSkin(*record);
    // Copied across so that the comparison below judges everything in the snapshot except
    // linkPairs.
    now.linkPairs = start.linkPairs;
    EXPECT_TRUE(now == start);
    // Two steps out and one in do not cancel, so a rotation of zero shows that the whole run was
    // taken back and not just its last step.
    test::ExpectNear(record->bones[kLArm].warp.rotation, {0, 0, 0});
}

TEST_F(Undo, TheMarkFollowsTheSavedState) {
    const std::string title = warp::SkinTitle(*record);
    ASSERT_EQ(title.find(" *]"), std::string::npos);
    // The mark lives in two places that must agree, the title and the record. clean is more than
    // the opposite of marked: should the two disagree, both are false.
    const auto marked = [this] { return mainWindow.Title().find(" *]") != std::string::npos && record->modified == 1; };
    const auto clean = [this] { return mainWindow.Title().find(" *]") == std::string::npos && record->modified == 0; };

    Run(ui::kCmdRotateOut);
    EXPECT_TRUE(marked());
    Run(ui::kCmdUndo);
    EXPECT_TRUE(clean()) << "back at the state it was opened in";
    Run(ui::kCmdRedo);
    EXPECT_TRUE(marked());

    answers = {(dir / "saved.skn").string()};
    // Saving makes position 1, with the rotation applied, the saved state. From here the state the
    // skin was opened in counts as changed.
    Run(ui::kCmdSaveSkin);
    ASSERT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(clean());
    Run(ui::kCmdUndo);
    EXPECT_TRUE(marked()) << "the saved file holds the rotation";
    Run(ui::kCmdRedo);
    EXPECT_TRUE(clean());

    // Pose mode and the skeleton mark the skin as every change does, until they are undone.
    Run(ui::kCmdPoseMode);
    EXPECT_TRUE(marked());
    Run(ui::kCmdAdultBones);
    EXPECT_TRUE(marked());
    // Takes back the skeleton only, going from position 3 to 2; the saved state is at 1.
    Run(ui::kCmdUndo);
    EXPECT_TRUE(marked()) << "pose mode is still on";
    Run(ui::kCmdUndo);
    EXPECT_TRUE(clean());
    // Made from the saved position, this replaces the two undone entries, and one undo leads back
    // to the saved state.
    Run(ui::kCmdMoveOut);
    EXPECT_TRUE(marked());
    Run(ui::kCmdUndo);
    EXPECT_TRUE(clean());

    // A save that is cancelled leaves the saved state where it was.
    Run(ui::kCmdMoveOut);
    // No reply is queued for this save, the earlier one having been used, so it ends as cancelled.
    Run(ui::kCmdSaveSkin);
    Run(ui::kCmdUndo);
    EXPECT_TRUE(clean());
    // Undone past the saved state, then changed: no state is the saved one any more.
    Run(ui::kCmdUndo);
    // The undo before this one already reached the start of the history, so nothing is left to
    // take back.
    Run(ui::kCmdUndo);
    // A change made at position 0 discards the rotation that could have been redone, and the saved
    // state at position 1 goes with it. The undo that follows returns to the opened state, which
    // differs from the saved file.
    Run(ui::kCmdScaleUp);
    Run(ui::kCmdUndo);
    EXPECT_TRUE(marked());
}

TEST_F(Undo, HistoriesBelongToTheirSkins) {
    doc::SkinDocument* first = Document();
    ASSERT_NE(first, nullptr);
    Run(ui::kCmdRotateOut);
    EXPECT_EQ(first->GetHistory().Count(), 1u);
    const warp::SkinSnapshot firstChanged = warp::CaptureSkin(*record);

    // Another skin selected: Undo acts on its own (empty) history and leaves the first skin alone.
    ASSERT_NE(LoadText("second", kPairsSkin), nullptr);
    app::RefreshSelectionUi(session);
    ASSERT_NE(Document(), first);
    EXPECT_EQ(Stack()->Count(), 0u);
    Run(ui::kCmdUndo);
    // record still points at the first skin, because the result of LoadText() was not stored in
    // it. This therefore reads the skin that is not selected.
    EXPECT_TRUE(warp::CaptureSkin(*record) == firstChanged);
    Run(ui::kCmdScaleUp);
    EXPECT_EQ(Stack()->Count(), 1u);
    EXPECT_EQ(first->GetHistory().Count(), 1u);

    Run(ui::kCmdDeleteSelected);
    // Deleting does not move the selection to the remaining skin, so the undo below has no history
    // to act on.
    EXPECT_EQ(stage.picked.visual, nullptr);
    EXPECT_EQ(session.workspace.Documents(), (std::vector<doc::SkinDocument*>{first})) << "its history went with it";
    Run(ui::kCmdUndo);  // nothing selected: nothing to undo
    EXPECT_TRUE(warp::CaptureSkin(*record) == firstChanged);
}

// A split puts a new skin in the old one's place: the stack goes along, undo brings the skin as it was
// back (in a new place of its own), redo the split one, and the entries before the split still undo.
TEST_F(Undo, FaceSplittingKeepsTheStackAndUndoesToTheSkinAsItWas) {
    skin::test::SkinBuilder b;
    std::vector<skin::Face> faces;
    b.bones.push_back(skin::test::Strip("PELVIS", 4, 0, 0, faces));
    b.bones.push_back(skin::test::Strip("HEAD", 3, 1, 4, faces));
    // Both strips add to the same list of faces, so it is handed over once the two are built.
    b.faces = faces;
    skin::SkinRecord* old = LoadText("split", b.Text());
    ASSERT_NE(old, nullptr);
    // Look() reads through record, which would otherwise still mean the pairs skin from SetUp().
    record = old;
    app::RefreshSelectionUi(session);
    const Seen opened = Look();
    // The count and the faces are copied now, because old must not be used once the split has
    // replaced the skin.
    const std::uint32_t openedVertices = old->vertexCount;
    const std::vector<skin::Face> openedFaces = old->faces;
    Run(ui::kCmdRotateOut);  // "All"
    const Seen rotated = Look();
    ASSERT_FALSE(rotated.skin == opened.skin);

    Run(ui::kCmdSplitFaces);
    ASSERT_TRUE(errors.Messages().empty()) << errors.Last();
    skin::SkinRecord* split = scene::SkinRecordOf(stage, Visual());
    ASSERT_NE(split, nullptr);
    // If the split left the count alone, the comparisons after undo and redo could not tell the
    // two skins apart.
    ASSERT_NE(split->vertexCount, openedVertices);
    const std::uint32_t splitVertices = split->vertexCount;
    ASSERT_NE(Stack(), nullptr);
    // The rotation and the split: the new skin carries on the old one's history.
    EXPECT_EQ(Stack()->Count(), 2u);
    EXPECT_EQ(Stack()->UndoName(), "Split Faces");
    EXPECT_EQ(split->modified, 1u) << "the rotation is still unsaved";

    Run(ui::kCmdUndo);
    ASSERT_TRUE(errors.Messages().empty()) << errors.Last();
    ASSERT_NE(scene::SkinRecordOf(stage, Visual()), nullptr);
    EXPECT_EQ(scene::SkinRecordOf(stage, Visual())->vertexCount, openedVertices);
    EXPECT_EQ(scene::SkinRecordOf(stage, Visual())->faces, openedFaces);
    // Fetched from the stage again, since the undo brought in a record that is neither old nor
    // split.
    record = scene::SkinRecordOf(stage, Visual());
    ExpectSeen(Look(), rotated, "split undone");
    EXPECT_EQ(Stack()->Position(), 1u);

    Run(ui::kCmdRedo);
    record = scene::SkinRecordOf(stage, Visual());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->vertexCount, splitVertices);
    Run(ui::kCmdUndo);
    // Takes back the rotation, which was recorded before the split. It has to act on the skin that
    // undoing the split brought in, not on the one it was first applied to.
    Run(ui::kCmdUndo);
    record = scene::SkinRecordOf(stage, Visual());
    ASSERT_NE(record, nullptr);
    ExpectSeen(Look(), opened, "back to the skin as opened");
    // Undoing moves the position and removes no entry, so both can still be redone.
    EXPECT_EQ(Stack()->Count(), 2u) << "one history all along";
}

// One call to the items view. The two flags come first here, while the callback passes each flag
// with its text, so the arguments change places when they are stored.
struct Items {
    bool canUndo = false, canRedo = false;
    std::string undo, redo;
};

TEST_F(Undo, TheItemsViewHearsWhatUndoAndRedoWouldDo) {
    std::vector<Items> heard;
    session.showUndoItems = [&heard](bool u, const std::string& ut, bool r, const std::string& rt) {
        heard.push_back({u, r, ut, rt});
    };
    // The skin was opened before the callback was set, so a refresh is needed for a first report.
    app::RefreshSelectionUi(session);
    ASSERT_FALSE(heard.empty());
    EXPECT_FALSE(heard.back().canUndo);
    EXPECT_FALSE(heard.back().canRedo);
    Run(ui::kCmdRotateOut);
    EXPECT_TRUE(heard.back().canUndo);
    EXPECT_EQ(heard.back().undo, "Rotate L_ARM");
    Run(ui::kCmdUndo);
    EXPECT_FALSE(heard.back().canUndo);
    EXPECT_TRUE(heard.back().canRedo);
    EXPECT_EQ(heard.back().redo, "Rotate L_ARM");

    // Another skin selected, the items show its history: a step on the first skin is not theirs.
    doc::SkinDocument* first = Document();
    OpenPairs("second");
    ASSERT_NE(Document(), first);
    // Steps the first document directly, as a command would go to the selected one. The items must
    // not change to show this step.
    doc::Step(session.workspace, *first, StepOf(ui::kCmdMoveOut));
    EXPECT_FALSE(heard.back().canUndo) << heard.back().undo;
    Run(ui::kCmdScaleUp);
    EXPECT_TRUE(heard.back().canUndo);
    EXPECT_EQ(heard.back().undo, "Scale L_ARM");
    // The callback holds a reference to the local heard, so it is removed before that list is
    // destroyed.
    session.showUndoItems = nullptr;
}

class ShellUndo : public test::ShellFixture {
protected:
    void Key(int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // Delivered straight to the view, whatever has the focus, and handled before the call
        // returns. The event can therefore live on the stack, and the effect can be checked at
        // once.
        QCoreApplication::sendEvent(shell_.View(), &press);
    }
    QAction* Item(int command) { return shell_.Menus()->ActionFor(command); }
};

TEST_F(ShellUndo, EditMenuItemsNameTheEntryAndTheKeysRunThem) {
    QMenu* edit = shell_.Menus()->Popup(ui::kPopupEdit)->Widget();
    // Asserted because the lines below index into the list.
    ASSERT_GE(edit->actions().size(), 3);
    EXPECT_EQ(edit->actions()[0], Item(ui::kCmdUndo));
    EXPECT_EQ(edit->actions()[1], Item(ui::kCmdRedo));
    // With nothing to undo, no entry is named. Qt menus show what follows the tab as the shortcut.
    EXPECT_EQ(Item(ui::kCmdUndo)->text().toStdString(), "&Undo\tCtrl+Z");
    EXPECT_FALSE(Item(ui::kCmdUndo)->isEnabled());
    EXPECT_FALSE(Item(ui::kCmdRedo)->isEnabled());

    const std::string title = shell_.Main()->windowTitle().toStdString();
    Key(Qt::Key_End, Qt::NoModifier);
    // One press takes the scale from 1.0 to 1.05; the entry reads "Scale All" because it is the
    // scale of the whole skin that changes.
    EXPECT_NEAR(record_->allScale.x, 1.05f, 1e-6f);
    EXPECT_EQ(Item(ui::kCmdUndo)->text().toStdString(), "&Undo Scale All\tCtrl+Z");
    EXPECT_TRUE(Item(ui::kCmdUndo)->isEnabled());
    EXPECT_NE(shell_.Main()->windowTitle().toStdString(), title);

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(record_->allScale.x, 1.0f, 1e-6f);
    EXPECT_EQ(shell_.Main()->windowTitle().toStdString(), title);
    EXPECT_FALSE(Item(ui::kCmdUndo)->isEnabled());
    EXPECT_EQ(Item(ui::kCmdRedo)->text().toStdString(), "&Redo Scale All\tCtrl+Shift+Z");
    EXPECT_TRUE(Item(ui::kCmdRedo)->isEnabled());

    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(record_->allScale.x, 1.05f, 1e-6f);
    Item(ui::kCmdUndo)->trigger();
    EXPECT_NEAR(record_->allScale.x, 1.0f, 1e-6f);
    // A second key for redo, besides the one its label names. The scale goes 1.05, 1.0, 1.05
    // across the redo key, the menu's undo and this key.
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NEAR(record_->allScale.x, 1.05f, 1e-6f);
    EXPECT_TRUE(shown_.empty()) << shown_.front();
}

TEST_F(ShellUndo, ToolbarOffersUndoAndRedoButtonsThatFollowTheMenuItems) {
    app::QtToolbar* toolbar = shell_.Toolbar();
    ASSERT_NE(toolbar, nullptr);
    app::ToolbarCustomizeDialog* dialog = toolbar->OpenCustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    // Finds a row by the command number stored with the item, not by its label; -1 when the list
    // lacks it.
    const auto rowOf = [](QListWidget* list, int command) {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toInt() == command) return row;
        return -1;
    };
    for (int command : {ui::kCmdUndo, ui::kCmdRedo}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(toolbar->IsButtonShown(command));
        EXPECT_GE(rowOf(dialog->Available(), command), 0);
        EXPECT_EQ(rowOf(dialog->Current(), command), -1);
    }

    // The row is looked up just before use, since adding a button takes its item out of this list
    // and changes the rows.
    dialog->Available()->setCurrentRow(rowOf(dialog->Available(), ui::kCmdUndo));
    dialog->AddButton()->click();
    ASSERT_TRUE(toolbar->IsButtonShown(ui::kCmdUndo));
    EXPECT_FALSE(toolbar->IsButtonShown(ui::kCmdRedo));
    // The history is still empty, so the button has to arrive disabled.
    EXPECT_FALSE(toolbar->IsCommandEnabled(ui::kCmdUndo));
    EXPECT_GE(rowOf(dialog->Current(), ui::kCmdUndo), 0);
    // Kept and clicked again after the Redo button is added, so adding one button must not destroy
    // those already on the bar.
    QToolButton* undo = toolbar->ButtonFor(ui::kCmdUndo);
    ASSERT_NE(undo, nullptr);

    Key(Qt::Key_End, Qt::NoModifier);
    ASSERT_NEAR(record_->allScale.x, 1.05f, 1e-6f);
    EXPECT_TRUE(toolbar->IsCommandEnabled(ui::kCmdUndo));
    undo->click();
    EXPECT_NEAR(record_->allScale.x, 1.0f, 1e-6f);
    EXPECT_FALSE(toolbar->IsCommandEnabled(ui::kCmdUndo));
    // Redo, added only now, comes on enabled as its menu item is: it followed while off the bar.
    dialog->Available()->setCurrentRow(rowOf(dialog->Available(), ui::kCmdRedo));
    dialog->AddButton()->click();
    ASSERT_TRUE(toolbar->IsButtonShown(ui::kCmdRedo));
    EXPECT_TRUE(Item(ui::kCmdRedo)->isEnabled());
    EXPECT_TRUE(toolbar->IsCommandEnabled(ui::kCmdRedo));
    // Disabled, the button runs nothing.
    undo->click();
    EXPECT_NEAR(record_->allScale.x, 1.0f, 1e-6f);
    // Redo brings the scale back to 1.05 and swaps the two buttons' states: Undo has an entry
    // again, Redo has none left.
    toolbar->ButtonFor(ui::kCmdRedo)->click();
    EXPECT_NEAR(record_->allScale.x, 1.05f, 1e-6f);
    EXPECT_TRUE(toolbar->IsCommandEnabled(ui::kCmdUndo));
    EXPECT_FALSE(toolbar->IsCommandEnabled(ui::kCmdRedo));

    // Reset gives the starting toolbar again, without them.
    dialog->ResetButton()->click();
    EXPECT_FALSE(toolbar->IsButtonShown(ui::kCmdUndo));
    EXPECT_FALSE(toolbar->IsButtonShown(ui::kCmdRedo));
    EXPECT_GE(rowOf(dialog->Available(), ui::kCmdUndo), 0);
    EXPECT_TRUE(shown_.empty()) << shown_.front();
}

}  // namespace
