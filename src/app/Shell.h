#pragma once
// The program's start-up, its windows and their life, and the shutdown: one Shell per run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QTimer>

#include "app/FileOpener.h"
#include "app/QtClipboard.h"
#include "app/Session.h"
#include "state/AppState.h"
#include "ui/Display.h"

namespace app {

class FrameLoop;
class GameWarnings;
class InputRouter;
class MainFrame;
class QtBoneSelector;
class RecentFilesMenu;
class QtMenuBar;
class QtStatusBar;
class QtToolbar;
class TextureWatch;
class ViewWidget;

// The display as Qt reports it; one-pixel window borders.
class QtDisplay : public ui::Display {
public:
    int ColorDepth() const override;
    ui::Size BorderSize() const override { return {1, 1}; }
};

struct ShellOptions {
    std::string skinPath;     // opened at start when not empty
    std::string texturePath;  // its texture; empty: the bitmap named like the skin beside it, when there
    // Opened after the skin above, as CommandLineOpenings orders them.
    std::vector<std::string> files;
    int resizeDelayMs = 30;   // how long a burst of resizes may last before the device is rebuilt once
};

class AnimationPanel;
class WarpPanel;
class CharacterMenus;

class Shell : public QObject {
    Q_OBJECT
public:
    Shell();
    ~Shell() override;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Start-up up to the main loop; false once the reason was shown (the program then exits with 1).
    [[nodiscard]] bool Start(const ShellOptions& options);
    // The main loop until it is left, then the shutdown; the exit code.
    int Run();
    // Releases the scene and the device, then the windows (also done by the destructor).
    void Shutdown();

    state::AppState& App() { return session_.workspace.stage.app; }
    // The workspace and the window's own state of this run.
    Session& GetSession() { return session_; }
    MainFrame* Main() { return main_.get(); }
    ViewWidget* View() { return view_; }
    QtMenuBar* Menus() { return menus_.get(); }
    QtToolbar* Toolbar() { return toolbar_.get(); }
    QtBoneSelector* Bones() { return bones_.get(); }
    QtStatusBar* Status() { return status_.get(); }
    // What the game would refuse in the skin opened last; null before the windows are made.
    GameWarnings* Warnings() { return warnings_.get(); }
    // Where the windows' input and commands go; its services are what tests replace.
    InputRouter* Input() { return input_.get(); }
    FrameLoop* Loop() { return loop_.get(); }
    TextureWatch* Textures() { return textures_.get(); }
    // The Animation panel (a dock under the view, hidden until View > Animation Panel shows it).
    AnimationPanel* Animation() { return animation_; }
    // The Warp panel (a dock beside the view, hidden until View > Warp Panel shows it).
    WarpPanel* Warp() { return warp_; }
    // The File popup's "Recent Files" submenu; null before the windows are made.
    RecentFilesMenu* Recent() { return recent_; }
    // View > Skin Tone and Save Character for the selected skin's character.
    CharacterMenus* Characters() { return characterMenus_.get(); }
    // Opens skins and puts warp files and bitmaps on the selected skin, in order, then refreshes.
    void OpenFiles(const std::vector<FileOpening>& openings) { opener_.OpenFiles(openings); }
    // How many settled resizes went to the device (each rebuilds it unless the size is the viewport's).
    [[nodiscard]] int Rebuilds() const { return rebuilds_; }

private:
    [[nodiscard]] bool CreateMainWindows();
    void CreateShellControls();
    void CreateAnimationPanel();
    void ConnectInput();
    void WatchTextures();
    void OnClientResized(int width, int height);
    void RebuildForSize();
    void OnMinimized(bool minimized);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Asks about every modified skin of the scene; true when the program may end.
    bool SettleAllUnsaved();

    Session session_;
    QtDisplay display_;
    QtClipboard clipboard_;
    std::unique_ptr<MainFrame> main_;
    ViewWidget* view_ = nullptr;  // owned by the main window's client area
    // The window layer's controls over the main window's widgets; they go before the widgets do.
    std::unique_ptr<QtMenuBar> menus_;
    std::unique_ptr<QtToolbar> toolbar_;
    std::unique_ptr<QtBoneSelector> bones_;
    std::unique_ptr<QtStatusBar> status_;
    std::unique_ptr<GameWarnings> warnings_;
    std::unique_ptr<CharacterMenus> characterMenus_;
    std::unique_ptr<InputRouter> input_;
    std::unique_ptr<FrameLoop> loop_;
    // Reads the open skins' bitmaps again when they change on disk.
    std::unique_ptr<TextureWatch> textures_;
    RecentFilesMenu* recent_ = nullptr;  // owned by the File popup
    AnimationPanel* animation_ = nullptr;  // owned by the main window
    WarpPanel* warp_ = nullptr;            // owned by the main window
    // Opening files; it reports to the warnings and Recent Files while they exist.
    FileOpener opener_;
    QTimer resizeTimer_;
    int rebuilds_ = 0;
    bool shutDown_ = false;
};

}  // namespace app
