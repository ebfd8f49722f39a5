#pragma once
// The program as the benchmarks run it: its root, the headless windows the steps and frames report to (an
// 800x600 view, the main window that takes the title, the status bar that takes the read-out, a 32-bit
// display of 256 shades) and the workspace that names them, with the view device made.
#include "doc/Workspace.h"
#include "rm/Root.h"
#include "scene/DeviceAndScene.h"
#include "scene/Selection.h"
#include "ui/Display.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

namespace bench {

class Program {
public:
    Program() : main_({800 + 18, 600 + 70}), view_({0, 0, 800, 600}), display_(32, {1, 1}) {
        scene::Stage& stage = workspace_.stage;
        stage.root = rm::Root::Create();
        stage.ui.display = &display_;
        stage.ui.mainWindow = &main_;
        stage.ui.statusBar = &status_;
        ready_ = scene::CreateViewDevice(view_, stage);
    }
    ~Program() {
        // The skins leave the scene before the scene and the device go.
        workspace_.CloseAll();
        scene::ClearSelection(workspace_.stage);
        workspace_.stage.app = {};
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Whether the view device was made.
    [[nodiscard]] bool Ready() const { return ready_; }
    doc::Workspace& Workspace() { return workspace_; }
    ui::HeadlessMainWindow& MainWindow() { return main_; }

private:
    ui::HeadlessMainWindow main_;
    ui::HeadlessViewWindow view_;
    ui::HeadlessDisplay display_;
    ui::HeadlessStatusBar status_;
    doc::Workspace workspace_;
    bool ready_ = false;
};

}  // namespace bench
