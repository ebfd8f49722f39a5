#pragma once
// The command table: menu items, accelerators, toolbar buttons and the bone selector's final choice, by
// command id, on the selection in the session's workspace. Ids in, scene and warp calls out; what only the shell can do
// (its dialogs, the keyboard focus, leaving the loop) comes through ShellServices, so the table runs
// without a window system. Also the selection refresh and the three axis locks.
#include <string>

#include "app/Session.h"
#include "app/ShellServices.h"

namespace doc {
class SkinDocument;
}
namespace warp {
struct StepCommandDef;
}

namespace app {

// The bone selector's notification that a choice was made final.
inline constexpr int kSelectionMadeFinal = 9;

// Runs one command. notification is the bone selector's code (kCmdBoneSelector acts only on
// kSelectionMadeFinal); other commands ignore it. A missing service makes its command do nothing.
void RunCommand(Session& session, int command, const ShellServices& shell, int notification = kSelectionMadeFinal);

// "&Save Skin (Mesh) File..." for a document: its dialog, its messages, its saved state; true once the
// skin is written.
bool SaveSkinDocument(Session& session, const ShellServices& shell, doc::SkinDocument& document);
// The name the save dialog proposes for a skin read from skinPath: its name without the extension, in
// the folder it came from (an archive's entry: beside the archive).
[[nodiscard]] std::string SaveSkinPreset(const std::string& skinPath);

// One of the warp steps (looked up once by the caller) on the selected frame's visual: on a skin a change of
// its document (the step shows its own read-out and title, so no refresh follows), on any other object the
// step alone.
void RunStepCommand(Session& session, const warp::StepCommandDef& step);

// The refresh the workspace's change notice runs: the Edit menu's undo items follow the selected skin's
// history, the bone selector is emptied, then the read-outs, the selector, the menu's check marks and the
// toolbar's buttons are brought in line with the selected skin (the stage's lightingOn follows its
// lighting). Once a skin's bones are listed, the main window gets the keyboard focus.
void RefreshSelectionUi(Session& session);

// Flips the x, y or z lock with its Edit item's check mark and its button (checked, closed lock).
void ToggleLockX(Session& session);
void ToggleLockY(Session& session);
void ToggleLockZ(Session& session);

}  // namespace app
