#include "app/InputTables.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "app/CommandDispatch.h"
#include "app/FrameLoop.h"
#include "rm/Frame.h"
#include "rm/RenderQuality.h"
#include "rm/Viewport.h"
#include "scene/Selection.h"
#include "state/AppState.h"
#include "ui/CommandIds.h"
#include "ui/Toolbar.h"
#include "warp/EditCommands.h"

namespace app {
namespace {

constexpr std::array kStepKeys{
    KeyCommand{kKeyPageUp, ui::kCmdMoveOut},   KeyCommand{kKeyPageDown, ui::kCmdMoveIn},
    KeyCommand{kKeyEnd, ui::kCmdScaleUp},      KeyCommand{kKeyHome, ui::kCmdScaleDown},
    KeyCommand{kKeyInsert, ui::kCmdRotateOut}, KeyCommand{kKeyDelete, ui::kCmdRotateIn},
};

constexpr std::array kLockKeys{
    KeyCommand{'Q', ui::kCmdLockX}, KeyCommand{'W', ui::kCmdLockY}, KeyCommand{'E', ui::kCmdLockZ},
};

constexpr std::array kViewerAccel{
    KeyCommand{'A', ui::kCmdAdultBones},     KeyCommand{'C', ui::kCmdCopyScreenshot},
    KeyCommand{'D', ui::kCmdSaveScreenshot}, KeyCommand{'F', ui::kCmdFlat},
    KeyCommand{'G', ui::kCmdGouraud},        KeyCommand{'L', ui::kCmdLinkBonePairs},
    KeyCommand{'O', ui::kCmdPhong},          KeyCommand{'P', ui::kCmdPoseMode},
    KeyCommand{'R', ui::kCmdReloadTexture},  KeyCommand{'S', ui::kCmdSolid},
    KeyCommand{'T', ui::kCmdShowTexture},    KeyCommand{'U', ui::kCmdCopyUvMap},
    KeyCommand{'W', ui::kCmdWireframe},      KeyCommand{'X', ui::kCmdDeleteSelected},
    KeyCommand{'Y', ui::kCmdRedo},           KeyCommand{'Z', ui::kCmdUndo},
};

constexpr float kKeySpeed = 0.01f;
constexpr float kCameraAxisScale = 0.25f;
constexpr float kWheelZoom = 75.0f;
constexpr float kKeyZoom = 1.0f;
constexpr double kTurnDamping = 2500.0;  // 50 pixels squared: a 50-pixel step turns by 1/sqrt(2)

int CommandOf(std::span<const KeyCommand> table, int key) {
    for (const KeyCommand& k : table)
        if (k.key == key) return k.command;
    return 0;
}

// Velocities and rotations fail only for a zero axis, which the callers rule out; the frame keeps its
// motion then, which is what the user sees either way.
void SetVelocity(rm::Frame* frame, const rm::Frame* reference, rm::Vector3 v) {
    if (frame) (void)frame->SetVelocity(reference, v);
}

void CameraVelocity(Session& session, rm::Vector3 v) {
    const state::AppState& app = session.workspace.stage.app;
    if (app.camera) SetVelocity(app.camera.get(), app.pivot.get(), v);
}

void SelectionVelocity(Session& session, rm::Vector3 v) {
    scene::Stage& stage = session.workspace.stage;
    if (stage.picked.frame) SetVelocity(stage.picked.frame, stage.app.scene.get(), v);
}

void PressZoomButton(Session& session, int command, bool pressed) {
    if (ui::Toolbar* toolbar = session.workspace.stage.ui.toolbar) toolbar->SetButtonPressed(command, pressed);
}

// p moved by (dx, dy) pixels at its own depth, as the viewport sees it.
rm::Vector3 MovedOnScreen(const rm::Viewport& viewport, rm::Vector3 p, float dx, float dy) {
    rm::Vector4 q = viewport.Transform(p);
    q.x += dx * q.w;
    q.y += dy * q.w;
    return viewport.InverseTransform(q);
}

void MoveOnScreen(rm::Frame& frame, const state::AppState& app, float dx, float dy) {
    const rm::Vector3 p = MovedOnScreen(*app.viewport, frame.GetPosition(app.scene.get()), dx, dy);
    // A position always takes; the frame stays where it was otherwise.
    (void)frame.SetPosition(app.scene.get(), p);
}

void LeftDrag(Session& session, int x, int y, bool ctrl) {
    const int dx = x - session.window.lastMouseX;
    const int dy = static_cast<std::int16_t>(y - session.window.lastMouseY);
    session.window.lastMouseX = x;
    session.window.lastMouseY = y;
    const double rd = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    const double s = std::sqrt(rd * rd + kTurnDamping);
    const float r = static_cast<float>(rd);
    if (r == 0.0f) return;
    const float angle = static_cast<float>(r / s);
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    if (session.workspace.stage.picked.frame) {
        (void)session.workspace.stage.picked.frame->SetRotation(session.workspace.stage.app.camera.get(), {-fy / r, -fx / r, 0.0f}, angle);
    } else if (ctrl && session.workspace.stage.app.pivot) {
        (void)session.workspace.stage.app.pivot->AddRotation(D3DRMCOMBINE_BEFORE, fy / r, fx / r, 0.0f, angle);
    }
}

void RightDrag(Session& session, int x, int y, bool ctrl) {
    const float dx = static_cast<float>(x - session.window.lastMouseX);
    const float dy = static_cast<float>(y - session.window.lastMouseY);
    session.window.lastMouseX = x;
    session.window.lastMouseY = y;
    if (!session.workspace.stage.app.viewport || !session.workspace.stage.app.scene) return;
    if (session.workspace.stage.picked.frame) {
        MoveOnScreen(*session.workspace.stage.picked.frame, session.workspace.stage.app, dx, dy);
    } else if (ctrl && session.workspace.stage.app.pivot) {
        MoveOnScreen(*session.workspace.stage.app.pivot, session.workspace.stage.app, -dx, -dy);
    }
}

}  // namespace

std::span<const KeyCommand> StepKeys() { return kStepKeys; }
std::span<const KeyCommand> LockKeys() { return kLockKeys; }
std::span<const KeyCommand> ViewerAccel() { return kViewerAccel; }

int AcceleratorCommand(int key, bool ctrl, bool shift) {
    if (ctrl && shift && key == 'Z') return ui::kCmdRedo;
    return ctrl ? CommandOf(kViewerAccel, key) : 0;
}

void KeyDown(Session& session, int key) {
    rm::Vector3 d, u;
    if (session.workspace.stage.app.camera) session.workspace.stage.app.camera->GetOrientation(session.workspace.stage.app.pivot.get(), &d, &u);
    const rm::Vector3 right = rm::Cross(u, d) * kCameraAxisScale;
    u = u * kCameraAxisScale;
    if (const int step = CommandOf(kStepKeys, key)) {
        RunStepCommand(session, step);
        return;
    }
    switch (CommandOf(kLockKeys, key)) {
    case ui::kCmdLockX: ToggleLockX(session); return;
    case ui::kCmdLockY: ToggleLockY(session); return;
    case ui::kCmdLockZ: ToggleLockZ(session); return;
    default: break;
    }
    switch (key) {
    case kKeyLeft: CameraVelocity(session, -kKeySpeed * right); break;
    case kKeyRight: CameraVelocity(session, kKeySpeed * right); break;
    case kKeyUp: CameraVelocity(session, kKeySpeed * u); break;
    case kKeyDown: CameraVelocity(session, -kKeySpeed * u); break;
    case 'T':
        PressZoomButton(session, ui::kCmdZoomIn, true);
        ZoomCameraIn(session, kKeyZoom);
        break;
    case 'R':
        PressZoomButton(session, ui::kCmdZoomOut, true);
        ZoomCameraOut(session, kKeyZoom);
        break;
    case 'X': SelectionVelocity(session, kKeySpeed * d); break;
    case 'Z': SelectionVelocity(session, -kKeySpeed * d); break;
    default: break;
    }
}

void KeyUp(Session& session, int key) {
    switch (key) {
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown: CameraVelocity(session, {}); break;
    case 'T':
    case 'R':
        PressZoomButton(session, key == 'T' ? ui::kCmdZoomIn : ui::kCmdZoomOut, false);
        CameraVelocity(session, {});
        session.window.zoomMoving = false;
        break;
    case 'X':
    case 'Z': SelectionVelocity(session, {}); break;
    default: break;
    }
}

bool WheelActionFor(int delta, bool selectedFrame, bool shift, bool ctrl, WheelAction* action) {
    if (delta == 0) return false;
    const bool up = delta > 0;
    if (!selectedFrame || (!shift && !ctrl)) {
        *action = {true, up, 0};
    } else if (shift) {
        *action = {false, false, up ? ui::kCmdMoveOut : ui::kCmdMoveIn};
    } else {
        *action = {false, false, up ? ui::kCmdRotateOut : ui::kCmdRotateIn};
    }
    return true;
}

void Wheel(Session& session, int delta, bool shift, bool ctrl) {
    WheelAction action;
    if (!WheelActionFor(static_cast<std::int16_t>(delta), session.workspace.stage.picked.frame != nullptr, shift, ctrl, &action)) return;
    if (action.zoom) {
        action.in ? ZoomCameraIn(session, kWheelZoom) : ZoomCameraOut(session, kWheelZoom);
    } else {
        RunStepCommand(session, action.command);
    }
}

void ButtonDown(Session& session, MouseButton button, int x, int y) {
    session.window.lastMouseX = x & 0xFFFF;
    session.window.lastMouseY = y & 0xFFFF;
    if (session.workspace.stage.app.viewport) scene::PickAt(session.workspace.stage, *session.workspace.stage.app.viewport, session.window.lastMouseX, session.window.lastMouseY);
    RefreshSelectionUi(session);
    (button == MouseButton::Left ? session.window.leftDragging : session.window.rightDragging) = true;
}

void ButtonUp(Session& session, MouseButton button) {
    (button == MouseButton::Left ? session.window.leftDragging : session.window.rightDragging) = false;
}

void MouseMove(Session& session, int x, int y, bool leftDown, bool rightDown, bool ctrl) {
    const int sx = static_cast<std::int16_t>(x), sy = static_cast<std::int16_t>(y);
    if (leftDown && session.window.leftDragging) {
        LeftDrag(session, sx, sy, ctrl);
    } else if (rightDown && session.window.rightDragging) {
        RightDrag(session, sx, sy, ctrl);
    }
}

}  // namespace app
