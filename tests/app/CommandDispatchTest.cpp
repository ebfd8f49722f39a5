#include "app/CommandDispatch.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QPushButton>

#include "../skin/SkinBuilder.h"
#include "../support/ExpectNear.h"
#include "app/ProgressDialog.h"
#include "DispatchFixture.h"
#include "rm/Frame.h"
#include "rm/RenderQuality.h"
#include "scene/RenderSettings.h"
#include "scene/Selection.h"
#include "ui/CommandIds.h"
#include "ui/Toolbar.h"
#include "warp/EditCommands.h"
#include "warp/StatusReadouts.h"

namespace {

using namespace warp_test;
using app_test::DispatchFixture;

using CommandDispatch = DispatchFixture;

// Each lock key, menu item and button flips only its own axis, with its item's mark and its button's
// image; the step that follows leaves a locked axis alone.
TEST_F(CommandDispatch, TheLocksFlipTheirAxisMarkAndButton) {
    struct Case {
        int command;
        void (*toggle)(app::Session&);
        bool warp::AxisLocks::*lock;
        int open, closed;
    };
    const Case cases[] = {
        {ui::kCmdLockX, app::ToggleLockX, &warp::AxisLocks::x, ui::kImageLockXOpen, ui::kImageLockXClosed},
        {ui::kCmdLockY, app::ToggleLockY, &warp::AxisLocks::y, ui::kImageLockYOpen, ui::kImageLockYClosed},
        {ui::kCmdLockZ, app::ToggleLockZ, &warp::AxisLocks::z, ui::kImageLockZOpen, ui::kImageLockZClosed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        for (int round = 1; round <= 4; ++round) {
            if (round % 2) Run(c.command); else c.toggle(session);
            const bool locked = round % 2 == 1;
            EXPECT_EQ(session.workspace.locks.*c.lock, locked);
            EXPECT_EQ(Checked(ui::kPopupEdit, c.command), locked);
            EXPECT_EQ(toolbar.IsButtonChecked(c.command), locked);
            EXPECT_EQ(toolbar.ButtonImage(c.command), locked ? c.closed : c.open);
            for (const Case& other : cases) {
                if (other.command != c.command) {
                    EXPECT_FALSE(session.workspace.locks.*other.lock) << other.command;
                }
            }
        }
    }
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    Run(ui::kCmdLockY);
    Run(ui::kCmdScaleUp);
    test::ExpectNear(r->allScale, {1.05f, 1.0f, 1.05f});
}

// The menu items that carry a mark of their own: the mark follows the state the command changed.
TEST_F(CommandDispatch, MenuCommandsSetTheirMarks) {
    ASSERT_NE(LoadText("pairs", kPairsSkin), nullptr);
    struct Case {
        int command;
        int popup;
        std::vector<std::pair<int, bool>> marks;  // item, checked after the command
    };
    const std::vector<Case> cases = {
        {ui::kCmdSaveCmxFiles, ui::kPopupFile, {{ui::kCmdSaveCmxFiles, false}}},
        {ui::kCmdSaveCmxFiles, ui::kPopupFile, {{ui::kCmdSaveCmxFiles, true}}},
        {ui::kCmdBoundingBoxes, ui::kPopupView, {{ui::kCmdBoundingBoxes, true}}},
        {ui::kCmdBoundingBoxes, ui::kPopupView, {{ui::kCmdBoundingBoxes, false}}},
        {ui::kCmdAdultBones, ui::kPopupView, {{ui::kCmdAdultBones, false}}},
        {ui::kCmdPoseMode, ui::kPopupView, {{ui::kCmdPoseMode, true}, {ui::kCmdAdultBones, false}}},
        {ui::kCmdAdultBones, ui::kPopupView, {{ui::kCmdAdultBones, true}, {ui::kCmdPoseMode, true}}},
        {ui::kCmdLinkBonePairs, ui::kPopupEdit, {{ui::kCmdLinkBonePairs, true}}},
        {ui::kCmdWireframe, ui::kPopupRenderer, {{ui::kCmdWireframe, true}, {ui::kCmdSolid, false}}},
        {ui::kCmdPoints, ui::kPopupRenderer, {{ui::kCmdPoints, true}, {ui::kCmdWireframe, false}}},
        {ui::kCmdFlat, ui::kPopupRenderer, {{ui::kCmdFlat, true}, {ui::kCmdGouraud, false}}},
        {ui::kCmdPhong, ui::kPopupRenderer, {{ui::kCmdPhong, true}, {ui::kCmdFlat, false}}},
        {ui::kCmdLighting, ui::kPopupRenderer, {{ui::kCmdLighting, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Run(c.command);
        for (const auto& [item, checked] : c.marks) EXPECT_EQ(Checked(c.popup, item), checked) << item;
    }
    EXPECT_EQ(session.window.saveCmxFiles, 1);
    EXPECT_EQ(stage.showBoundingBoxes, 0);
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdPoseMode), ui::kImagePoseOn);
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdLinkBonePairs), ui::kImageLinkOn);
    EXPECT_EQ(stage.lightingOn, 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
}

// Selecting one skin and then another shows each one's own settings in the menu and on the toolbar.
TEST_F(CommandDispatch, TheRefreshFollowsTheSelectedSkin) {
    ASSERT_NE(LoadText("plain", kPairsSkin), nullptr);
    rm::Visual* plain = stage.picked.visual;
    rm::Frame* plainFrame = stage.picked.frame;
    ASSERT_NE(LoadText("changed", kPairsSkin), nullptr);
    rm::Visual* changed = stage.picked.visual;
    rm::Frame* changedFrame = stage.picked.frame;
    for (int command : {ui::kCmdWireframe, ui::kCmdFlat, ui::kCmdLighting, ui::kCmdPoseMode, ui::kCmdAdultBones,
                        ui::kCmdLinkBonePairs})
        Run(command);
    answers = {WriteBitmap("own.bmp", 0xFF336699u)};
    Run(ui::kCmdNewTexture);
    Run(ui::kCmdShowTexture);
    EXPECT_EQ(asked, std::vector<std::string>{"Select a Bitmap"});

    struct Case {
        rm::Visual* visual;
        rm::Frame* frame;
        bool changed;
    };
    for (const Case& c : {Case{plain, plainFrame, false}, Case{changed, changedFrame, true}, Case{plain, plainFrame, false}}) {
        SCOPED_TRACE(c.changed);
        scene::SelectObject(stage, c.visual, c.frame);
        selector.ClearCalls();
        app::RefreshSelectionUi(session);
        EXPECT_EQ(selector.Calls().front(), "Clear");
        EXPECT_EQ(selector.Count(), 8) << "six bones, All and None";
        EXPECT_EQ(Checked(ui::kPopupRenderer, ui::kCmdWireframe), c.changed);
        EXPECT_EQ(Checked(ui::kPopupRenderer, ui::kCmdSolid), !c.changed);
        EXPECT_FALSE(Checked(ui::kPopupRenderer, ui::kCmdPoints));
        EXPECT_EQ(Checked(ui::kPopupRenderer, ui::kCmdFlat), c.changed);
        EXPECT_EQ(Checked(ui::kPopupRenderer, ui::kCmdGouraud), !c.changed);
        EXPECT_FALSE(Checked(ui::kPopupRenderer, ui::kCmdPhong));
        EXPECT_EQ(Checked(ui::kPopupRenderer, ui::kCmdLighting), !c.changed);
        EXPECT_EQ(stage.lightingOn, c.changed ? 0 : 1);
        EXPECT_EQ(Checked(ui::kPopupView, ui::kCmdPoseMode), c.changed);
        EXPECT_EQ(Checked(ui::kPopupView, ui::kCmdAdultBones), !c.changed);
        EXPECT_EQ(Checked(ui::kPopupEdit, ui::kCmdLinkBonePairs), c.changed);
        EXPECT_EQ(Checked(ui::kPopupView, ui::kCmdShowTexture), c.changed) << "only one has a texture of its own";
        EXPECT_EQ(toolbar.IsButtonChecked(ui::kCmdShowTexture), c.changed);

        EXPECT_EQ(toolbar.IsButtonChecked(ui::kCmdWireframe), c.changed);
        EXPECT_EQ(toolbar.IsButtonChecked(ui::kCmdSolid), !c.changed);
        EXPECT_EQ(toolbar.IsButtonChecked(ui::kCmdFlat), c.changed);
        EXPECT_EQ(toolbar.IsButtonChecked(ui::kCmdGouraud), !c.changed);
        EXPECT_EQ(toolbar.IsButtonChecked(ui::kCmdLighting), !c.changed);
        EXPECT_EQ(toolbar.ButtonImage(ui::kCmdLighting), c.changed ? ui::kImageLightingOff : ui::kImageLightingOn);
        EXPECT_EQ(toolbar.IsButtonChecked(ui::kCmdPoseMode), c.changed);
        EXPECT_EQ(toolbar.ButtonImage(ui::kCmdPoseMode), c.changed ? ui::kImagePoseOn : ui::kImagePoseOff);
        EXPECT_EQ(toolbar.IsButtonChecked(ui::kCmdAdultBones), !c.changed);
        // The button's picture says which skeleton is shown, pressed or not.
        EXPECT_EQ(toolbar.ButtonImage(ui::kCmdAdultBones), c.changed ? ui::kImageChild : ui::kImageAdult);
        EXPECT_EQ(toolbar.IsButtonChecked(ui::kCmdLinkBonePairs), c.changed);
        EXPECT_EQ(toolbar.ButtonImage(ui::kCmdLinkBonePairs), c.changed ? ui::kImageLinkOn : ui::kImageLinkOff);
    }

    // Nothing selected: the selector is emptied and the read-outs say so; the marks stay.
    scene::ClearSelection(stage);
    app::RefreshSelectionUi(session);
    EXPECT_EQ(selector.Count(), 0);
    EXPECT_EQ(mainWindow.Title(), warp::kNoMeshTitle);
    EXPECT_TRUE(Checked(ui::kPopupRenderer, ui::kCmdSolid));
}

// Once a skin's bones are listed the refresh hands the keyboard focus to the main window, after the
// title; a selection without bones to list, or no selector to list them in, leaves the focus alone.
TEST_F(CommandDispatch, TheRefreshGivesTheFocusBackOnceTheBonesAreListed) {
    Start();  // a camera for the light
    ASSERT_NE(LoadText("pairs", kPairsSkin), nullptr);
    rm::Visual* skin = stage.picked.visual;
    rm::Frame* skinFrame = stage.picked.frame;
    const auto focusCalls = [this] {
        const std::vector<std::string>& calls = mainWindow.Calls();
        return std::count(calls.begin(), calls.end(), std::string("TakeKeyboardFocus"));
    };
    struct Case {
        const char* what;
        std::function<void(rm::Visual* skin, rm::Frame* frame)> select;
        bool withSelector;
        long focus;
    };
    const Case cases[] = {
        {"a skin", [this](rm::Visual* v, rm::Frame* f) { scene::SelectObject(stage, v, f); }, true, 1},
        {"nothing", [this](rm::Visual*, rm::Frame*) { scene::ClearSelection(stage); }, true, 0},
        {"a skin without a selector", [this](rm::Visual* v, rm::Frame* f) { scene::SelectObject(stage, v, f); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.select(skin, skinFrame);
        stage.ui.boneSelector = c.withSelector ? &selector : nullptr;
        mainWindow.ClearCalls();
        app::RefreshSelectionUi(session);
        EXPECT_EQ(focusCalls(), c.focus);
        if (c.focus) {
            EXPECT_EQ(mainWindow.Calls().back(), "TakeKeyboardFocus");
        }
    }
    stage.ui.boneSelector = &selector;

    // A new light is selected and refreshed, but has no bones to list.
    mainWindow.ClearCalls();
    Run(ui::kCmdLightPoint);
    ASSERT_NE(stage.picked.visual, skin);
    EXPECT_EQ(mainWindow.Title(), warp::kNoMeshTitle);
    EXPECT_EQ(focusCalls(), 0);

    // Commands that change the skin refresh it and give the focus back.
    scene::SelectObject(stage, skin, skinFrame);
    for (int command : {ui::kCmdPoseMode, ui::kCmdAdultBones, ui::kCmdLinkBonePairs}) {
        SCOPED_TRACE(command);
        mainWindow.ClearCalls();
        Run(command);
        EXPECT_EQ(focusCalls(), 1);
    }
}

// Commands that need a selected mesh do nothing without one; Link Bone Pairs says so (the save and image
// commands' message is tested with them).
TEST_F(CommandDispatch, WithoutASelectionCommandsDoNothingOrSaySo) {
    for (int command : {ui::kCmdAdultBones, ui::kCmdPoseMode, ui::kCmdShowTexture, ui::kCmdReloadTexture,
                        ui::kCmdNewTexture, ui::kCmdLoadWarpFile, ui::kCmdSaveWarpFile, ui::kCmdRotateOut,
                        ui::kCmdScaleUp, ui::kCmdMoveIn, ui::kCmdLightColor, ui::kCmdSaveScreenshot, ui::kCmdSplitFaces,
                        12345}) {
        SCOPED_TRACE(command);
        Run(command);
        EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
        EXPECT_TRUE(selector.Calls().empty()) << "no refresh";
    }
    EXPECT_TRUE(asked.empty()) << asked.front();
    Run(ui::kCmdLinkBonePairs);
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Messages()[0], "No Mesh Selected - Can't Link Bone Pairs\r\n");
    EXPECT_TRUE(selector.Calls().empty());
}

// Deleting the selected skin, the last one, takes its name off the title and its counts off the panes at
// once, not at the next click.
TEST_F(CommandDispatch, DeletingTheLastSkinClearsTheTitleAndThePanes) {
    ASSERT_NE(LoadText("pairs", kPairsSkin), nullptr);
    app::RefreshSelectionUi(session);
    ASSERT_NE(mainWindow.Title(), warp::kNoMeshTitle);
    ASSERT_NE(statusBar.PaneText(0), "No Mesh Selected");
    Run(ui::kCmdDeleteSelected);
    EXPECT_EQ(stage.picked.visual, nullptr);
    EXPECT_EQ(mainWindow.Title(), warp::kNoMeshTitle);
    EXPECT_EQ(statusBar.PaneText(0), "No Mesh Selected");
    EXPECT_EQ(statusBar.PaneText(1), "Rotation X Y Z: N/A");
    EXPECT_EQ(selector.Count(), 0);
}

// The bone selector's final choice chooses the bone and gives the focus back; other notifications do
// nothing, and a final one without a skin still gives the focus back.
TEST_F(CommandDispatch, TheBoneSelectorsFinalChoice) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->selection, kAll);
    selector.Select(kLArm);
    Run(ui::kCmdBoneSelector, 1);
    EXPECT_EQ(r->selection, kAll);
    EXPECT_TRUE(asked.empty());
    Run(ui::kCmdBoneSelector);
    EXPECT_EQ(r->selection, kLArm);
    EXPECT_EQ(selector.Selection(), static_cast<int>(kLArm)) << "refilled with the choice current";
    EXPECT_EQ(asked, std::vector<std::string>{"focus"});
    scene::ClearSelection(stage);
    Run(ui::kCmdBoneSelector);
    EXPECT_EQ(asked, (std::vector<std::string>{"focus", "focus"}));
}

// Opening a skin asks for the skin, then its texture; cancelling the first asks nothing more.
TEST_F(CommandDispatch, LoadSkinAsksForTheSkinThenTheTexture) {
    Run(ui::kCmdLoadSkin);
    EXPECT_EQ(asked, std::vector<std::string>{"Open a Skin (Mesh) File"});
    EXPECT_EQ(stage.picked.visual, nullptr);

    asked.clear();
    answers = {Sample("head.skn"), std::nullopt};
    Run(ui::kCmdLoadSkin);
    EXPECT_EQ(asked, (std::vector<std::string>{"Open a Skin (Mesh) File", "Select a Bitmap (Texture)"}));
    ASSERT_NE(Mesh(), nullptr);
    EXPECT_NE(scene::SkinRecordOf(stage, Visual()), nullptr);
    EXPECT_GT(selector.Count(), 2);
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();

    asked.clear();
    Run(ui::kCmdExit);
    Run(ui::kCmdAbout);
    EXPECT_EQ(asked, (std::vector<std::string>{"quit", "about"}));
}

// Saving a warp file asks for a name without a preset and refreshes nothing; loading one asks, applies it
// and refreshes, also when cancelled. Both need a selected frame as well as the skin.
TEST_F(CommandDispatch, TheWarpFileCommandsAskThenSaveOrLoad) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    r->bones[kLArm].warp.rotation = {1, 2, 3};
    r->bones[kLArm].warp.shownRotation = {4, 5, 6};
    const std::string path = (dir / "shape").string();

    Run(ui::kCmdSaveWarpFile);
    EXPECT_EQ(asked, std::vector<std::string>{"Select a Warp File []"});
    EXPECT_FALSE(std::filesystem::exists(path + ".wrp"));
    answers = {path};
    Run(ui::kCmdSaveWarpFile);
    EXPECT_TRUE(std::filesystem::is_regular_file(path + ".wrp"));
    EXPECT_TRUE(selector.Calls().empty()) << "no refresh";

    r->bones[kLArm].warp.rotation = {0, 0, 0};
    r->bones[kLArm].warp.shownRotation = {0, 0, 0};
    warp::SelectBone(Skin(), kLArm);
    asked.clear();
    ClearLogs();
    Run(ui::kCmdLoadWarpFile);
    EXPECT_EQ(asked, std::vector<std::string>{"Select a Warp File"});
    EXPECT_FALSE(selector.Calls().empty()) << "a cancelled load refreshes too";
    test::ExpectNear(r->bones[kLArm].warp.rotation, {0, 0, 0});

    ClearLogs();
    answers = {path + ".wrp"};
    Run(ui::kCmdLoadWarpFile);
    test::ExpectNear(r->bones[kLArm].warp.rotation, {1, 2, 3});
    EXPECT_EQ(statusBar.PaneText(1), "Rotation X Y Z: " + warp::FormatTriple({4, 5, 6}));
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();

    // A skin selected without its frame: nothing is asked.
    stage.picked.frame = nullptr;
    asked.clear();
    Run(ui::kCmdLoadWarpFile);
    Run(ui::kCmdSaveWarpFile);
    EXPECT_TRUE(asked.empty());
}

// "&Split Faces" replaces the selected skin by its split copy and refreshes: the read-outs show the new
// vertex count in place of the progress lines, and the selector lists the new skin's bones. With "None"
// chosen it says so, and still refreshes.
TEST_F(CommandDispatch, SplitFacesReplacesTheSkinAndRefreshes) {
    skin::test::SkinBuilder b;
    std::vector<skin::Face> faces;
    b.bones.push_back(skin::test::Strip("PELVIS", 4, 0, 0, faces));  // 2 faces
    b.bones.push_back(skin::test::Strip("HEAD", 3, 1, 4, faces));    // 1 face
    b.faces = faces;
    skin::SkinRecord* old = LoadText("split", b.Text());
    ASSERT_NE(old, nullptr);
    rm::Visual* oldVisual = Visual();

    Run(ui::kCmdSplitFaces);
    ASSERT_TRUE(errors.Messages().empty()) << errors.Last();
    skin::SkinRecord* r = scene::SkinRecordOf(stage, Visual());
    ASSERT_NE(r, nullptr);
    EXPECT_NE(Visual(), oldVisual);
    EXPECT_EQ(r->vertexCount, 10u);
    EXPECT_EQ(statusBar.PaneText(0), "Vertices: 10");
    ASSERT_EQ(selector.Count(), 4);
    EXPECT_EQ(selector.EntryText(1), "HEAD");
    EXPECT_EQ(selector.Selection(), 2);  // "All"

    r->selection = r->boneCount + 1;
    ClearLogs();
    Run(ui::kCmdSplitFaces);
    EXPECT_EQ(errors.Messages(), (std::vector<std::string>{std::string(skin::kNothingChosenText) + "\r\n"}));
    EXPECT_EQ(scene::SkinRecordOf(stage, Visual()), r);
    EXPECT_EQ(r->vertexCount, 10u);
    EXPECT_EQ(statusBar.PaneText(0), "Vertices: N/A");  // as the read-outs show "None"
    EXPECT_FALSE(selector.Calls().empty()) << "refreshed";
}

// Cancel pressed in the split's progress dialog (by script, before the first step) keeps the old skin
// selected and whole, with no message.
TEST_F(CommandDispatch, SplitFacesCancelledInItsDialogKeepsTheOldSkin) {
    skin::test::SkinBuilder b;
    std::vector<skin::Face> faces;
    b.bones.push_back(skin::test::Strip("PELVIS", 4, 0, 0, faces));
    b.bones.push_back(skin::test::Strip("HEAD", 3, 1, 4, faces));
    b.faces = faces;
    skin::SkinRecord* old = LoadText("split", b.Text());
    ASSERT_NE(old, nullptr);
    rm::Visual* oldVisual = Visual();
    std::vector<std::string> labels;
    shell.startProgress = [&labels](const std::string& label) {
        labels.push_back(label);
        auto progress = std::make_unique<app::DialogProgress>(nullptr, label);
        for (QPushButton* button : progress->Dialog().findChildren<QPushButton*>()) button->click();
        return progress;
    };
    ClearLogs();
    Run(ui::kCmdSplitFaces);
    EXPECT_EQ(labels, std::vector<std::string>{"Splitting faces..."});
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
    EXPECT_EQ(Visual(), oldVisual);
    EXPECT_EQ(scene::SkinRecordOf(stage, Visual()), old);
    EXPECT_EQ(old->vertexCount, 7u);
    EXPECT_EQ(old->faceCount, 3u);
}

}  // namespace
