#pragma once
// Opening files into the shell's workspace: skins and character files from the command line, a drop or
// Recent Files, warp files and bitmaps put on the selected skin, and the Recent Files list and the game
// check kept in step. The shell owns one; the windows it reports to are given it once they exist.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/OpenFiles.h"
#include "app/Session.h"
#include "app/ShellServices.h"
#include "character/CharacterFile.h"

namespace app {

class GameWarnings;
class RecentFilesMenu;
struct RecentFile;

class FileOpener {
public:
    struct Hooks {
        // A plain message to the user.
        std::function<void(const std::string& text)> showMessage;
        // The services Load Warp File and New Texture run with; their file dialogs are answered by the file.
        std::function<ShellServices()> services;
        // After something was opened or put on a skin, once the read-outs are refreshed.
        std::function<void()> opened;
        // Which suit of the character file at path to open when it holds several; nullopt: none.
        std::function<std::optional<std::string>(const std::string& path, const std::vector<character::Suit>& suits)>
            chooseSuit;
    };

    FileOpener(Session& session, Hooks hooks);

    // Where an opened skin's findings and the Recent Files list are shown; either may be null.
    void ShowOn(GameWarnings* warnings, RecentFilesMenu* recent);

    // Opens skins and characters and puts warp files and bitmaps on the selected skin, in order, then
    // refreshes once.
    void OpenFiles(const std::vector<FileOpening>& openings);
    // A Recent Files entry: one gone from disk is taken off the list, with a message.
    void OpenRecent(const RecentFile& file);
    // After a command opened a skin with its bitmap (empty: none): its game check and the Recent Files list.
    void NoteOpened(const std::string& skin, const std::string& bitmap);
    // A skin opened or saved goes to the top of Recent Files.
    void NoteRecent(const std::string& skin, const std::string& texture);

private:
    // Opens a skin as the menu does (without a texture given, with its own); an opened one is checked for
    // what the game would refuse.
    bool OpenSkin(const std::string& skinPath, const std::string& bitmapPath);
    // Opens one suit of a character file (asked when it holds several) as one character; it is checked as the game check checks it
    // (its missing skins and textures among the findings).
    bool OpenCharacter(const std::string& path);
    // Runs Load Warp File or New Texture on the selected skin with path for its dialog's answer.
    void ApplyToSelectedSkin(int command, const std::string& path);

    Session& session_;
    Hooks hooks_;
    GameWarnings* warnings_ = nullptr;
    RecentFilesMenu* recent_ = nullptr;
};

// The start directory as the search path and the texture steps take it: the current directory with a
// separator at the end; empty when it is longer than the program's buffer takes.
[[nodiscard]] std::string StartDirectoryOf(const std::string& currentDirectory);

}  // namespace app
