#pragma once
// The Qt side of the input tables and the command table: key, wheel and mouse events of the view and of
// the main window's client area become their calls, and the menu's, the toolbar's and the bone
// selector's commands go to RunCommand with the shell's services.
#include <functional>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "app/CommandDispatch.h"

class QKeyEvent;

namespace app {

// The key code of the input tables (a virtual-key value) for a Qt key; 0 for keys of no table.
[[nodiscard]] int KeyCodeOf(int qtKey);

// The open-file dialogs: the title, the type's filter then "All Files (*.*)", an existing file; nullopt
// when cancelled or when the path is longer than the program takes.
[[nodiscard]] std::optional<std::string> AskOpenSkinFile(QWidget* owner, const std::string& title);
[[nodiscard]] std::optional<std::string> AskOpenBitmapFile(QWidget* owner, const std::string& title);
// The save-file dialog, run through the prompter: the title, the type's filter then "All Files (*.*)", the
// name field preset (unless empty), the default extension added to a name typed without one, and no
// question when an existing file is chosen; nullopt when cancelled or when the path is too long.
[[nodiscard]] std::optional<std::string> AskSaveSkinFile(QWidget* owner, const std::string& title,
                                                         const std::string& preset);
[[nodiscard]] std::optional<std::string> AskOpenWarpFile(QWidget* owner, const std::string& title);

class InputRouter : public QObject {
public:
    // Filters the events of view and client (the main window's client area, whose clicks outside the view
    // pick in its own coordinates); changed runs after each command, so the frame loop looks again.
    InputRouter(QWidget& view, QWidget& client, std::function<void()> changed);

    // The shell's side of the commands: quitting, the focus, the dialogs (replaceable, for tests).
    ShellServices& Services() { return services_; }
    void Command(int command, int notification = kSelectionMadeFinal);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Key(const QKeyEvent& event, bool down);

    QPointer<QWidget> view_;
    QPointer<QWidget> client_;
    std::function<void()> changed_;
    ShellServices services_;
};

}  // namespace app
