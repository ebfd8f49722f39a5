#pragma once
// The warp tests' program state (scene, recording main window, toolbar, bone selector and status bar)
// for the command table and the input tables, with shell services that record what they were asked.
#include <optional>
#include <string>
#include <vector>

#include "../warp/WarpFixture.h"
#include "app/CommandDispatch.h"
#include "doc/Workspace.h"
#include "state/AppState.h"
#include "ui/Menu.h"
#include "ui/Window.h"

namespace app_test {

// The session comes first, so the fixtures below work on its workspace's stage.
struct SessionHolder {
    app::Session session;
};

class DispatchFixture : protected SessionHolder, public warp_test::WarpFixture {
protected:
    DispatchFixture() : WarpFixture(session.workspace.stage) {}

    void SetUp() override {
        WarpFixture::SetUp();
        shell.quit = [this] { asked.push_back("quit"); };
        shell.focusView = [this] { asked.push_back("focus"); };
        shell.showAbout = [this] { asked.push_back("about"); };
        shell.changeLightColor = [this] { asked.push_back("light colour"); };
        shell.askOpenSkinFile = [this](const std::string& title) { return Answer(title); };
        shell.askOpenBitmapFile = [this](const std::string& title) { return Answer(title); };
        shell.askSaveSkinFile = [this](const std::string& title, const std::string& preset) {
            return Answer(title + " [" + preset + "]");
        };
        shell.showMessage = [this](const std::string& caption, const std::string& text) {
            messages.push_back(caption + ": " + text);
        };
        shell.askOpenWarpFile = [this](const std::string& title) { return Answer(title); };
        shell.askSaveWarpFile = [this](const std::string& title, const std::string& preset) {
            return Answer(title + " [" + preset + "]");
        };
    }

    // The program's way: a document of the session's workspace.
    skin::SkinRecord* Open(const std::string& path, const std::string& bitmap) override {
        doc::SkinDocument* opened = session.workspace.OpenSkin(path, bitmap);
        return opened ? &opened->Record() : nullptr;
    }
    doc::SkinDocument* Document() const { return session.workspace.SelectedDocument(); }
    // The selected skin with unsaved work, as if it had been opened changed.
    void MarkUnsaved() {
        ASSERT_NE(Document(), nullptr);
        Document()->GetHistory().ForgetSaved();
        Document()->FollowHistory();
    }
    void TearDown() override {
        session.workspace.CloseAll();
        WarpFixture::TearDown();
    }

    std::optional<std::string> Answer(const std::string& title) {
        asked.push_back(title);
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> a = answers.front();
        answers.erase(answers.begin());
        return a;
    }

    void Run(int command, int notification = app::kSelectionMadeFinal) {
        app::RunCommand(session, command, shell, notification);
    }

    bool Checked(int popup, int command) { return mainWindow.Popup(popup)->IsChecked(command); }

    app::ShellServices shell;
    std::vector<std::string> asked;                  // service calls and dialog titles ("title [preset]" for a save)
    std::vector<std::optional<std::string>> answers;  // the dialogs' answers, in order (none left: cancel)
    std::vector<std::string> messages;                // plain message boxes, "caption: text"
};

}  // namespace app_test
