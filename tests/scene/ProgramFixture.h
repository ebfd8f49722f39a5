#pragma once
// A stage as start-up leaves it before the device is made: a fresh root, an 800 x 600 recording main
// window, the recording view window placed in it, a 32-bit display with one-pixel borders and a recording
// toolbar; error boxes are collected. The stage is the fixture's own, or one given by a fixture that owns
// a whole workspace (constructed before this one).
#include <gtest/gtest.h>

#include "rm/Root.h"
#include "rm/SearchPath.h"
#include "scene/DeviceAndScene.h"
#include "scene/Selection.h"
#include "scene/Stage.h"
#include "state/AppState.h"
#include "ui/Display.h"
#include "ui/ErrorBox.h"
#include "ui/Toolbar.h"
#include "ui/Window.h"

namespace scene_test {

class ProgramFixture : public testing::Test {
protected:
    ProgramFixture() : ProgramFixture(ownStage_) {}
    explicit ProgramFixture(scene::Stage& given) : stage(given), app(given.app) {
        stage.root = rm::Root::Create();
        stage.ui.mainWindow = &mainWindow;
        stage.ui.viewWindow = &viewWindow;
        stage.ui.display = &display;
        stage.ui.toolbar = &toolbar;
        app.viewWindow = &viewWindow;
        viewWindow.Place(scene::ViewPlacement(mainWindow.ClientSize(), display.BorderSize()));
        viewWindow.ClearCalls();
    }
    ~ProgramFixture() override {
        scene::ClearSelection(stage);
        app = {};
        stage.ui = {};
        rm::SearchPath::Reset();
    }
    rm::Root& Root() { return *stage.root; }

    // The program's device and scene, as start-up makes them.
    void Start() {
        ASSERT_TRUE(scene::CreateViewDevice(viewWindow, stage));
        ASSERT_TRUE(errors.Messages().empty()) << errors.Messages()[0];
    }

private:
    scene::Stage ownStage_;  // bound before it is made; used only once made

protected:
    scene::Stage& stage;
    state::AppState& app;
    ui::RecordingMainWindow mainWindow{{800, 600}};
    ui::RecordingViewWindow viewWindow;
    ui::HeadlessDisplay display{32, {1, 1}};
    ui::RecordingToolbar toolbar;
    ui::ErrorRecorder errors;
};

}  // namespace scene_test
