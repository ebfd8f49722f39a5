/*
 * Turns key codes, wheel deltas and mouse positions into camera motion, selection motion and
 * commands on the Session passed in, using constant tables at the top. Key handling searches the
 * tables in a fixed order and falls through to held-key motions, which start a velocity on press
 * and zero it on release. Mouse handling keeps the last position and a dragging flag per button in
 * the session's window state: a press sets them, moves consume the difference, a release clears
 * the flag. What is picked in the stage decides whether a drag or wheel turn acts on the selection
 * or on the camera. The same tables also produce the readable list of bindings, so a changed row
 * changes behaviour and list together.
 */
#include "app/InputTables.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandDispatch.h"
#include "app/FrameLoop.h"
#include "app/ViewCommands.h"
#include "rm/Frame.h"
#include "rm/RenderQuality.h"
#include "rm/Viewport.h"
#include "scene/BonePicking.h"
#include "scene/Selection.h"
#include "scene/ShownSkin.h"
#include "state/AppState.h"
#include "ui/CommandIds.h"
#include "ui/Menu.h"
#include "ui/Toolbar.h"
#include "warp/EditCommands.h"

namespace app {
namespace {

// KeyDown searches these before the locks and motions, and passes the command on to
// warp::FindStepCommand, so a command put here needs a step definition to have an effect.
constexpr std::array kStepKeys{
    KeyCommand{kKeyPageUp, ui::kCmdMoveOut},   KeyCommand{kKeyPageDown, ui::kCmdMoveIn},
    KeyCommand{kKeyEnd, ui::kCmdScaleUp},      KeyCommand{kKeyHome, ui::kCmdScaleDown},
    KeyCommand{kKeyInsert, ui::kCmdRotateOut}, KeyCommand{kKeyDelete, ui::kCmdRotateIn},
};

constexpr std::array kLockKeys{
    KeyCommand{'Q', ui::kCmdLockX}, KeyCommand{'W', ui::kCmdLockY}, KeyCommand{'E', ui::kCmdLockZ},
};

// Several letters also act without Ctrl: W locks an axis, and T, R, X and Z start motions. KeyDown
// receives no modifiers, so its caller has to try AcceleratorCommand first when Ctrl is held.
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

// The view keys as other 3-D tools have them: F (and the numpad's period) frames the selection, Shift+F
// everything; the numpad's 1, 3 and 7 turn to the front, right and top, with Ctrl to the back and left.
// The digits above the letters do the same for keyboards without a numpad.
constexpr std::array kCommandKeys{
    KeyBinding{kKeyF1, false, false, ui::kCmdKeyboardShortcuts},
    KeyBinding{'F', false, false, ui::kCmdFrameSelected},
    KeyBinding{kKeyDecimal, false, false, ui::kCmdFrameSelected},
    KeyBinding{'F', false, true, ui::kCmdFrameAll},
    KeyBinding{kKeyNumpad0 + 1, false, false, ui::kCmdViewFront},
    KeyBinding{kKeyNumpad0 + 1, true, false, ui::kCmdViewBack},
    KeyBinding{kKeyNumpad0 + 3, false, false, ui::kCmdViewRight},
    KeyBinding{kKeyNumpad0 + 3, true, false, ui::kCmdViewLeft},
    KeyBinding{kKeyNumpad0 + 7, false, false, ui::kCmdViewTop},
    KeyBinding{'1', false, false, ui::kCmdViewFront},
    KeyBinding{'1', true, false, ui::kCmdViewBack},
    KeyBinding{'3', false, false, ui::kCmdViewRight},
    KeyBinding{'3', true, false, ui::kCmdViewLeft},
    KeyBinding{'7', false, false, ui::kCmdViewTop},
};

// A key listed here must not appear in kStepKeys or kLockKeys, because KeyDown returns from those
// before it looks for a motion.
constexpr std::array kMotionKeys{
    MotionKey{kKeyLeft, Motion::CameraLeft, "Move the camera left, while held"},
    MotionKey{kKeyRight, Motion::CameraRight, "Move the camera right, while held"},
    MotionKey{kKeyUp, Motion::CameraUp, "Move the camera up, while held"},
    MotionKey{kKeyDown, Motion::CameraDown, "Move the camera down, while held"},
    MotionKey{'T', Motion::ZoomIn, "Zoom in, while held"},
    MotionKey{'R', Motion::ZoomOut, "Zoom out, while held"},
    MotionKey{'X', Motion::SelectionAway, "Move the selected object away, while held"},
    MotionKey{'Z', Motion::SelectionNearer, "Move the selected object nearer, while held"},
};

// The first flag is whether something is selected, the second whether Ctrl is required. There is
// one row per button and selection state, so DragBy can stop at the first match.
constexpr std::array kDragBindings{
    DragBinding{MouseButton::Left, true, false, Drag::TurnSelection, "Left drag", "Turn the selected object"},
    DragBinding{MouseButton::Left, false, true, Drag::OrbitCamera, "Ctrl+left drag, nothing selected",
                "Orbit the camera"},
    DragBinding{MouseButton::Right, true, false, Drag::MoveSelection, "Right drag",
                "Move the selected object across the view"},
    DragBinding{MouseButton::Right, false, true, Drag::PanCamera, "Ctrl+right drag, nothing selected", "Pan the view"},
};

constexpr float kKeySpeed = 0.01f;
// Applied on top of kKeySpeed for the arrow keys: 0.01 * 0.25 moves the camera at 0.0025 of its
// axis vector, while the selection's X and Z motions use the full 0.01.
constexpr float kCameraAxisScale = 0.25f;
constexpr float kWheelNotch = 120.0f;
constexpr float kKeyZoom = 1.0f;
constexpr double kTurnDamping = 2500.0;  // 50 pixels squared: a 50-pixel step turns by 1/sqrt(2)

// Linear search, first match wins. 0 means "not in the table", so a command numbered 0 could not
// be told from a miss.
int CommandOf(std::span<const KeyCommand> table, int key) {
    for (const KeyCommand& k : table)
        if (k.key == key) return k.command;
    return 0;
}

// Velocities and rotations fail only for a zero axis, which the callers rule out; the frame keeps its
// motion then, which is what the user sees either way.
void SetVelocity(rm::Frame* frame, const rm::Frame* reference, rm::Vector3 v) {
    // A null frame is simply skipped. The result is dropped on purpose, for the reason given
    // above.
    if (frame) (void)frame->SetVelocity(reference, v);
}

// The velocity is relative to the pivot, the same frame in which KeyDown reads the camera's axes;
// the two must stay the same or the arrows would move along the wrong directions. A zero vector
// stops the camera.
void CameraVelocity(Session& session, rm::Vector3 v) {
    const state::AppState& app = session.workspace.stage.app;
    if (app.camera) SetVelocity(app.camera.get(), app.pivot.get(), v);
}

// Does nothing without a selection, so X and Z need no check of their own in KeyDown and KeyUp.
void SelectionVelocity(Session& session, rm::Vector3 v) {
    scene::Stage& stage = session.workspace.stage;
    if (stage.picked.frame) SetVelocity(stage.picked.frame, stage.app.scene.get(), v);
}

// Only the button's look changes here; the zoom itself is started and stopped by KeyDown and
// KeyUp. The toolbar may be absent.
void PressZoomButton(Session& session, int command, bool pressed) {
    if (ui::Toolbar* toolbar = session.workspace.stage.ui.toolbar) toolbar->SetButtonPressed(command, pressed);
}

// p moved by (dx, dy) pixels at its own depth, as the viewport sees it.
rm::Vector3 MovedOnScreen(const rm::Viewport& viewport, rm::Vector3 p, float dx, float dy) {
    // The transformed point is homogeneous: its pixel position is x / w. Adding dx * w therefore
    // shifts it by exactly dx pixels after the division: with w = 4 and dx = 10, x grows by 40,
    // and 40 / 4 is 10. z and w stay as they are, which keeps the depth.
    rm::Vector4 q = viewport.Transform(p);
    q.x += dx * q.w;
    q.y += dy * q.w;
    return viewport.InverseTransform(q);
}

// Position is read and written in scene coordinates, the space the viewport's transform is fed
// with. Viewport is dereferenced unchecked; Move has tested it.
void MoveOnScreen(rm::Frame& frame, const state::AppState& app, float dx, float dy) {
    const rm::Vector3 p = MovedOnScreen(*app.viewport, frame.GetPosition(app.scene.get()), dx, dy);
    // A position always takes; the frame stays where it was otherwise.
    (void)frame.SetPosition(app.scene.get(), p);
}

void Turn(Session& session, int dx, int dy, Drag drag) {
    state::AppState& app = session.workspace.stage.app;
    rm::Frame* picked = session.workspace.stage.picked.frame;
    // The angle is r / sqrt(r * r + 2500), nearly proportional for small steps and below 1 however
    // far the pointer jumps. A step of (30, 40) gives r = 50, s = 70.7 and an angle of about 0.71.
    // The axis lies in the screen plane at right angles to the drag, (-0.8, -0.6, 0) for the
    // selection; the pivot gets the opposite sign.
    const double rd = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    const double s = std::sqrt(rd * rd + kTurnDamping);
    const float r = static_cast<float>(rd);
    // A step of no length has no axis, and the divisions by r below would fail.
    if (r == 0.0f) return;
    const float angle = static_cast<float>(r / s);
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    if (drag == Drag::TurnSelection && picked) {
        (void)picked->SetRotation(app.camera.get(), {-fy / r, -fx / r, 0.0f}, angle);
    } else if (drag == Drag::OrbitCamera && app.pivot) {
        (void)app.pivot->AddRotation(D3DRMCOMBINE_BEFORE, fy / r, fx / r, 0.0f, angle);
    }
}

void Move(Session& session, int dx, int dy, Drag drag) {
    state::AppState& app = session.workspace.stage.app;
    rm::Frame* picked = session.workspace.stage.picked.frame;
    // MoveOnScreen dereferences the viewport and measures in the scene, so both must exist before
    // either branch runs.
    if (!app.viewport || !app.scene) return;
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    if (drag == Drag::MoveSelection && picked) {
        MoveOnScreen(*picked, app, fx, fy);
    } else if (drag == Drag::PanCamera && app.pivot) {
        // Negated because the pivot carries the camera: moving it 10 pixels left makes the picture
        // go 10 pixels right, along with the pointer.
        MoveOnScreen(*app.pivot, app, -fx, -fy);
    }
}

// The drag of a button: the steps are taken whether or not a binding moves anything.
void DragBy(Session& session, MouseButton button, int x, int y, bool ctrl) {
    WindowState& w = session.window;
    const int dx = x - w.lastMouseX;
    // The left drag's vertical step wraps as the 16-bit coordinates it came from would.
    const int dy = button == MouseButton::Left ? static_cast<std::int16_t>(y - w.lastMouseY) : y - w.lastMouseY;
    // Updated before a binding is looked for. If Ctrl is pressed halfway through a drag with
    // nothing selected, the camera starts from the current position instead of jumping by the
    // whole distance covered so far.
    w.lastMouseX = x;
    w.lastMouseY = y;
    const bool selection = session.workspace.stage.picked.frame != nullptr;
    for (const DragBinding& b : kDragBindings) {
        // A row that doesn't need Ctrl also matches with Ctrl held, so Ctrl changes nothing while
        // an object is selected. With nothing selected and no Ctrl, no row matches and the drag
        // moves nothing.
        if (b.button != button || b.selection != selection || (b.ctrl && !ctrl)) continue;
        // Turning and moving differ in how they use the step: Turn makes an axis and angle of it,
        // Move a shift in pixels.
        b.drag == Drag::TurnSelection || b.drag == Drag::OrbitCamera ? Turn(session, dx, dy, b.drag)
                                                                : Move(session, dx, dy, b.drag);
        return;
    }
}

// The pointer goes into a constant table and stays valid; null means the key starts no motion.
const MotionKey* MotionOf(int key) {
    for (const MotionKey& m : kMotionKeys)
        if (m.key == key) return &m;
    return nullptr;
}

// A menu command's item text without its mnemonic marks and key name.
std::string CommandText(int command) {
    for (const ui::MenuPopupLayout& popup : ui::MenuBarLayout())
        for (const ui::MenuItemLayout& item : popup.items) {
            // "&Undo\tCtrl+Z" becomes "Undo": the copy stops at the tab and drops a lone
            // ampersand. Of a doubled one, the first is kept because another follows, and the
            // second is dropped, so "A && B" reads "A & B".
            if (item.command != command || !item.text) continue;
            std::string text;
            for (const char* c = item.text; *c && *c != '\t'; ++c)
                if (*c != '&' || c[1] == '&') text.push_back(*c);
            return text;
        }
    // Commands that have no menu item with text still get a row, such as "command 42".
    std::string unnamed = "command ";
    unnamed += std::to_string(command);
    return unnamed;
}

}  // namespace

// The spans view constant arrays with static storage, so callers may keep them.
std::span<const KeyCommand> StepKeys() { return kStepKeys; }
std::span<const KeyCommand> LockKeys() { return kLockKeys; }
std::span<const KeyBinding> CommandKeys() { return kCommandKeys; }
std::span<const MotionKey> MotionKeys() { return kMotionKeys; }
std::span<const DragBinding> DragBindings() { return kDragBindings; }

namespace {

// Display text only; these rows hold no key codes. The size is written out: adding a row means
// raising it, and a size larger than the rows would leave null texts that InputBindings turns into
// strings.
constexpr std::array<PanelKey, 7> kPanelKeys{{
    {"Space, with the Animation panel shown", "Play or pause the skill"},
    {"Comma, with the Animation panel shown", "One frame back"},
    {"Period, with the Animation panel shown", "One frame on"},
    {"Return in a Warp panel field", "Set the typed value (one undo entry)"},
    {"Up, Down, Page Up, Page Down or the wheel in a Warp panel field", "Step the value by the row's step"},
    {"Escape in a Warp panel field", "Drop the typed text and give the keys back to the view"},
    {"Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y in a Warp panel field", "Undo or redo the skin"},
}};

}  // namespace

std::span<const PanelKey> PanelKeys() { return kPanelKeys; }

// Modifiers must match exactly: F gives Frame Selected, Shift+F Frame All, and Ctrl+F gives 0
// here, which leaves it to the accelerators.
int CommandKeyCommand(int key, bool ctrl, bool shift) {
    for (const KeyBinding& k : kCommandKeys)
        if (k.key == key && k.ctrl == ctrl && k.shift == shift) return k.command;
    return 0;
}
std::span<const KeyCommand> ViewerAccel() { return kViewerAccel; }

int AcceleratorCommand(int key, bool ctrl, bool shift) {
    // Tested before the table, which ignores Shift and would answer Undo for Z. With the other
    // letters Shift makes no difference: Ctrl+Shift+S is still Solid.
    if (ctrl && shift && key == 'Z') return ui::kCmdRedo;
    return ctrl ? CommandOf(kViewerAccel, key) : 0;
}

// Takes the key without modifiers and tries step keys, then locks, then motions; the first table
// that knows the key ends the search.
void KeyDown(Session& session, int key) {
    if (const int step = CommandOf(kStepKeys, key)) {
        if (const warp::StepCommandDef* def = warp::FindStepCommand(step)) RunStepCommand(session, *def);
        return;
    }
    // A key that is no lock gives 0, which lands in default and goes on to the motions.
    switch (CommandOf(kLockKeys, key)) {
    case ui::kCmdLockX: ToggleLockX(session); return;
    case ui::kCmdLockY: ToggleLockY(session); return;
    case ui::kCmdLockZ: ToggleLockZ(session); return;
    default: break;
    }
    const MotionKey* motion = MotionOf(key);
    if (!motion) return;
    // The motions go along the camera's axes.
    rm::Vector3 d, u;
    if (session.workspace.stage.app.camera) session.workspace.stage.app.camera->GetOrientation(session.workspace.stage.app.pivot.get(), &d, &u);
    // Up cross forward gives right in these left-handed axes: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    // It must be computed before u is scaled below, or the factor would enter twice.
    const rm::Vector3 right = rm::Cross(u, d) * kCameraAxisScale;
    u = u * kCameraAxisScale;
    // Apart from the zooms, each case sets a velocity that lasts until KeyUp sets it to zero.
    switch (motion->motion) {
    case Motion::CameraLeft: CameraVelocity(session, -kKeySpeed * right); break;
    case Motion::CameraRight: CameraVelocity(session, kKeySpeed * right); break;
    case Motion::CameraUp: CameraVelocity(session, kKeySpeed * u); break;
    case Motion::CameraDown: CameraVelocity(session, -kKeySpeed * u); break;
    // The toolbar button is shown pressed while the key is held, and KeyUp has to release it
    // again.
    case Motion::ZoomIn:
        PressZoomButton(session, ui::kCmdZoomIn, true);
        ZoomCameraIn(session, kKeyZoom);
        break;
    case Motion::ZoomOut:
        PressZoomButton(session, ui::kCmdZoomOut, true);
        ZoomCameraOut(session, kKeyZoom);
        break;
    case Motion::SelectionAway: SelectionVelocity(session, kKeySpeed * d); break;
    case Motion::SelectionNearer: SelectionVelocity(session, -kKeySpeed * d); break;
    }
}

// Step and lock keys act once on the press, so only motion keys have something to undo here.
void KeyUp(Session& session, int key) {
    const MotionKey* motion = MotionOf(key);
    if (!motion) return;
    switch (motion->motion) {
    case Motion::CameraLeft:
    case Motion::CameraRight:
    case Motion::CameraUp:
    // The camera has a single velocity, so releasing an arrow stops it whichever arrow set it.
    case Motion::CameraDown: CameraVelocity(session, {}); break;
    case Motion::ZoomIn:
    case Motion::ZoomOut:
        PressZoomButton(session, motion->motion == Motion::ZoomIn ? ui::kCmdZoomIn : ui::kCmdZoomOut, false);
        CameraVelocity(session, {});
        // Cleared with the velocity, so that the window state doesn't report a zoom still running.
        session.window.zoomMoving = false;
        break;
    case Motion::SelectionAway:
    case Motion::SelectionNearer: SelectionVelocity(session, {}); break;
    }
}

// Only the sign of delta counts. Shift wins when Ctrl is held too, and without a selection the
// modifiers are ignored and the wheel zooms. With a selection and Ctrl, delta -120 gives
// kCmdRotateIn. On false the action is left unwritten.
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
    // Delta is read as a signed 16-bit value, so 65416 counts as -120. The action is uninitialised
    // until this succeeds, hence the early return.
    if (!WheelActionFor(static_cast<std::int16_t>(delta), session.workspace.stage.picked.frame != nullptr, shift, ctrl, &action)) return;
    if (action.zoom) {
        // A notch is 120; a finer wheel zooms by its share of one.
        WheelZoom(session, static_cast<float>(static_cast<std::int16_t>(delta)) / kWheelNotch);
    } else if (const warp::StepCommandDef* def = warp::FindStepCommand(action.command)) {
        // A step command runs once per wheel event, whatever the size of delta; only zooming
        // scales with it, 60 giving half a notch.
        RunStepCommand(session, *def);
    }
}

void ButtonDown(Session& session, MouseButton button, int x, int y, bool alt) {
    // This position is the origin from which the first DragBy measures its step.
    session.window.lastMouseX = x & 0xFFFF;
    session.window.lastMouseY = y & 0xFFFF;
    scene::Stage& stage = session.workspace.stage;
    if (stage.app.viewport) {
        const int px = session.window.lastMouseX, py = session.window.lastMouseY;
        // With Alt the bone pick replaces the plain one. PickedSkin is asked only after a bone was
        // found, and a miss leaves the chosen bone alone.
        if (alt && button == MouseButton::Left) {
            // The skin under the pointer and its bone there, as the bone selector would choose it.
            if (const auto bone = scene::PickBoneAt(stage, *stage.app.viewport, px, py))
                warp::SelectBone(scene::PickedSkin(stage), static_cast<int>(*bone));
        } else {
            scene::PickAt(stage, *stage.app.viewport, px, py);
        }
    }
    // Has to follow the picking, so that the read-outs show the new selection. The drag starts
    // even if nothing was hit, since the camera drags need exactly that case.
    RefreshSelectionUi(session);
    (button == MouseButton::Left ? session.window.leftDragging : session.window.rightDragging) = true;
}

void ButtonUp(Session& session, MouseButton button) {
    (button == MouseButton::Left ? session.window.leftDragging : session.window.rightDragging) = false;
}

void MouseMove(Session& session, int x, int y, bool leftDown, bool rightDown, bool ctrl) {
    // Sign-extends 16-bit coordinates: 65535 becomes -1, a pointer just past the left or top edge
    // during a drag.
    const int sx = static_cast<std::int16_t>(x), sy = static_cast<std::int16_t>(y);
    // The button must be down and its drag begun by ButtonDown, so a press that started elsewhere
    // drags nothing. With both buttons dragging, the left one wins.
    if (leftDown && session.window.leftDragging) {
        DragBy(session, MouseButton::Left, sx, sy, ctrl);
    } else if (rightDown && session.window.rightDragging) {
        DragBy(session, MouseButton::Right, sx, sy, ctrl);
    }
}

bool HoverMove(Session& session, int x, int y, bool alt) {
    scene::Stage& stage = session.workspace.stage;
    // Releasing Alt also comes through here, so a bone hovered earlier doesn't stay shown.
    if (!alt || !stage.app.viewport) return scene::ClearBoneHover(stage);
    return scene::HoverBoneAt(stage, *stage.app.viewport, x, y);
}

std::string KeyName(int key) {
    switch (key) {
    case kKeyPageUp: return "Page Up";
    case kKeyPageDown: return "Page Down";
    case kKeyEnd: return "End";
    case kKeyHome: return "Home";
    case kKeyLeft: return "Left";
    case kKeyUp: return "Up";
    case kKeyRight: return "Right";
    case kKeyDown: return "Down";
    case kKeyInsert: return "Insert";
    case kKeyDelete: return "Delete";
    case kKeyDecimal: return "Numpad .";
    default: break;
    }
    // Appended, not concatenated: GCC 12's optimiser sees a false overlap in "literal" + string.
    std::string name;
    // Tested before the letters. Codes must be upper case: 'a' is 0x61, the same value as Numpad
    // 1, and would be named so. 0x67 gives "Numpad 7", and 0x7B, eleven past F1, gives "F12".
    if (key >= kKeyNumpad0 && key <= kKeyNumpad0 + 9) {
        name = "Numpad ";
        name += std::to_string(key - kKeyNumpad0);
    } else if (key >= kKeyF1 && key < kKeyF1 + 12) {
        name = "F";
        name += std::to_string(key - kKeyF1 + 1);
    } else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        name.assign(1, static_cast<char>(key));
    } else {
        name = "key ";
        name += std::to_string(key);
    }
    return name;
}

// Rows appear in the order they are added here. Table rows follow their tables; the others are
// written out and need changing by hand when the behaviour does.
std::vector<BindingText> InputBindings() {
    std::vector<BindingText> list;
    const auto add = [&list](std::string keys, std::string what) { list.push_back({std::move(keys), std::move(what)}); };
    for (const KeyBinding& k : kCommandKeys)
        add(std::string(k.ctrl ? "Ctrl+" : "") + (k.shift ? "Shift+" : "") + KeyName(k.key), CommandText(k.command));
    for (const KeyCommand& k : kViewerAccel) add("Ctrl+" + KeyName(k.key), CommandText(k.command));
    // This chord is a special case in AcceleratorCommand, not a row of kViewerAccel, so it is
    // added by itself; asking the function keeps the text in step with it.
    add("Ctrl+Shift+Z", CommandText(AcceleratorCommand('Z', true, true)));
    add("Ctrl+" + KeyName(kQuitKey), CommandText(ui::kCmdExit));
    for (const KeyCommand& k : kStepKeys) add(KeyName(k.key), CommandText(k.command) + ", with a selection");
    for (const KeyCommand& k : kLockKeys) add(KeyName(k.key), CommandText(k.command));
    for (const MotionKey& m : kMotionKeys) add(KeyName(m.key), m.what);
    // Clicks and hovering have no table, so these three rows restate what ButtonDown and HoverMove
    // do.
    add("Click in the view", "Select what is under the pointer (on empty space: nothing)");
    add("Alt+click on a skin", "Choose the bone under the pointer");
    add("Alt held over a skin", "Show the bone under the pointer, which Alt and a click would choose");
    for (const DragBinding& b : kDragBindings) add(b.keys, b.what);
    for (const PanelKey& k : kPanelKeys) add(k.keys, k.what);
    // The wheel's rows as WheelActionFor decides them.
    struct Modifiers {
        bool shift, ctrl;
        const char* name;
    };
    // Asked as if something were selected, since otherwise each combination would just zoom.
    // Deltas of 1 and -1 are enough because only the sign matters. Plain wheel zooms either way
    // and gets the short row; Shift and Ctrl name their two step commands.
    for (const Modifiers m : {Modifiers{false, false, "Wheel"}, Modifiers{true, false, "Shift+wheel"},
                              Modifiers{false, true, "Ctrl+wheel"}}) {
        WheelAction up{}, down{};
        (void)WheelActionFor(1, true, m.shift, m.ctrl, &up);
        (void)WheelActionFor(-1, true, m.shift, m.ctrl, &down);
        if (up.zoom)
            add(m.name, "Zoom in (up) and out (down)");
        else
            add(std::string(m.name) + ", with a selection",
                CommandText(up.command) + " (up) and " + CommandText(down.command) + " (down); nothing selected: zoom");
    }
    return list;
}

}  // namespace app
