#pragma once
// One run of the windowed program: its workspace (documents' side) and what only the window has (the
// mouse and its drags, the quit request, the "Save .CMX Files" check). The shell owns one; the command
// table, the input tables and the frame loop are given it.
#include "doc/Workspace.h"
#include "scene/ViewCamera.h"

namespace app {

struct WindowState {
    bool windowsReady = false;
    bool quitRequested = false;
    bool leftDragging = false;
    bool rightDragging = false;
    bool zoomMoving = false;
    int lastMouseX = 0;
    int lastMouseY = 0;
    bool saveCmxFiles = true;
    // The camera's move to a framed or turned view, and whether such moves are animated (a setting).
    scene::ViewMotion viewMotion;
    bool animateViews = true;
    // "All" in the bones' colours (View > Bone Colours, a setting).
    bool boneColors = true;
};

struct Session {
    doc::Workspace workspace;
    WindowState window;
};

}  // namespace app
