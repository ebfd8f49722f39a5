/*
 * Checks that state::ResetGlobals puts the shared Globals object, reached through state::G(), back
 * to its start values. Each test calls the reset before its checks, so the outcome does not hang
 * on what an earlier test left in the globals.
 */
#include "state/AppState.h"

#include <gtest/gtest.h>

#include "ui/BoneSelector.h"
#include "ui/Display.h"
#include "ui/StatusBar.h"
#include "ui/Toolbar.h"
#include "ui/Window.h"

namespace {

TEST(AppState, StartValues) {
    state::ResetGlobals();
    const state::Globals& g = state::G();
    EXPECT_EQ(g.SaveCmxFiles, 1);
    EXPECT_EQ(g.LightingOn, 1);
    EXPECT_EQ(g.QuitRequested, 0);
    EXPECT_EQ(g.LockX + g.LockY + g.LockZ, 0);
    EXPECT_EQ(g.App, nullptr);
    EXPECT_EQ(g.SelectedVisual, nullptr);
    EXPECT_EQ(g.ShowBoundingBoxes, 0);
    EXPECT_EQ(state::AppState{}.colorModel, state::kColorModelRGB);
}

TEST(AppState, ResetUndoesChanges) {
    state::G().LockY = 1;
    state::G().SaveCmxFiles = 0;
    state::G().StatusParts[2] = 120;
    state::ResetGlobals();
    EXPECT_EQ(state::G().LockY, 0);
    EXPECT_EQ(state::G().SaveCmxFiles, 1);
    EXPECT_EQ(state::G().StatusParts[2], 0);
}

TEST(AppState, ResetForgetsTheWindows) {
    ui::HeadlessMainWindow main;
    ui::HeadlessViewWindow view;
    ui::HeadlessDisplay display;
    ui::HeadlessToolbar toolbar;
    ui::HeadlessBoneSelector selector;
    ui::HeadlessStatusBar status;
    state::Globals& g = state::G();
    // These windows are locals of the test, so without the reset the globals would keep pointers
    // to destroyed objects once it ends.
    g.MainWindow = &main;
    g.ViewWindow = &view;
    g.Display = &display;
    g.Toolbar = &toolbar;
    g.BoneSelector = &selector;
    g.StatusBar = &status;
    state::ResetGlobals();
    // g was bound before the reset, so these checks also need the reset to write into the same
    // object.
    EXPECT_EQ(g.MainWindow, nullptr);
    EXPECT_EQ(g.ViewWindow, nullptr);
    EXPECT_EQ(g.Display, nullptr);
    EXPECT_EQ(g.Toolbar, nullptr);
    EXPECT_EQ(g.BoneSelector, nullptr);
    EXPECT_EQ(g.StatusBar, nullptr);
    EXPECT_EQ(state::AppState{}.viewWindow, nullptr);
}

}  // namespace
