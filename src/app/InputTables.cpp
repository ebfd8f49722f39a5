/*
 * Turns key codes, wheel deltas and mouse positions into camera and selection motion, picks and
 * commands. A motion key sets a frame's velocity on the press and zeroes it on the release, so
 * both events have to arrive. A mouse press stores its position, picks and marks its button as
 * dragging; each later move of the drag is measured from the position stored last. The selection
 * and the drag state live in state::G().
 */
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

// Q must stay out of this table, as kQuitKey takes it with Ctrl. Without Ctrl these letters act
// differently in KeyDown: Ctrl+W selects wireframe, W alone toggles the Y lock.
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

// The first match wins and 0 means no match, so no command in a table may have the id 0.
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

// Relative to the pivot, the same reference in which KeyDown reads the camera's axes.
void CameraVelocity(rm::Vector3 v) {
    state::AppState* app = state::G().App;
    if (app && app->camera) SetVelocity(app->camera.get(), app->pivot.get(), v);
}

void SelectionVelocity(rm::Vector3 v) {
    auto& g = state::G();
    if (g.SelectedFrame && g.App) SetVelocity(g.SelectedFrame, g.App->scene.get(), v);
}

void PressZoomButton(int command, bool pressed) {
    if (ui::Toolbar* toolbar = state::G().Toolbar) toolbar->SetButtonPressed(command, pressed);
}

// p moved by (dx, dy) pixels at its own depth, as the viewport sees it.
rm::Vector3 MovedOnScreen(const rm::Viewport& viewport, rm::Vector3 p, float dx, float dy) {
    // The pixel position is x / w, so the shift is scaled by w while z and w stay as they are.
    // With w = 2, a 10-pixel step adds 20 to x, and 20 / 2 is 10 pixels again.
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

void LeftDrag(int x, int y, bool ctrl) {
    auto& g = state::G();
    const int dx = x - g.LastMouseX;
    const int dy = static_cast<std::int16_t>(y - g.LastMouseY);
    g.LastMouseX = x;
    g.LastMouseY = y;
    const double rd = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    const double s = std::sqrt(rd * rd + kTurnDamping);
    const float r = static_cast<float>(rd);
    // A zero step has no direction, and the axes below divide by r.
    if (r == 0.0f || !g.App) return;
    const float angle = static_cast<float>(r / s);
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    if (g.SelectedFrame) {
        (void)g.SelectedFrame->SetRotation(g.App->camera.get(), {-fy / r, -fx / r, 0.0f}, angle);
    } else if (ctrl && g.App->pivot) {
        (void)g.App->pivot->AddRotation(D3DRMCOMBINE_BEFORE, fy / r, fx / r, 0.0f, angle);
    }
}

void RightDrag(int x, int y, bool ctrl) {
    auto& g = state::G();
    const float dx = static_cast<float>(x - g.LastMouseX);
    const float dy = static_cast<float>(y - g.LastMouseY);
    g.LastMouseX = x;
    g.LastMouseY = y;
    if (!g.App || !g.App->viewport || !g.App->scene) return;
    if (g.SelectedFrame) {
        MoveOnScreen(*g.SelectedFrame, *g.App, dx, dy);
    } else if (ctrl && g.App->pivot) {
        // The pivot gets the negated step, so it goes against the pointer where a selected frame
        // goes with it.
        MoveOnScreen(*g.App->pivot, *g.App, -dx, -dy);
    }
}

}  // namespace

std::span<const KeyCommand> StepKeys() { return kStepKeys; }
std::span<const KeyCommand> ViewerAccel() { return kViewerAccel; }

int AcceleratorCommand(int key, bool ctrl, bool shift) {
    // Tested ahead of the table, where Z is undo. For the other letters Shift makes no difference.
    if (ctrl && shift && key == 'Z') return ui::kCmdRedo;
    return ctrl ? CommandOf(kViewerAccel, key) : 0;
}

void KeyDown(int key) {
    auto& g = state::G();
    rm::Vector3 d, u;
    if (g.App && g.App->camera) g.App->camera->GetOrientation(g.App->pivot.get(), &d, &u);
    // With up (0, 1, 0) and forward (0, 0, 1) the cross product is (1, 0, 0). Right and up are
    // scaled by 0.25 but d is not, so the arrows move at 0.0025 and X and Z at 0.01.
    const rm::Vector3 right = rm::Cross(u, d) * kCameraAxisScale;
    u = u * kCameraAxisScale;
    if (const int step = CommandOf(kStepKeys, key)) {
        RunStepCommand(step);
        return;
    }
    switch (key) {
    case kKeyLeft: CameraVelocity(-kKeySpeed * right); break;
    case kKeyRight: CameraVelocity(kKeySpeed * right); break;
    case kKeyUp: CameraVelocity(kKeySpeed * u); break;
    case kKeyDown: CameraVelocity(-kKeySpeed * u); break;
    case 'Q': ToggleLockX(); break;
    case 'W': ToggleLockY(); break;
    case 'E': ToggleLockZ(); break;
    case 'T':
        PressZoomButton(ui::kCmdZoomIn, true);
        ZoomCameraIn(kKeyZoom);
        break;
    case 'R':
        PressZoomButton(ui::kCmdZoomOut, true);
        ZoomCameraOut(kKeyZoom);
        break;
    case 'X': SelectionVelocity(kKeySpeed * d); break;
    case 'Z': SelectionVelocity(-kKeySpeed * d); break;
    default: break;
    }
}

// A frame has one velocity, so releasing one arrow stops the camera even while another is held.
void KeyUp(int key) {
    switch (key) {
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown: CameraVelocity({}); break;
    case 'T':
    case 'R':
        PressZoomButton(key == 'T' ? ui::kCmdZoomIn : ui::kCmdZoomOut, false);
        CameraVelocity({});
        state::G().ZoomMoving = 0;
        break;
    case 'X':
    case 'Z': SelectionVelocity({}); break;
    default: break;
    }
}

// Only the sign of delta counts, not its size. Without a selected frame the modifiers are ignored
// and the wheel zooms; with both held, Shift wins. On false the action stays unset and must not be
// read.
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

void Wheel(int delta, bool shift, bool ctrl) {
    auto& g = state::G();
    WheelAction action;
    if (!WheelActionFor(static_cast<std::int16_t>(delta), g.SelectedFrame != nullptr, shift, ctrl, &action)) return;
    if (action.zoom) {
        action.in ? ZoomCameraIn(kWheelZoom) : ZoomCameraOut(kWheelZoom);
    } else {
        RunStepCommand(action.command);
    }
}

void ButtonDown(MouseButton button, int x, int y) {
    auto& g = state::G();
    g.LastMouseX = x & 0xFFFF;
    g.LastMouseY = y & 0xFFFF;
    // Picking comes before the refresh, so the read-outs show the new selection and the drag acts
    // on it.
    if (g.App && g.App->viewport) scene::PickAt(*g.App->viewport, g.LastMouseX, g.LastMouseY);
    RefreshSelectionUi();
    (button == MouseButton::Left ? g.LeftDragging : g.RightDragging) = 1;
}

void ButtonUp(MouseButton button) { (button == MouseButton::Left ? state::G().LeftDragging : state::G().RightDragging) = 0; }

void MouseMove(int x, int y, bool leftDown, bool rightDown, bool ctrl) {
    auto& g = state::G();
    const int sx = static_cast<std::int16_t>(x), sy = static_cast<std::int16_t>(y);
    // The flag alone is not enough: after a missed release it is still set, but the event no
    // longer reports the button held. With both buttons dragging, the left one wins.
    if (leftDown && g.LeftDragging) {
        LeftDrag(sx, sy, ctrl);
    } else if (rightDown && g.RightDragging) {
        RightDrag(sx, sy, ctrl);
    }
}

}  // namespace app
