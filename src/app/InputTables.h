#pragma once
// The view's input without a window system: key codes (the virtual-key values), wheel deltas and mouse
// positions in, camera, selection and command calls out. The key tables, the accelerators and the wheel
// are data, so tests and the Qt glue read the same bindings.
#include <span>
#include <string>
#include <vector>

#include "app/Session.h"

namespace app {

inline constexpr int kKeyPageUp = 0x21;
inline constexpr int kKeyPageDown = 0x22;
inline constexpr int kKeyEnd = 0x23;
inline constexpr int kKeyHome = 0x24;
inline constexpr int kKeyLeft = 0x25;
inline constexpr int kKeyUp = 0x26;
inline constexpr int kKeyRight = 0x27;
inline constexpr int kKeyDown = 0x28;
inline constexpr int kKeyInsert = 0x2D;
inline constexpr int kKeyDelete = 0x2E;
inline constexpr int kKeyNumpad0 = 0x60;  // to 0x69 for Numpad 9
inline constexpr int kKeyDecimal = 0x6E;  // the numpad's period
inline constexpr int kKeyF1 = 0x70;
// Ctrl with it is Exit's shortcut, not Q's axis lock.
inline constexpr int kQuitKey = 'Q';
// Letters are their upper-case character codes ('A' = 0x41), the digits above the letters theirs ('1' = 0x31).

struct KeyCommand {
    int key;
    int command;
};

// The keys that run a step command on a selected frame: End scales up, Home down, Insert rotates out,
// Delete in, Page Up moves out, Page Down in (the Edit menu names each item's key from this pairing).
[[nodiscard]] std::span<const KeyCommand> StepKeys();
// Q, W and E: the axis locks.
[[nodiscard]] std::span<const KeyCommand> LockKeys();
// "ViewerAccel": Ctrl + letter to command.
[[nodiscard]] std::span<const KeyCommand> ViewerAccel();
// The accelerator's command for a key pressed with Ctrl held, else 0. Ctrl+Shift+Z redoes as Ctrl+Y does.
[[nodiscard]] int AcceleratorCommand(int key, bool ctrl, bool shift = false);

// Key-down and key-up of the key tables (camera motion from the arrows, zoom from T and R with their
// toolbar buttons, the selection's motion from X and Z, the locks from Q, W, E, the step keys).
void KeyDown(Session& session, int key);
void KeyUp(Session& session, int key);

// Keys that run a menu command with exactly these modifiers (F1 for Keyboard Shortcuts, ...).
struct KeyBinding {
    int key;
    bool ctrl;
    bool shift;
    int command;
};
[[nodiscard]] std::span<const KeyBinding> CommandKeys();
// The command of a key with its modifiers from CommandKeys, else 0.
[[nodiscard]] int CommandKeyCommand(int key, bool ctrl, bool shift);

// What each held key moves while it is down (the arrows, T and R, X and Z).
enum class Motion { CameraLeft, CameraRight, CameraUp, CameraDown, ZoomIn, ZoomOut, SelectionAway, SelectionNearer };
struct MotionKey {
    int key;
    Motion motion;
    const char* what;  // for the list of bindings
};
[[nodiscard]] std::span<const MotionKey> MotionKeys();

struct WheelAction {
    bool zoom;        // else a step command
    bool in;          // zoom direction
    int command;      // the step command when not zooming
};
// What one wheel notch does; delta 0 gives nothing (false).
[[nodiscard]] bool WheelActionFor(int delta, bool selectedFrame, bool shift, bool ctrl, WheelAction* action);
void Wheel(Session& session, int delta, bool shift, bool ctrl);

enum class MouseButton { Left, Right };

// What a drag does, by button, with or without a selection, and whether it needs Ctrl (without a
// selection only Ctrl moves the camera).
enum class Drag { TurnSelection, OrbitCamera, MoveSelection, PanCamera };
struct DragBinding {
    MouseButton button;
    bool selection;
    bool ctrl;
    Drag drag;
    const char* keys;  // for the list of bindings
    const char* what;
};
[[nodiscard]] std::span<const DragBinding> DragBindings();

// The keys the docks take while shown or while one of their fields has the keys (AnimationPanel, WarpPanel),
// for the list of bindings; none takes a key the view binds.
struct PanelKey {
    const char* keys;
    const char* what;
};
[[nodiscard]] std::span<const PanelKey> PanelKeys();

// Every key, wheel and mouse binding of the view, from the tables above, as "keys" and "what it does",
// for the program's list of them.
struct BindingText {
    std::string keys;
    std::string what;
};
[[nodiscard]] std::vector<BindingText> InputBindings();
// A key code's name as the menus write it ("Page Up", "F1", "Numpad 1", "A").
[[nodiscard]] std::string KeyName(int key);

// A press at (x, y) in the receiving window's client coordinates: picks there, refreshes the selection's
// read-outs and starts the button's drag. A release ends it.
// With alt, a left press also chooses the bone under the pointer on the skin it picks.
void ButtonDown(Session& session, MouseButton button, int x, int y, bool alt = false);
void ButtonUp(Session& session, MouseButton button);
// A move over the view: the left drag turns the selected object (with Ctrl and nothing selected, orbits
// the camera); the right drag moves it in the screen plane (with Ctrl and nothing selected, pans).
void MouseMove(Session& session, int x, int y, bool leftDown, bool rightDown, bool ctrl);
// A move with no button held: with Alt, the bone under the pointer is hovered (shown as Alt and a click
// would choose it); without, no bone is. True when what the view shows changed.
bool HoverMove(Session& session, int x, int y, bool alt);

}  // namespace app
