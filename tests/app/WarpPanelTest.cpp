// The Warp panel in the shell on Qt's offscreen platform, on the adult sample: typed values as undo entries
// (undone and redone), the modified mark, the arrows' runs merging, linking, the stop above zero shared with
// the step keys, the locks, pose mode, and the fields following the selection, undo and warp files.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/InputRouter.h"
#include "app/MainFrame.h"
#include "app/ViewWidget.h"
#include "app/QtMenus.h"
#include "app/QtStatusBar.h"
#include "../support/ShellFixture.h"
#include "app/Shell.h"
#include "app/WarpPanel.h"
#include "doc/Commands.h"
#include "ui/CommandIds.h"
#include "warp/EditCommands.h"
#include "warp/StatusReadouts.h"
#include "warp/WarpFile.h"

namespace {

using app::WarpRow;

// Drives the Warp panel through a running shell: typed keys, clicks, menu commands and direct
// document calls go in, and the checks read the skin's record, the undo history, the status pane
// and the panel's fields. The set-up opens the panel and chooses L_ARM, which leaves the history
// empty, so the tests can count entries from zero. A value typed in a field goes through the
// document into the bone's warp, and the fields are then compared with the read-outs taken from
// the record. The record helpers read whichever document is selected, so they need one to be
// selected.
class WarpPanelTest : public test::ShellFixture {
protected:
    WarpPanelTest() : ShellFixture("adult-body.skn") {}
    void SetUp() override {
        // Removes every key under this group. A panel takes its step sizes from the settings when
        // it is made, so a size left by an earlier run would upset the checks that count on the
        // default steps.
        QSettings().remove("warpPanel");
        ShellFixture::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // looked for here before the shell is used.
        if (HasFatalFailure()) return;
        panel_ = shell_.Warp();
        ASSERT_NE(panel_, nullptr);
        ASSERT_NE(Document(), nullptr);
        // The action flips the panel's visibility, so this opens it only because it starts closed.
        panel_->toggleViewAction()->trigger();
        Choose("L_ARM");
    }
    void TearDown() override {
        ShellFixture::TearDown();
        // Comes after the shell's own tear-down, so that a step size stored at any time during the
        // test is cleared too.
        QSettings().remove("warpPanel");
    }

    // Null when no skin is selected, as after a delete; Record() and the helpers built on it
    // dereference it unchecked.
    doc::SkinDocument* Document() { return shell_.GetSession().workspace.SelectedDocument(); }
    skin::SkinRecord& Record() { return Document()->Record(); }
    // An unknown name fails the test without stopping it, and bone 0 is returned only to keep the
    // reference valid. The result refers into the live record, so a warp to be compared after an
    // undo must be copied first.
    const skin::SkinBone& Bone(const std::string& name) {
        for (std::uint32_t k = 0; k < Record().boneCount; ++k)
            if (Record().bones[k].name == name) return Record().bones[k];
        ADD_FAILURE() << "no bone " << name;
        return Record().bones[0];
    }
    // The pointer difference is the index only because Bone returns a reference into this same
    // array, not a copy.
    std::uint32_t IndexOf(const std::string& name) { return static_cast<std::uint32_t>(&Bone(name) - Record().bones.data()); }
    // As the bone selector's choice.
    void Choose(const std::string& name) {
        // The selector numbers the bones first and the special choices after them: with 20 bones,
        // 0 to 19 are bones, 20 is "All" and 21 is "None".
        doc::ChooseBone(shell_.GetSession().workspace, *Document(), static_cast<int>(name == "All" ? Record().boneCount : IndexOf(name)));
    }
    void Command(int id) { shell_.Input()->Command(id); }
    // Types text into a field and enters it, as a user does.
    static void Type(app::WarpField* field, const char* text) {
        // Selecting first makes the typed keys replace the old number instead of being inserted
        // into it.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    static float Component(const rm::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
    // Both rotation rows end in the default case and read the same function, so the caller must
    // ask for the row that belongs to the current mode.
    rm::Vector3 Shown(WarpRow row) {
        switch (row) {
            case WarpRow::Scale: return warp::ShownScale(Record());
            case WarpRow::Offset: return warp::ShownOffset(Record());
            default: return warp::ShownRotation(Record());
        }
    }
    // Every shown field holds what the read-outs show for the chosen bone.
    void ExpectFieldsFollow(const char* when) {
        // Only the rotation row in use is compared: the pose row in pose mode, the plain one
        // otherwise.
        for (WarpRow row : {WarpRow::Scale, WarpRow::Offset, Record().poseMode ? WarpRow::PoseRotation : WarpRow::Rotation})
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(panel_->Field(row, axis)->value(), Component(Shown(row), axis), 1e-3)
                    << when << ": row " << static_cast<int>(row) << " axis " << axis;
    }
    // The history position equals the number of entries made only while nothing has been undone,
    // which holds wherever the tests compare it.
    std::size_t Entries() { return Document()->GetHistory().Position(); }

    app::WarpPanel* panel_ = nullptr;
};

// Keeps a copy of the bone's warp after each entry, so that states[k] is the warp after k entries
// and states[0] the untouched one. Six cases give seven states, which the undo loop walks down and
// the redo loop walks up again.
TEST_F(WarpPanelTest, EachTypedValueIsOneUndoEntryThatUndoesAndRedoes) {
    struct Case {
        WarpRow row;
        int axis;
        const char* typed;
        float shown;  // what the skin takes
        const char* entry;
    };
    // The cases run in order on one document and build on each other. The first two share a field,
    // so they would show up as one entry if typed values merged as arrow steps do.
    const Case cases[] = {
        {WarpRow::Rotation, 0, "30", 30, "Rotate L_ARM"},
        {WarpRow::Rotation, 0, "-45.5", -45.5f, "Rotate L_ARM"},  // the same field again: an entry of its own
        {WarpRow::Rotation, 2, "180", 180, "Rotate L_ARM"},
        {WarpRow::Scale, 1, "1.5", 1.5f, "Scale L_ARM"},
        {WarpRow::Offset, 2, "-0.25", -0.25f, "Move L_ARM"},
        {WarpRow::Offset, 0, "0.013", 0.013f, "Move L_ARM"},
    };
    EXPECT_FALSE(Document()->Modified());
    // A copy, because the record's own vertices change as the values are entered.
    const std::vector<D3DRMVERTEX> rest = Record().vertices;
    std::vector<skin::BoneWarp> states{Bone("L_ARM").warp};
    for (const Case& c : cases) {
        const std::size_t before = Entries();
        Type(panel_->Field(c.row, c.axis), c.typed);
        EXPECT_NEAR(Component(Shown(c.row), c.axis), c.shown, 1e-5) << c.typed;
        EXPECT_NEAR(panel_->Field(c.row, c.axis)->value(), c.shown, 1e-3) << c.typed;
        EXPECT_EQ(Entries(), before + 1) << c.typed;
        EXPECT_EQ(Document()->GetHistory().UndoName(), c.entry);
        EXPECT_TRUE(Document()->Modified());
        // A modified document has a star just before the closing bracket of the window title.
        EXPECT_NE(shell_.Main()->windowTitle().toStdString().find(" *]"), std::string::npos);
        states.push_back(Bone("L_ARM").warp);
    }
    // One vertex away from its rest position is enough; this shows that the values reach the mesh
    // and not just the read-outs.
    const auto moved = [&] {
        for (std::size_t i = 0; i < rest.size(); ++i)
            if (!(Record().vertices[i].position == rest[i].position)) return true;
        return false;
    };
    EXPECT_TRUE(moved());
    // The other axes kept their values.
    EXPECT_EQ(warp::ShownScale(Record()).x, 1.0f);
    EXPECT_EQ(warp::ShownRotation(Record()).y, 0.0f);

    // Undo and redo by the Edit menu and, in turn, by their keys in a field.
    app::WarpField* field = panel_->Field(WarpRow::Offset, 1);
    // Goes from states[6] back to states[0]. Even k uses the key and odd k the menu, so the two
    // routes alternate on one history. The key goes to the Offset Y field, which no case has set,
    // so what it undoes is the skin's last entry and not an edit of that field.
    for (std::size_t k = states.size() - 1; k > 0; --k) {
        if (k % 2)
            Command(ui::kCmdUndo);
        else
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Bone("L_ARM").warp, states[k - 1]) << "undo to " << k - 1;
        ExpectFieldsFollow("undo");
    }
    // Undoing every entry brings back the unmodified state, and the title loses its star.
    EXPECT_FALSE(Document()->Modified());
    EXPECT_EQ(shell_.Main()->windowTitle().toStdString().find(" *]"), std::string::npos);
    for (std::size_t k = 1; k < states.size(); ++k) {
        // Of the six redos, k = 3 and 6 use the menu, 1 and 4 Ctrl+Shift+Z, and 2 and 5 Ctrl+Y.
        if (k % 3 == 0)
            Command(ui::kCmdRedo);
        else if (k % 3 == 1)
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        else
            QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Bone("L_ARM").warp, states[k]) << "redo to " << k;
        ExpectFieldsFollow("redo");
    }
    EXPECT_TRUE(Document()->Modified());
}

TEST_F(WarpPanelTest, ArrowRunsMergeAndFollowTheStepSizeKeptInTheSettings) {
    // These defaults hold only because the set-up cleared the stored sizes.
    EXPECT_DOUBLE_EQ(panel_->StepField(WarpRow::Rotation)->value(), 1.0);
    EXPECT_DOUBLE_EQ(panel_->StepField(WarpRow::Scale)->value(), 0.05);
    EXPECT_DOUBLE_EQ(panel_->StepField(WarpRow::Offset)->value(), 0.01);
    app::WarpField* x = panel_->Field(WarpRow::Offset, 0);
    // Three steps of 0.01 from zero make 0.03, merged into a single entry.
    for (int click = 0; click < 3; ++click) x->stepBy(1);
    EXPECT_NEAR(warp::ShownOffset(Record()).x, 0.03f, 1e-6);
    EXPECT_EQ(Entries(), 1u);
    panel_->StepField(WarpRow::Offset)->setValue(0.1);
    EXPECT_DOUBLE_EQ(QSettings().value(app::WarpStepSetting(WarpRow::Offset)).toDouble(), 0.1);
    // A new step size does not end the run: 0.03 + 0.1 = 0.13, and the count stays at one.
    x->stepBy(1);
    EXPECT_NEAR(warp::ShownOffset(Record()).x, 0.13f, 1e-6);
    EXPECT_EQ(Entries(), 1u);
    // Another axis, or a typed value, starts an entry of its own.
    panel_->Field(WarpRow::Offset, 1)->stepBy(-1);
    EXPECT_EQ(Entries(), 2u);
    Type(x, "0.5");
    EXPECT_EQ(Entries(), 3u);
    x->stepBy(1);
    EXPECT_EQ(Entries(), 4u);
    // The step after the typed value took X from 0.5 to 0.6. Undo returns to 0.5, so that step had
    // not merged into the typed entry.
    Command(ui::kCmdUndo);
    EXPECT_NEAR(warp::ShownOffset(Record()).x, 0.5f, 1e-6);

    // A panel made later starts with the kept step.
    app::Session other;
    // It has an empty session of its own, so the step can have come only from the settings. The
    // session is declared first and therefore outlives the panel.
    app::WarpPanel again(other, nullptr, {}, {});
    EXPECT_DOUBLE_EQ(again.StepField(WarpRow::Offset)->value(), 0.1);
    EXPECT_DOUBLE_EQ(again.Field(WarpRow::Offset, 2)->singleStep(), 0.1);
}

TEST_F(WarpPanelTest, LinkingGivesTheCounterpartWhatAStepWould) {
    Command(ui::kCmdLinkBonePairs);
    ASSERT_EQ(Record().linkPairs, 1u);
    EXPECT_EQ(panel_->BoneLabel()->text(), "L_ARM  (linked with R_ARM)");
    Type(panel_->Field(WarpRow::Rotation, 0), "3");
    Type(panel_->Field(WarpRow::Scale, 0), "1.25");
    // Copies of both warps, kept as the target for the step keys after the undos have cleared the
    // bones.
    const skin::BoneWarp left = Bone("L_ARM").warp, right = Bone("R_ARM").warp;
    EXPECT_EQ(right.shownRotation.x, 3.0f);
    EXPECT_EQ(right.shownScale.x, 1.25f);
    // Two typed values made two entries, each covering both bones, so two undos also return R_ARM
    // to a default warp.
    Command(ui::kCmdUndo);
    Command(ui::kCmdUndo);
    EXPECT_EQ(Bone("R_ARM").warp, skin::BoneWarp{});

    // The step keys with Y and Z locked reach the same values on both bones.
    Command(ui::kCmdLockY);
    Command(ui::kCmdLockZ);
    // Three rotation steps of 1 make 3, and five scale steps of 0.05 take 1 to 1.25, the two
    // values typed above.
    for (int step = 0; step < 3; ++step) Command(ui::kCmdRotateOut);
    for (int step = 0; step < 5; ++step) Command(ui::kCmdScaleUp);
    // Compares both the applied and the shown values, with a tolerance because repeated float
    // steps gather rounding that a single typed value does not.
    for (const auto& [got, want] : {std::pair{Bone("L_ARM").warp, left}, std::pair{Bone("R_ARM").warp, right}})
        for (const auto& [a, b] : {std::pair{got.rotation, want.rotation}, std::pair{got.scale, want.scale},
                                   std::pair{got.shownRotation, want.shownRotation}, std::pair{got.shownScale, want.shownScale}})
            for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(Component(a, axis), Component(b, axis), 1e-5);
}

TEST_F(WarpPanelTest, NoScaleReachesZeroByATypedValueOrAStep) {
    const std::string note = warp::kScaleStopNote;
    Type(panel_->Field(WarpRow::Scale, 0), "0.1");
    EXPECT_EQ(shell_.Status()->PaneText(2).find(note), std::string::npos);
    // The step keys stop at the smallest step...
    Command(ui::kCmdScaleDown);
    Command(ui::kCmdScaleDown);
    EXPECT_NEAR(warp::ShownScale(Record()).x, 0.05f, 1e-6);
    EXPECT_NEAR(warp::ShownScale(Record()).y, 0.9f, 1e-6);
    EXPECT_NE(shell_.Status()->PaneText(2).find(note), std::string::npos);
    EXPECT_NEAR(panel_->Field(WarpRow::Scale, 0)->value(), 0.05, 1e-6);
    // ...and so do typed values at or below zero, on any axis, and the arrows.
    struct Case {
        int axis;
        const char* typed;
    };
    // The last case is above zero but below the smallest step of 0.05, and is raised to it as
    // well.
    for (const Case c : {Case{1, "0"}, Case{2, "-3"}, Case{1, "0.01"}}) {
        app::WarpField* field = panel_->Field(WarpRow::Scale, c.axis);
        // An ordinary value first clears the note from the status pane and the panel, so the note
        // found afterwards must come from the value under test.
        Type(field, "1");
        EXPECT_EQ(shell_.Status()->PaneText(2).find(note), std::string::npos);
        EXPECT_EQ(panel_->Note()->text(), "");
        Type(field, c.typed);
        EXPECT_NEAR(Component(warp::ShownScale(Record()), c.axis), 0.05f, 1e-6) << c.typed;
        EXPECT_NEAR(field->value(), 0.05, 1e-6) << c.typed;
        EXPECT_NE(shell_.Status()->PaneText(2).find(note), std::string::npos) << c.typed;
        EXPECT_EQ(panel_->Note()->text(), "Scale stops at 0.05: no scale reaches zero") << c.typed;
        EXPECT_GT(Component(Bone("L_ARM").warp.scale, c.axis), 0.0f) << c.typed;
    }
    // X already stands at 0.05, and three steps down would take it to -0.1.
    panel_->Field(WarpRow::Scale, 0)->stepBy(-3);
    EXPECT_NEAR(warp::ShownScale(Record()).x, 0.05f, 1e-6);
    // "All" stops each bone by its own scale.
    Choose("All");
    // L_ARM is already at the stop on X while the bones this test has not scaled are not, so the
    // bones start from different values and must all end at 0.05.
    Type(panel_->Field(WarpRow::Scale, 0), "-1");
    for (std::uint32_t k = 0; k < Record().boneCount; ++k)
        EXPECT_NEAR(Record().bones[k].warp.shownScale.x, 0.05f, 1e-6) << Record().bones[k].name;
}

TEST_F(WarpPanelTest, LocksDisableTheirAxisBothWaysRound) {
    Command(ui::kCmdLockY);
    EXPECT_TRUE(panel_->LockBox(1)->isChecked());
    for (WarpRow row : {WarpRow::Rotation, WarpRow::Scale, WarpRow::Offset}) {
        EXPECT_TRUE(panel_->Field(row, 0)->isEnabled());
        EXPECT_FALSE(panel_->Field(row, 1)->isEnabled());
    }
    // A locked axis takes no value, as it takes no step.
    doc::SetWarpValue(shell_.GetSession().workspace, *Document(), warp::StepKind::Offset, 1, 0.5f, doc::ValueEntry::Typed);
    EXPECT_EQ(warp::ShownOffset(Record()).y, 0.0f);
    EXPECT_EQ(Entries(), 0u);
    // Now the other way round: the box changes the workspace's lock, and the menu's check mark
    // follows it.
    panel_->LockBox(1)->click();
    EXPECT_FALSE(shell_.GetSession().workspace.locks.y);
    EXPECT_FALSE(shell_.Menus()->Popup(ui::kPopupEdit)->IsChecked(ui::kCmdLockY));
    EXPECT_TRUE(panel_->Field(WarpRow::Offset, 1)->isEnabled());
    panel_->LockBox(2)->click();
    EXPECT_TRUE(shell_.GetSession().workspace.locks.z);
    EXPECT_TRUE(shell_.Menus()->Popup(ui::kPopupEdit)->IsChecked(ui::kCmdLockZ));
    EXPECT_FALSE(panel_->Field(WarpRow::Scale, 2)->isEnabled());
}

TEST_F(WarpPanelTest, PoseModeSetsThePoseRotationAndNeverThePelvis) {
    // Asks whether the field would show if the panel did, so the answer does not depend on the
    // window being on screen.
    EXPECT_FALSE(panel_->Field(WarpRow::PoseRotation, 0)->isVisibleTo(panel_));
    Command(ui::kCmdPoseMode);
    ASSERT_EQ(Record().poseMode, 1u);
    EXPECT_TRUE(panel_->Field(WarpRow::PoseRotation, 0)->isVisibleTo(panel_));
    EXPECT_FALSE(panel_->Field(WarpRow::Rotation, 0)->isEnabled());  // shown, set only out of pose mode
    Type(panel_->Field(WarpRow::PoseRotation, 1), "15");
    EXPECT_EQ(Bone("L_ARM").warp.shownPoseRotation.y, 15.0f);
    // The two rotations are stored apart, so posing leaves the plain one at zero.
    EXPECT_EQ(Bone("L_ARM").warp.shownRotation, (rm::Vector3{0, 0, 0}));
    // The pose table is indexed by the bone's boneIndex, not by its place in the record's bones
    // array.
    EXPECT_NE(Record().poseRotations[Bone("L_ARM").boneIndex], (skel::PoseTriple{0, 0, 0}));
    Choose("PELVIS");
    EXPECT_FALSE(panel_->Field(WarpRow::PoseRotation, 0)->isEnabled());
    // Only the pose rotation is barred for the pelvis; its scale can still be set.
    EXPECT_TRUE(panel_->Field(WarpRow::Scale, 0)->isEnabled());
    Command(ui::kCmdPoseMode);
    EXPECT_FALSE(panel_->Field(WarpRow::PoseRotation, 0)->isVisibleTo(panel_));
    EXPECT_TRUE(panel_->Field(WarpRow::Rotation, 0)->isEnabled());
}

TEST_F(WarpPanelTest, FieldsFollowTheBoneTheSkinUndoAndWarpFiles) {
    Type(panel_->Field(WarpRow::Rotation, 1), "12");
    Type(panel_->Field(WarpRow::Offset, 0), "0.2");
    // The process id keeps test runs going on at the same time from sharing one file.
    const std::string wrp = (std::filesystem::temp_directory_path() /
                             ("warp-panel-" + std::to_string(QCoreApplication::applicationPid()) + ".wrp")).string();
    // Saved before the undos below, so the file holds values that the skin itself no longer has
    // when it is loaded.
    warp::SaveWarpFile(&Document()->Shown().Mesh(), &Document()->Shown(), wrp);
    Choose("R_LEG");
    EXPECT_EQ(panel_->BoneLabel()->text(), "R_LEG");
    ExpectFieldsFollow("another bone");
    EXPECT_EQ(panel_->Field(WarpRow::Rotation, 1)->value(), 0.0);
    Choose("L_ARM");
    EXPECT_EQ(panel_->Field(WarpRow::Rotation, 1)->value(), 12.0);
    Command(ui::kCmdUndo);
    Command(ui::kCmdUndo);
    ExpectFieldsFollow("undone");
    EXPECT_EQ(panel_->Field(WarpRow::Offset, 0)->value(), 0.0);
    doc::LoadWarpFile(shell_.GetSession().workspace, *Document(), wrp);
    std::filesystem::remove(wrp);
    ExpectFieldsFollow("warp file");
    EXPECT_NEAR(panel_->Field(WarpRow::Offset, 0)->value(), 0.2, 1e-6);
    // "None" and no skin leave nothing to set.
    doc::ChooseBone(shell_.GetSession().workspace, *Document(), static_cast<int>(Record().boneCount + 1));
    EXPECT_EQ(panel_->BoneLabel()->text(), "No bone chosen");
    EXPECT_FALSE(panel_->Field(WarpRow::Scale, 0)->isEnabled());
    // Clears the modified state left by the edits, so that the delete does not meet unsaved
    // changes.
    doc::MarkSaved(shell_.GetSession().workspace, *Document());
    Command(ui::kCmdDeleteSelected);
    ASSERT_EQ(Document(), nullptr);
    EXPECT_EQ(panel_->BoneLabel()->text(), "No skin selected");
    EXPECT_FALSE(panel_->Field(WarpRow::Offset, 0)->isEnabled());
}

TEST_F(WarpPanelTest, EscapeDropsTheTextAndGivesTheKeysBackToTheView) {
    app::WarpField* field = panel_->Field(WarpRow::Rotation, 0);
    // Escape must have a focus to hand back, or the last check on the focus would show nothing.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "77");
    QTest::keyClick(field, Qt::Key_Escape);
    // The text returns to the record's value, with the axis letter and two decimals.
    EXPECT_EQ(field->text(), "X 0.00");
    EXPECT_EQ(warp::ShownRotation(Record()).x, 0.0f);
    EXPECT_EQ(Entries(), 0u);
    EXPECT_EQ(shell_.Main()->focusWidget(), static_cast<QWidget*>(shell_.View()));
    // Undo's keys in a field are the skin's, whatever text it holds.
    Type(field, "5");
    // The 9 is typed but not entered. Ctrl+Z must take the entered 5 off the skin; if the text box
    // kept the key for itself, only the 9 would go and the rotation would stay at 5.
    QTest::keyClicks(field, "9");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(warp::ShownRotation(Record()).x, 0.0f);
    EXPECT_EQ(field->value(), 0.0);
}

}  // namespace
