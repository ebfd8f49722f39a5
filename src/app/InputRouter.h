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
#include "app/InputTables.h"

class QKeyEvent;

namespace app {

// The key code of the input tables (a virtual-key value) for a Qt key, keypad: pressed on the numeric keypad;
// 0 for keys of no table.
[[nodiscard]] int KeyCodeOf(int qtKey, bool keypad = false);

class InputRouter : public QObject {
public:
    // Filters the events of view and client (the main window's client area, whose clicks outside the view
    // pick in its own coordinates); changed runs after each command, so the frame loop looks again.
    InputRouter(Session& session, QWidget& view, QWidget& client, std::function<void()> changed);

    // The shell's side of the commands: quitting, the focus, the dialogs (replaceable, for tests).
    ShellServices& Services() { return services_; }
    void Command(int command, int notification = kSelectionMadeFinal);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Key(const QKeyEvent& event, bool down);

    Session& session_;
    QPointer<QWidget> view_;
    QPointer<QWidget> client_;
    std::function<void()> changed_;
    ShellServices services_;
};

}  // namespace app
