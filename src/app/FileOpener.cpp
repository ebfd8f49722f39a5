/*
 * Takes files with a known role and opens them in the session's workspace or puts them on the
 * selected skin. OpenFiles sends each one to the step for its role and refreshes the read-outs
 * once at the end; OpenRecent checks the disk first and then goes the same way. Skins report back
 * through NoteOpened, while characters do their own check, and both end in NoteRecent. Messages
 * and choices go out through the hooks.
 */
#include "app/FileOpener.h"

#include <filesystem>
#include <optional>

#include "app/CommandDispatch.h"
#include "app/GameWarnings.h"
#include "app/RecentFiles.h"
#include "app/SkinOpening.h"
#include "app/ViewCommands.h"
#include "archive/ArchiveMember.h"
#include "character/CharacterCheck.h"
#include "doc/CharacterOpening.h"
#include "rm/SearchPath.h"
#include "state/AppState.h"
#include "ui/CommandIds.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A file, or the archive an entry "ARCHIVE.far:ENTRY" is read from, is still on disk.
bool StillThere(const std::string& path) {
    // The error_code overload makes a missing or unreadable path count as gone instead of
    // throwing. For an archive entry only the archive file is tested, not the entry inside it.
    std::error_code ec;
    const std::optional<archive::MemberPath> member = archive::MemberOf(path);
    return fs::is_regular_file(member ? member->archive : path, ec);
}

}  // namespace

std::string StartDirectoryOf(const std::string& currentDirectory) {
    if (currentDirectory.size() >= state::kStartDirectoryCapacity) return {};
    // An empty directory stays empty, since adding a separator would turn it into the root "/".
    // "/home/a" becomes "/home/a/", and "/" is kept as it is.
    if (currentDirectory.empty() || currentDirectory.back() == '/') return currentDirectory;
    return currentDirectory + '/';
}

FileOpener::FileOpener(Session& session, Hooks hooks) : session_(session), hooks_(std::move(hooks)) {}

// Until this is called both pointers are null, and files can still be opened: the check is
// skipped, but the recent list is still updated.
void FileOpener::ShowOn(GameWarnings* warnings, RecentFilesMenu* recent) {
    warnings_ = warnings;
    recent_ = recent;
}

void FileOpener::OpenFiles(const std::vector<FileOpening>& openings) {
    // A refused file has been shown to the user; the program goes on without it. An opened skin shows its
    // read-outs as one opened by the menu does.
    bool changed = false;
    // Order matters: a warp or bitmap goes on whichever skin is selected when its turn comes, so
    // it has to follow its skin in the list.
    for (const FileOpening& opening : openings) {
        switch (opening.role) {
        case FileRole::Skin:
            // The |= always evaluates its right side; a short-circuiting || here would stop
            // opening files after the first success.
            changed |= OpenSkin(opening.path, opening.texture);
            break;
        case FileRole::Character:
            changed |= OpenCharacter(opening.path);
            break;
        case FileRole::Warp:
            ApplyToSelectedSkin(ui::kCmdLoadWarpFile, opening.path);
            changed = true;
            break;
        case FileRole::Texture:
            ApplyToSelectedSkin(ui::kCmdNewTexture, opening.path);
            changed = true;
            break;
        case FileRole::Unknown: {
            std::string text = "Can't open ";
            text.append(opening.path)
                .append(": not a skin (.skn, .bmf), character file (.cmx, .cmx.bcf), warp file (.wrp) or bitmap (.bmp).");
            hooks_.showMessage(text);
            break;
        }
        }
    }
    if (!changed) return;
    // Runs before the opened hook, so that the hook sees read-outs that are already up to date.
    RefreshSelectionUi(session_);
    if (hooks_.opened) hooks_.opened();
}

void FileOpener::ApplyToSelectedSkin(int command, const std::string& path) {
    // Checked here so that the message can name the file that found no skin.
    if (!session_.workspace.stage.picked.frame || !session_.workspace.SelectedDocument()) {
        std::string text = "No skin is selected to take ";
        text.append(path).append(".\nOpen or click on a skin first.");
        hooks_.showMessage(text);
        return;
    }
    // The command itself, its checks and messages, with the file as its dialog's answer.
    ShellServices services = hooks_.services ? hooks_.services() : ShellServices{};
    // Holds its own copy of the path and ignores the dialog title. Both dialogs get the same
    // answer, as the command decides which one it asks.
    const auto answer = [path](const std::string&) { return std::optional<std::string>(path); };
    services.askOpenWarpFile = answer;
    services.askOpenBitmapFile = answer;
    RunCommand(session_, command, services);
}

void FileOpener::NoteOpened(const std::string& skin, const std::string& bitmap) {
    if (warnings_) warnings_->CheckOpened(skin, bitmap);
    NoteRecent(skin, bitmap);
}

void FileOpener::NoteRecent(const std::string& skin, const std::string& texture) {
    // The stored list changes first, then the menu is rebuilt to match it.
    NoteRecentFile({skin, texture});
    if (recent_) recent_->Rebuild();
}

void FileOpener::OpenRecent(const RecentFile& file) {
    if (!StillThere(file.skin)) {
        ForgetRecentFile(file.skin);
        if (recent_) recent_->Rebuild();
        std::string text = "The file ";
        text.append(file.skin).append(" no longer exists; it has been taken off the Recent Files list.");
        hooks_.showMessage(text);
        return;
    }
    // A texture gone since is replaced by the one that goes with the skin, as for a skin opened without one.
    const bool textureThere = !file.texture.empty() && StillThere(file.texture);
    // The role is worked out again from the name, so skins and character files share the one list.
    // For a character the texture is not used.
    OpenFiles({{RoleOf(file.skin), file.skin, textureThere ? file.texture : std::string()}});
}

bool FileOpener::OpenSkin(const std::string& skinPath, const std::string& bitmapPath) {
    ShellServices services;
    // The recent list and the check get the skin and bitmap that the opening reports, which may
    // differ from the arguments when no bitmap was given.
    services.skinOpened = [this](const std::string& skin, const std::string& bitmap) { NoteOpened(skin, bitmap); };
    if (!OpenSkinFile(session_, services, skinPath, bitmapPath)) return false;
    ShowOpenedSkin(session_);
    return true;
}

bool FileOpener::OpenCharacter(const std::string& path) {
    const std::vector<std::string> search = rm::SearchPath::FolderNames();
    // Stays empty without a chooseSuit hook, which leaves the choice to OpenCharacterFile. The
    // lambda below refers to path by reference, so it must not outlive this call.
    doc::SuitChooser chooseSuit;
    if (hooks_.chooseSuit)
        chooseSuit = [&](const std::vector<character::Suit>& suits) { return hooks_.chooseSuit(path, suits); };
    const doc::OpenedCharacter opened = doc::OpenCharacterFile(session_.workspace, path, {}, std::nullopt, search, chooseSuit);
    // Tested before the missing character, so that a cancelled choice ends silently instead of
    // showing an error.
    if (opened.cancelled) return false;
    if (!opened.character) {
        hooks_.showMessage("Can't open the character file " + opened.error);
        return false;
    }
    if (warnings_) {
        // Searches from the character file's own folder with the same folder list the opening
        // used, so the findings fit what was opened.
        character::FileFinder finder(character::FolderOf(path), search);
        warnings_->Show(character::CheckCharacter(path, finder));
    }
    // Called directly rather than through NoteOpened, whose check is for a skin and its bitmap;
    // the character was checked above.
    NoteRecent(path, "");
    ShowOpenedCharacter(session_);
    return true;
}

}  // namespace app
