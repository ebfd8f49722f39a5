#pragma once
// The main window's menu bar "ViewerMenu" on a QMenuBar, built from ui::MenuBarLayout(), with each popup
// as a ui::Menu whose check marks reach the popup's real actions.
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Menu.h"

class QAction;
class QObject;

namespace app {

// One popup. Positions count separators, as the layout does.
class QtMenu : public ui::Menu {
public:
    QtMenu(QMenu* menu, const ui::MenuPopupLayout& layout);

    void SetChecked(int command, bool checked) override;
    void SetCheckedAt(int position, bool checked) override;
    bool IsChecked(int command) const override;
    bool IsCheckedAt(int position) const override;
    int ItemCount() const override;
    int CommandAt(int position) const override;

    QMenu* Widget() const { return menu_; }
    // Null outside the popup.
    QAction* ActionAt(int position) const;

private:
    void Check(QAction* action, bool checked);

    QPointer<QMenu> menu_;
    std::vector<int> commands_;       // by position, 0 for a separator
    std::vector<QAction*> actions_;   // by position, separators included; owned by menu_
};

class QtMenuBar {
public:
    using CommandHandler = std::function<void(int command)>;

    // Fills bar (owned by the caller, usually QMainWindow::menuBar()) with the program's popups, every
    // item enabled.
    explicit QtMenuBar(QMenuBar* bar);
    ~QtMenuBar();
    QtMenuBar(const QtMenuBar&) = delete;
    QtMenuBar& operator=(const QtMenuBar&) = delete;

    // Runs for every item the user chooses, after its check mark is put back as it was: the program
    // sets the marks itself.
    void SetCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }

    // Null outside 0 to ui::kPopupCount - 1.
    QtMenu* Popup(int position) const;
    int PopupCount() const { return static_cast<int>(popups_.size()); }

    // Every item of the command, in every popup.
    void SetCommandEnabled(int command, bool enabled);
    bool IsCommandEnabled(int command) const;
    // The Undo and Redo items: enabled when they can run, with their entry's name ("&Undo Rotate L_ARM").
    void ShowUndoItems(bool canUndo, const std::string& undoText, bool canRedo, const std::string& redoText);
    // The first item of the command, or null.
    QAction* ActionFor(int command) const;

    QMenuBar* Widget() const { return bar_; }

private:
    class MouseWatch;
    // A popup opened with the mouse and closed with Escape leaves the bar in its keyboard mode, where
    // it takes every key until a second Escape: the bar leaves that mode itself then.
    void LeaveKeyboardModeAfterMouse();

    QPointer<QMenuBar> bar_;
    bool openedByMouse_ = false;
    std::unique_ptr<MouseWatch> mouseWatch_;
    std::vector<std::unique_ptr<QtMenu>> popups_;
    std::unique_ptr<QObject> connections_;  // ends the actions' connections with this object
    CommandHandler handler_;
};

}  // namespace app
