#pragma once
// One run of the windowed program: its workspace (documents' side) and what only the window has (the
// mouse and its drags, the quit request, the "Save .CMX Files" check, the UV map template's settings). The
// shell owns one; the command table, the input tables and the frame loop are given it. The workspace's
// change notice runs the selection refresh (RefreshSelectionUi) of this session.
#include <functional>
#include <string>

#include "doc/Workspace.h"
#include "image/UvTemplate.h"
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
    // View > Show Skeleton (off at first), drawn over the skin or, not in front, hidden by it (settings).
    bool showSkeleton = false;
    bool skeletonInFront = true;
};

// Whether Undo and Redo can run for the selected skin, and their changes' names.
using UndoItemsView = std::function<void(bool canUndo, const std::string& undoName, bool canRedo,
                                         const std::string& redoName)>;

struct Session {
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    doc::Workspace workspace;
    WindowState window;
    UndoItemsView showUndoItems;  // none: nothing shows them
    // The UV map template's settings, which last while the program runs, and their dialog's state.
    image::UvTemplateState uvTemplate;
    // The document whose history the undo items show now (null: none); compared, never followed.
    const doc::SkinDocument* undoItemsOf = nullptr;
    // The Warp panel's fields follow the selected skin, its chosen bone and the axis locks (none: no panel).
    std::function<void()> showWarpValues;
    // Run by each selection refresh, which follows every change that may open, close or retexture a skin
    // (the shell's texture watch).
    std::function<void()> afterChange;
};

}  // namespace app
