#pragma once
// The command table: menu items, accelerators, toolbar buttons and the bone selector's final choice, by
// command id, on the selection in the session's workspace. Ids in, scene and warp calls out; what only the shell can do
// (its dialogs, the keyboard focus, leaving the loop) comes through ShellServices, so the table runs
// without a window system. Also the selection refresh and the three axis locks.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"
#include "ui/WorkProgress.h"

namespace doc {
class SkinDocument;
}

namespace app {

// The bone selector's notification that a choice was made final.
inline constexpr int kSelectionMadeFinal = 9;

struct ShellServices {
    std::function<void()> quit;
    std::function<void()> showAbout;
    // Help's list of every key and mouse binding.
    std::function<void()> showKeyboardShortcuts;
    // The toolbar's customising dialog.
    std::function<void()> customizeToolbar;
    // Gives the keyboard focus to the view window.
    std::function<void()> focusView;
    // "C&hange Light Color..." on the selected light marker.
    std::function<void()> changeLightColor;
    // Open-file dialogs with their titles; nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& title)> askOpenSkinFile;
    std::function<std::optional<std::string>(const std::string& title)> askOpenBitmapFile;
    std::function<std::optional<std::string>(const std::string& title)> askOpenArchiveFile;
    std::function<std::optional<std::string>(const std::string& title)> askOpenCharacterFile;
    // Opens a character file as the command line does.
    std::function<void(const std::string& path)> openCharacter;
    // The meshes of the archive at the path, in its order, to choose one from; nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& archive, const std::vector<std::string>& meshes)>
        chooseArchiveMesh;
    // The save-file dialog for skins with its title and the name field preset (empty: none); choosing an
    // existing file replaces it without a question; nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& title, const std::string& preset)> askSaveSkinFile;
    // The bitmap save dialog, as the skin one, for screenshots and UV templates.
    std::function<std::optional<std::string>(const std::string& title, const std::string& preset)> askSaveBitmapFile;
    // "UV Map Template Settings", modal, on the skin in image::UvDialog().previewSkin; returns once closed.
    std::function<void()> uvTemplateSettings;
    // A plain message box: the caption, the text, one OK button, no icon.
    std::function<void(const std::string& caption, const std::string& text)> showMessage;
    // After "&Load Skin (Mesh) File..." or "Open from Archive..." opened a skin with its bitmap (empty: none).
    std::function<void(const std::string& skin, const std::string& bitmap)> skinOpened;
    std::function<std::optional<std::string>(const std::string& title)> askOpenWarpFile;
    // Save-file dialog with its title and preset name; nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& title, const std::string& preset)> askSaveWarpFile;
    // The progress of long work named by label, with a way to cancel it; missing: the work runs unwatched.
    std::function<std::unique_ptr<ui::WorkProgress>(const std::string& label)> startProgress;
    // Before modified skins would be lost: true to go on. Without it they are let go.
    std::function<bool(const std::vector<doc::SkinDocument*>& skins)> settleUnsaved;
    // glTF files to import (an existing one) and to export to (the name preset; ".glb" added to a name
    // without an extension); nullopt when cancelled.
    std::function<std::optional<std::string>(const std::string& title)> askOpenGltfFile;
    std::function<std::optional<std::string>(const std::string& title, const std::string& preset)> askSaveGltfFile;
    // After a skin was saved under path, with its texture (empty: none).
    std::function<void(const std::string& path, const std::string& texture)> skinSaved;
};

// Runs one command. notification is the bone selector's code (kCmdBoneSelector acts only on
// kSelectionMadeFinal); other commands ignore it. A missing service makes its command do nothing.
void RunCommand(Session& session, int command, const ShellServices& shell, int notification = kSelectionMadeFinal);

// "&Save Skin (Mesh) File..." for a document: its dialog, its messages, its saved state; true once the
// skin is written.
bool SaveSkinDocument(Session& session, const ShellServices& shell, doc::SkinDocument& document);
// The name the save dialog proposes for a skin read from skinPath: its name without the extension, in
// the folder it came from (an archive's entry: beside the archive).
[[nodiscard]] std::string SaveSkinPreset(const std::string& skinPath);

// One of the warp steps on the selected frame's visual: on a skin a change of its document (the step
// shows its own read-out and title, so no refresh follows), on any other object the step alone.
void RunStepCommand(Session& session, int command);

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
