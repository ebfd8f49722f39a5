#pragma once
// The program state as start-up leaves it before the device is made: a fresh root as D3DRM, the AppState
// as App, an 800 x 600 recording main window, the recording view window placed in it, a 32-bit display
// with one-pixel borders and a recording toolbar; error boxes are collected. Everything is put back after
// each test.
#include <gtest/gtest.h>

#include "rm/Root.h"
#include "rm/SearchPath.h"
#include "scene/DeviceAndScene.h"
#include "state/AppState.h"
#include "ui/Display.h"
#include "ui/ErrorBox.h"
#include "ui/Toolbar.h"
#include "ui/Window.h"

namespace scene_test {

class ProgramFixture : public testing::Test {
protected:
    ProgramFixture() {
        state::ResetGlobals();
        auto& g = state::G();
        g.D3DRM = rm::Root::Create();
        g.App = &app;
        g.MainWindow = &mainWindow;
        g.ViewWindow = &viewWindow;
        g.Display = &display;
        g.Toolbar = &toolbar;
        app.viewWindow = &viewWindow;
        viewWindow.Place(scene::ViewPlacement(mainWindow.ClientSize(), display.BorderSize()));
        viewWindow.ClearCalls();
    }
    ~ProgramFixture() override {
        app = {};
        state::ResetGlobals();
        rm::SearchPath::Reset();
    }
    rm::Root& Root() { return *state::G().D3DRM; }

    // The program's device and scene, as start-up makes them.
    void Start() {
        ASSERT_TRUE(scene::CreateViewDevice(viewWindow, app));
        ASSERT_TRUE(errors.Messages().empty()) << errors.Messages()[0];
    }

    state::AppState app;
    ui::RecordingMainWindow mainWindow{{800, 600}};
    ui::RecordingViewWindow viewWindow;
    ui::HeadlessDisplay display{32, {1, 1}};
    ui::RecordingToolbar toolbar;
    ui::ErrorRecorder errors;
};

}  // namespace scene_test
