#pragma once
// The toolbar's customising dialog, opened by View > Customize Toolbar... or a double-click on the
// toolbar: buttons are taken off and put back (nothing of that is saved), and Help says how.
#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;

namespace app {

class QtToolbar;

inline constexpr const char* kToolbarHelpText =
    "The right-hand list holds the buttons on the toolbar, in their order; the left-hand list holds the "
    "buttons you can add.\n\n"
    "Choose a button and press Add to put it on the toolbar or Remove to take it off (a double-click "
    "does the same). Reset puts back the buttons the program starts with.\n\n"
    "The toolbar stays as you leave it until the program is closed.";

class ToolbarCustomizeDialog : public QDialog {
public:
    ToolbarCustomizeDialog(QtToolbar& toolbar, QWidget* parent);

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

    QtToolbar& toolbar_;
    QListWidget* available_;
    QListWidget* current_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* reset_;
    QPushButton* help_;
};

}  // namespace app
