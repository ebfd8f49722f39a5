#pragma once
// The view's input without a window system: key codes (the virtual-key values), wheel deltas and mouse
// positions in, camera, selection and command calls out. The key tables, the accelerators and the wheel
// are data, so tests and the Qt glue read the same bindings.
#include <span>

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
// Letters are their upper-case character codes ('A' = 0x41).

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

struct WheelAction {
    bool zoom;        // else a step command
    bool in;          // zoom direction
    int command;      // the step command when not zooming
};
// What one wheel notch does; delta 0 gives nothing (false).
[[nodiscard]] bool WheelActionFor(int delta, bool selectedFrame, bool shift, bool ctrl, WheelAction* action);
void Wheel(Session& session, int delta, bool shift, bool ctrl);

enum class MouseButton { Left, Right };

// A press at (x, y) in the receiving window's client coordinates: picks there, refreshes the selection's
// read-outs and starts the button's drag. A release ends it.
void ButtonDown(Session& session, MouseButton button, int x, int y);
void ButtonUp(Session& session, MouseButton button);
// A move over the view: the left drag turns the selected object (with Ctrl and nothing selected, orbits
// the camera); the right drag moves it in the screen plane (with Ctrl and nothing selected, pans).
void MouseMove(Session& session, int x, int y, bool leftDown, bool rightDown, bool ctrl);

}  // namespace app
