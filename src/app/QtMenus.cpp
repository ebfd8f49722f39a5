/*
 * Builds the menus from a layout table and connects the program's command numbers with Qt's
 * actions in both directions. A chosen item runs the one command handler with its number; the
 * program in turn sets marks, enabled states and the undo texts by command or by position. Lookups
 * go through two lists kept in step by position, in which a separator has command 0. An event
 * filter on the bar records whether mouse or keyboard was used last, which decides what happens
 * after a popup closes.
 */
#include "app/QtMenus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>

#include "ui/CommandIds.h"

namespace app {

QtMenu::QtMenu(QMenu* menu, const ui::MenuPopupLayout& layout) : menu_(menu) {
    for (const ui::MenuItemLayout& item : layout.items) {
        QAction* action = item.command == 0 ? menu->addSeparator() : menu->addAction(QString::fromLatin1(item.text));
        if (item.command != 0) {
            action->setData(item.command);
            Check(action, item.checked);
        }
        // Both lists grow on every pass, separators included, so one position indexes the same
        // item in each.
        commands_.push_back(item.command);
        actions_.push_back(action);
    }
}

// Only items that were ever checked become checkable, so the others show no empty check box.
void QtMenu::Check(QAction* action, bool checked) {
    if (checked) action->setCheckable(true);
    if (action->isCheckable()) action->setChecked(checked);
}

void QtMenu::SetChecked(int command, bool checked) {
    // Separators are stored as command 0, so letting 0 through would put check marks on them.
    if (command <= 0 || !menu_) return;
    for (std::size_t i = 0; i < commands_.size(); ++i)
        if (commands_[i] == command) Check(actions_[i], checked);
}

void QtMenu::SetCheckedAt(int position, bool checked) {
    // CommandAt gives -1 outside the popup and 0 for a separator, so this one test also proves the
    // index valid.
    if (CommandAt(position) > 0 && menu_) Check(actions_[static_cast<std::size_t>(position)], checked);
}

bool QtMenu::IsChecked(int command) const {
    if (command <= 0 || !menu_) return false;
    for (std::size_t i = 0; i < commands_.size(); ++i)
        if (commands_[i] == command) return actions_[i]->isChecked();
    return false;
}

bool QtMenu::IsCheckedAt(int position) const {
    return CommandAt(position) > 0 && menu_ && actions_[static_cast<std::size_t>(position)]->isChecked();
}

int QtMenu::ItemCount() const { return static_cast<int>(commands_.size()); }

int QtMenu::CommandAt(int position) const {
    if (position < 0 || position >= ItemCount()) return -1;
    return commands_[static_cast<std::size_t>(position)];
}

QAction* QtMenu::ActionAt(int position) const {
    if (position < 0 || position >= ItemCount() || !menu_) return nullptr;
    return actions_[static_cast<std::size_t>(position)];
}

// Event filter that only notes the kind of input last seen on the bar, writing through a pointer
// to the menu bar object's flag; it passes events on to the base class and does not consume them.
// A mouse press sets the flag and a key clears it.
class QtMenuBar::MouseWatch : public QObject {
public:
    explicit MouseWatch(bool* openedByMouse) : openedByMouse_(openedByMouse) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) *openedByMouse_ = true;
        // Qt sends ShortcutOverride ahead of the key press itself, so the flag is cleared even
        // when the key then ends up as a shortcut.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) *openedByMouse_ = false;
        return QObject::eventFilter(watched, event);
    }

private:
    bool* openedByMouse_;
};

QtMenuBar::QtMenuBar(QMenuBar* bar)
    : bar_(bar), mouseWatch_(std::make_unique<MouseWatch>(&openedByMouse_)), connections_(std::make_unique<QObject>()) {
    bar->installEventFilter(mouseWatch_.get());
    for (const ui::MenuPopupLayout& layout : ui::MenuBarLayout()) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(layout.title));
        popups_.push_back(std::make_unique<QtMenu>(menu, layout));
        QObject::connect(menu, &QMenu::aboutToHide, connections_.get(), [this] {
            // After the popup is gone: the bar's own handling of the key that closed it comes first.
            QTimer::singleShot(0, connections_.get(), [this] { LeaveKeyboardModeAfterMouse(); });
        });
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            const int command = action->data().toInt();
            // Qt has already toggled a checkable action when triggered arrives, and checked is the
            // new state. For a marked item it is false, so setChecked(true) restores the mark
            // before the handler decides. setChecked does not emit triggered, so this does not
            // call itself.
            QObject::connect(action, &QAction::triggered, connections_.get(), [this, action, command](bool checked) {
                if (action->isCheckable()) action->setChecked(!checked);
                if (handler_) handler_(command);
            });
        }
    }
}

QtMenuBar::~QtMenuBar() {
    // The bar belongs to someone else and may be gone already; if it still lives, it must not keep
    // a filter that is about to be destroyed.
    if (bar_) bar_->removeEventFilter(mouseWatch_.get());
}

void QtMenuBar::LeaveKeyboardModeAfterMouse() {
    // Moving from one title to the next hides the first popup while another is open; the flag then
    // stays set, so the check runs again when the last popup closes.
    if (!bar_ || !openedByMouse_ || QApplication::activePopupWidget()) return;
    openedByMouse_ = false;
    // Still showing a title as active with no popup open: the keyboard mode the Escape left behind.
    if (!bar_->activeAction()) return;
    // Stands in for the user's second Escape. sendEvent delivers it before returning, so an event
    // on the stack is enough.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar_, &escape);
}

QtMenu* QtMenuBar::Popup(int position) const {
    if (position < 0 || position >= PopupCount()) return nullptr;
    return popups_[static_cast<std::size_t>(position)].get();
}

void QtMenuBar::SetCommandEnabled(int command, bool enabled) {
    for (const auto& popup : popups_)
        for (int i = 0; i < popup->ItemCount(); ++i)
            if (QAction* action = popup->ActionAt(i); action && command > 0 && popup->CommandAt(i) == command)
                action->setEnabled(enabled);
}

bool QtMenuBar::IsCommandEnabled(int command) const {
    const QAction* action = ActionFor(command);
    return action && action->isEnabled();
}

void QtMenuBar::ShowUndoItems(bool canUndo, const std::string& undoText, bool canRedo, const std::string& redoText) {
    const auto show = [this](int command, const char* verb, bool enabled, const std::string& entry, const char* key) {
        QAction* action = ActionFor(command);
        if (!action) return;
        QString text = QString::fromLatin1(verb);
        if (!entry.empty()) text.append(QLatin1Char(' ')).append(QString::fromStdString(entry));
        // QMenu shows what follows the tab in the shortcut column: "Rotate L_ARM" gives "&Undo
        // Rotate L_ARM", with Ctrl+Z at the right. The key is text here; no shortcut is set on the
        // action.
        action->setText(text.append(QLatin1Char('\t')).append(QLatin1String(key)));
        action->setEnabled(enabled);
    };
    show(ui::kCmdUndo, "&Undo", canUndo, undoText, "Ctrl+Z");
    show(ui::kCmdRedo, "&Redo", canRedo, redoText, "Ctrl+Shift+Z");
}

QAction* QtMenuBar::ActionFor(int command) const {
    if (command <= 0) return nullptr;
    for (const auto& popup : popups_)
        for (int i = 0; i < popup->ItemCount(); ++i)
            if (popup->CommandAt(i) == command) return popup->ActionAt(i);
    return nullptr;
}

}  // namespace app
