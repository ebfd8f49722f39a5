#pragma once
// The toolbar on a QToolBar: the buttons of ui::ToolbarLayout() with their images from the strip, tool
// tips from the program's string table, check buttons that stay down, and the pressed state the zoom
// keys show.
#include <QImage>
#include <QToolBar>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/QtToolbarCustomize.h"
#include "ui/Toolbar.h"

class QAction;
class QIcon;
class QObject;
class QToolButton;
class QWidget;

namespace app {

// The tool tip of a button's command (the string table shares the command ids); null for an id without one.
const char* ToolTipText(int command);

// The strip file's pictures, the key colour made transparent; a null image when the file cannot be read
// or is not ui::kToolbarImageCount pictures of ui::kToolbarImageSize × scale pixels side by side.
QImage LoadToolbarStrip(const std::string& path, int scale = 1);

// One picture of the strip, with its twice-as-fine copy from fine (when that is a strip) for screens of
// twice the density; an empty icon for an image outside it or a null strip.
QIcon ToolbarIcon(const QImage& strip, int image, const QImage& fine = QImage());

class QtToolbar : public ui::Toolbar, public CustomizableToolbar {
public:
    using CommandHandler = std::function<void(int command)>;

    // Fills bar (owned by the caller) with the buttons; strip may be null (buttons without pictures), fine
    // is the strip at twice the pixels or null. Every button starts enabled.
    QtToolbar(QToolBar* bar, QImage strip, QImage fine = QImage());
    ~QtToolbar() override;
    QtToolbar(const QtToolbar&) = delete;
    QtToolbar& operator=(const QtToolbar&) = delete;

    // Runs for every button the user clicks, after a check button has toggled itself.
    void SetCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }

    void SetButtonChecked(int command, bool checked) override;
    void SetButtonPressed(int command, bool pressed) override;
    void SetButtonImage(int command, int image) override;
    bool HasButton(int command) const override;
    bool IsButtonChecked(int command) const override;
    // Down while the program holds it or the user holds the mouse on it.
    bool IsButtonPressed(int command) const override;
    int ButtonImage(int command) const override;

    // Customising: a button taken off keeps its state and comes back as it is then. The buttons of
    // ui::ToolbarExtraButtons() are there from the start but not shown; reset shows the starting set again.
    void SetButtonShown(int command, bool shown) override;
    bool IsButtonShown(int command) const override;
    void ResetButtons() override;
    // The buttons' command ids from left to right.
    std::vector<int> ButtonCommands() const override;
    // A double-click on the toolbar opens the dialog, or raises the open one; null while none is open.
    ToolbarCustomizeDialog* OpenCustomizeDialog();
    ToolbarCustomizeDialog* CustomizeDialog() const;
    // Shows the dialog's help text; without a handler, in a message box owned by the dialog.
    using HelpHandler = std::function<void(QWidget* owner, const char* text)>;
    void SetHelpHandler(HelpHandler handler) { help_ = std::move(handler); }
    void ShowCustomizeHelp(QWidget* owner) override;

    void SetCommandEnabled(int command, bool enabled);
    bool IsCommandEnabled(int command) const;
    // Null without a button.
    QAction* ActionFor(int command) const override;
    QToolButton* ButtonFor(int command) const;

    QToolBar* Widget() const { return bar_; }

private:
    struct Button {
        int command;
        int image;
        QAction* action;  // owned by bar_
        bool shownAtStart;
    };
    void ShowExtraGapIfNeeded();
    const Button* Find(int command) const;
    Button* Find(int command);

    QPointer<QToolBar> bar_;
    QImage strip_;
    QImage fine_;
    std::vector<Button> buttons_;
    QAction* extraGap_ = nullptr;  // the separator before the extra buttons, owned by bar_
    std::unique_ptr<QObject> connections_;
    std::unique_ptr<QObject> doubleClickWatch_;
    QPointer<ToolbarCustomizeDialog> customize_;
    CommandHandler handler_;
    HelpHandler help_;
};

}  // namespace app
