#pragma once
// The toolbar's customising dialog, opened by a double-click on the toolbar: buttons are taken off and
// put back (nothing of that is saved), and Help shows the program's help text.
#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;

namespace app {

class QtToolbar;

inline constexpr const char* kToolbarHelpText = "This help is custom.";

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
