#pragma once
// The toolbar's customising dialog, opened by View > Customize Toolbar... or a double-click on the
// toolbar: buttons are taken off and put back (nothing of that is saved), and Help says how.
#include <QDialog>
#include <vector>

class QAction;
class QListWidget;
class QPushButton;

namespace app {

// What the dialog edits: a toolbar's buttons, each shown or taken off, and where its help goes.
class CustomizableToolbar {
public:
    // The buttons' command ids from left to right, shown or not.
    virtual std::vector<int> ButtonCommands() const = 0;
    // The button's action (its icon and tool tip); never null for an id of ButtonCommands().
    virtual QAction* ActionFor(int command) const = 0;
    virtual bool IsButtonShown(int command) const = 0;
    virtual void SetButtonShown(int command, bool shown) = 0;
    // Shows the buttons the program starts with.
    virtual void ResetButtons() = 0;
    virtual void ShowCustomizeHelp(QWidget* owner) = 0;

protected:
    ~CustomizableToolbar() = default;
};

inline constexpr const char* kToolbarHelpText =
    "The right-hand list holds the buttons on the toolbar, in their order; the left-hand list holds the "
    "buttons you can add.\n\n"
    "Choose a button and press Add to put it on the toolbar or Remove to take it off (a double-click "
    "does the same). Reset puts back the buttons the program starts with.\n\n"
    "The toolbar stays as you leave it until the program is closed.";

class ToolbarCustomizeDialog : public QDialog {
public:
    ToolbarCustomizeDialog(CustomizableToolbar& toolbar, QWidget* parent);

    // The buttons taken off, and those on the toolbar, in the toolbar's order; each item's data is
    // its command id.
    QListWidget* Available() const { return available_; }
    QListWidget* Current() const { return current_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* ResetButton() const { return reset_; }
    QPushButton* HelpButton() const { return help_; }

private:
    void Fill();
    void Move(QListWidget* from, bool shown);

    CustomizableToolbar& toolbar_;
    QListWidget* available_;
    QListWidget* current_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* reset_;
    QPushButton* help_;
};

}  // namespace app
