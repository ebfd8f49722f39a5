#pragma once
// What only the shell can do for a command (its dialogs, the keyboard focus, leaving the loop), as
// functions the shell fills in and tests replace; the command table and the commands beside it run on
// these without a window system.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doc/SkillLibrary.h"
#include "ui/WorkProgress.h"

namespace doc {
class SkinDocument;
}
namespace image {
struct UvTemplateState;
}

namespace app {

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
    // The bitmap save dialog, as the skin one, for screenshots and UV map templates.
    std::function<std::optional<std::string>(const std::string& title, const std::string& preset)> askSaveBitmapFile;
    // The save dialog for a game texture (BMP only), as the skin one.
    std::function<std::optional<std::string>(const std::string& title, const std::string& preset)> askSaveTextureFile;
    // A question with Yes and No (No the default); true for Yes. Without it the answer is No.
    std::function<bool(const std::string& caption, const std::string& text)> confirm;
    // "UV Map Template Settings", modal, over the state given (the skin it previews set); returns once closed.
    std::function<void(image::UvTemplateState& state)> uvTemplateSettings;
    // A plain message box: the caption, the text, one OK button, no icon.
    std::function<void(const std::string& caption, const std::string& text)> showMessage;
    // After "&Load Skin (Mesh) File..." or "Open from Archive..." opened a skin with its bitmap (empty: none),
    // and after Convert for the Game gave a skin its converted texture: the game check runs on it.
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
    // Which of the skills found go into an exported glTF file as animations (none is an answer); nullopt
    // when cancelled.
    std::function<std::optional<std::vector<doc::SkillListing>>(const std::vector<doc::SkillListing>& found)>
        chooseGltfSkills;
    // The folders the user added for skills (the Animation panel's), searched after those beside a skin.
    std::function<std::vector<std::string>()> skillFolders;
    // After a skin was saved under path, with its texture (empty: none).
    std::function<void(const std::string& path, const std::string& texture)> skinSaved;
};

}  // namespace app
