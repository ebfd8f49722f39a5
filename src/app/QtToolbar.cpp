/*
 * Fills a QToolBar with command buttons and keeps their look in step with the program. Every
 * button is a QAction on the bar, recorded in buttons_ under its command id, and the methods that
 * take an id look it up through Find, which returns null once the bar is gone. Clicks travel the
 * other way: an action's triggered signal passes the id to the stored handler. Taking a button off
 * merely hides its action, so the customising dialog can put it back in its old place.
 */
#include "app/QtToolbar.h"

#include <QAction>
#include <QEvent>
#include <QMessageBox>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <utility>

#include "ui/CommandIds.h"

namespace app {
namespace {

struct ToolTip {
    int command;
    const char* text;
};

// The string table: the tips of the toolbar's buttons, under their command ids.
constexpr ToolTip kToolTips[] = {
    {ui::kCmdLoadSkin, "Open Skin (Mesh)"},
    {ui::kCmdSaveSkin, "Save Skin (Mesh)"},
    {ui::kCmdNewTexture, "New Texture (*.bmp)"},
    {ui::kCmdPoints, "Points"},
    {ui::kCmdWireframe, "Wireframe"},
    {ui::kCmdSolid, "Solid"},
    {ui::kCmdShowTexture, "Toggle Texture On/Off"},
    {ui::kCmdAdultBones, "View as Adult/Child (toggle)"},
    {ui::kCmdLighting, "Toggle Lighting On/Off"},
    {ui::kCmdFlat, "Flat Shading"},
    {ui::kCmdGouraud, "Smooth (Gouraud) Shading"},
    {ui::kCmdZoomIn, "Zoom In"},
    {ui::kCmdZoomOut, "Zoom Out"},
    {ui::kCmdLinkBonePairs, "Bone Pair Link Toggle"},
    {ui::kCmdPoseMode, "Pose Mode Toggle"},
    {ui::kCmdLockX, "Lock X Axis"},
    {ui::kCmdLockY, "Lock Y Axis"},
    {ui::kCmdLockZ, "Lock Z Axis"},
    {ui::kCmdUndo, "Undo"},
    {ui::kCmdRedo, "Redo"},
};

// A toggle whose picture alone may not say which way it stands: its tip says so on a second line.
struct StateTip {
    int command;
    const char* on;
    const char* off;
};
constexpr StateTip kStateTips[] = {
    {ui::kCmdAdultBones, "Now: adult bones (click for child bones)", "Now: child bones (click for adult bones)"},
};

// Builds the tip from the string table and, for a command in kStateTips, adds the line for its
// state. With kCmdAdultBones and checked true that gives "View as Adult/Child (toggle)", a line
// break, then "Now: adult bones (click for child bones)". A command without a tip starts from an
// empty text.
QString ButtonTip(int command, bool checked) {
    const char* tip = ToolTipText(command);
    QString text = QString::fromLatin1(tip ? tip : "");
    for (const StateTip& state : kStateTips)
        if (state.command == command) text += QLatin1Char('\n') + QString::fromLatin1(checked ? state.on : state.off);
    return text;
}

// Installed on the bar itself, so it sees the events delivered to the bar and not the clicks its
// buttons take.
class DoubleClickWatch : public QObject {
public:
    explicit DoubleClickWatch(QtToolbar* toolbar) : toolbar_(toolbar) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            toolbar_->OpenCustomizeDialog();
            // True ends the event's handling here; other events go on to the bar.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QtToolbar* toolbar_;
};

}  // namespace

// The result points to a string literal, so it stays valid for the whole run.
const char* ToolTipText(int command) {
    for (const ToolTip& tip : kToolTips)
        if (tip.command == command) return tip.text;
    return nullptr;
}

QImage LoadToolbarStrip(const std::string& path, int scale) {
    QImage file(QString::fromStdString(path));
    const int side = ui::kToolbarImageSize * scale;
    // An unreadable file gives a null image of width 0, which fails the size test. The scale test
    // must stay: with scale 0 the expected size would be 0 by 0 and a null image would pass.
    if (scale < 1 || file.width() != side * ui::kToolbarImageCount || file.height() != side) return {};
    QImage strip = file.convertToFormat(QImage::Format_ARGB32);
    // Format_ARGB32 holds an opaque pixel with alpha 0xFF on top, so the key needs those bits to
    // compare equal.
    const QRgb key = 0xFF000000u | ui::kToolbarKeyColor;
    for (int y = 0; y < strip.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
        // Zero clears the alpha along with the colour, which makes the pixel fully transparent.
        for (int x = 0; x < strip.width(); ++x)
            if (row[x] == key) row[x] = 0;
    }
    return strip;
}

// Cuts one square out of the strip: image 3 starts at x = 3 * size, and in the fine strip at 6 *
// size. A fine strip of another size, a null one included, is passed over and the icon keeps its
// plain picture alone.
QIcon ToolbarIcon(const QImage& strip, int image, const QImage& fine) {
    if (strip.isNull() || image < 0 || image >= ui::kToolbarImageCount) return {};
    const int size = ui::kToolbarImageSize;
    QIcon icon(QPixmap::fromImage(strip.copy(image * size, 0, size, size)));
    if (fine.width() == 2 * size * ui::kToolbarImageCount && fine.height() == 2 * size) {
        QPixmap sharp = QPixmap::fromImage(fine.copy(image * 2 * size, 0, 2 * size, 2 * size));
        // The ratio makes the doubled pixmap count as size by size logical pixels, so it serves
        // dense screens instead of passing for a larger icon.
        sharp.setDevicePixelRatio(2);
        icon.addPixmap(sharp);
    }
    return icon;
}

// Adds the layout's buttons and separators in order, then one more separator and the extra
// buttons, which start hidden. Creating the extras now fixes their place at the right end, so
// showing one later is just a visibility change.
QtToolbar::QtToolbar(QToolBar* bar, QImage strip, QImage fine)
    : bar_(bar),
      strip_(std::move(strip)),
      fine_(std::move(fine)),
      connections_(std::make_unique<QObject>()),
      doubleClickWatch_(std::make_unique<DoubleClickWatch>(this)) {
    bar->installEventFilter(doubleClickWatch_.get());
    bar->setIconSize(QSize(ui::kToolbarImageSize, ui::kToolbarImageSize));
    const auto add = [this, bar](const ui::ToolbarButtonLayout& entry, bool shownAtStart) {
        const char* tip = ToolTipText(entry.command);
        QAction* action = bar->addAction(ToolbarIcon(strip_, entry.image, fine_), QString::fromLatin1(tip ? tip : ""));
        // Set after the action's text, because without a tip of its own an action shows a tip
        // derived from that text.
        action->setToolTip(ButtonTip(entry.command, entry.checked));
        action->setData(entry.command);
        action->setCheckable(entry.kind == ui::ToolbarButtonKind::Check);
        action->setChecked(entry.checked);
        action->setVisible(shownAtStart);
        const int command = entry.command;
        // triggered fires for user clicks but not for setChecked, so state set by the program
        // doesn't come back as a command. connections_ is the receiver: when it is destroyed with
        // this object the connections go too, and a bar that lives longer can't call into a dead
        // toolbar. handler_ is read at click time and so may be set after construction.
        QObject::connect(action, &QAction::triggered, connections_.get(), [this, command] {
            if (handler_) handler_(command);
        });
        // The zoom buttons step again and again while held.
        if (entry.command == ui::kCmdZoomIn || entry.command == ui::kCmdZoomOut)
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                // Repeating starts after 300 ms and then runs every 60 ms, so holding a button for
                // one second gives roughly a dozen steps.
                button->setAutoRepeat(true);
                button->setAutoRepeatDelay(300);
                button->setAutoRepeatInterval(60);
            }
        buttons_.push_back({entry.command, entry.image, action, shownAtStart});
    };
    for (const ui::ToolbarButtonLayout& entry : ui::ToolbarLayout()) {
        if (entry.kind == ui::ToolbarButtonKind::Separator)
            bar->addSeparator();
        else
            add(entry, true);
    }
    // Has to exist before ShowExtraGapIfNeeded runs, which uses it without a check.
    extraGap_ = bar->addSeparator();
    for (const ui::ToolbarButtonLayout& entry : ui::ToolbarExtraButtons()) add(entry, false);
    ShowExtraGapIfNeeded();
}

// Shows the last separator just while at least one extra button is visible, so that no stray line
// ends the bar. It must follow each change of visibility, and bar_ must be alive, since the bar
// owns the actions read here. isVisible is the action's own flag and holds even before the window
// is shown.
void QtToolbar::ShowExtraGapIfNeeded() {
    bool any = false;
    for (const Button& b : buttons_) any = any || (!b.shownAtStart && b.action->isVisible());
    extraGap_->setVisible(any);
}

QtToolbar::~QtToolbar() {
    // The dialog refers to this toolbar but is a child of the window, so it has to go first. If it
    // was already closed and deleted, the QPointer is null and delete does nothing.
    delete customize_.data();
    if (bar_) bar_->removeEventFilter(doubleClickWatch_.get());
}

void QtToolbar::SetButtonShown(int command, bool shown) {
    if (Button* b = Find(command)) {
        b->action->setVisible(shown);
        ShowExtraGapIfNeeded();
    }
}

bool QtToolbar::IsButtonShown(int command) const {
    const Button* b = Find(command);
    return b && b->action->isVisible();
}

// Restores visibility alone; checked and enabled states and pictures stay as they are.
void QtToolbar::ResetButtons() {
    if (!bar_) return;
    for (Button& b : buttons_) b.action->setVisible(b.shownAtStart);
    ShowExtraGapIfNeeded();
}

// Hidden buttons are included. With the bar gone the list is empty, which keeps callers from
// asking for actions that died with it.
std::vector<int> QtToolbar::ButtonCommands() const {
    std::vector<int> commands;
    if (bar_)
        for (const Button& b : buttons_) commands.push_back(b.command);
    return commands;
}

ToolbarCustomizeDialog* QtToolbar::OpenCustomizeDialog() {
    if (!bar_) return nullptr;
    // WA_DeleteOnClose deletes the dialog when it closes and the QPointer then turns null, so the
    // next call makes a new one. open() returns at once, without waiting for the dialog to close.
    if (!customize_) {
        customize_ = new ToolbarCustomizeDialog(*this, bar_->window());
        customize_->setAttribute(Qt::WA_DeleteOnClose);
        customize_->open();
    }
    customize_->raise();
    return customize_;
}

ToolbarCustomizeDialog* QtToolbar::CustomizeDialog() const { return customize_; }

void QtToolbar::ShowCustomizeHelp(QWidget* owner) {
    if (help_)
        help_(owner, kToolbarHelpText);
    else
        QMessageBox::information(owner, QString(), QString::fromLatin1(kToolbarHelpText));
}

// The one place that guards against a destroyed bar: its actions die with it, so the pointers in
// buttons_ must not be used then. Methods that get a button from here may use its action and bar_
// without another check.
QtToolbar::Button* QtToolbar::Find(int command) {
    if (!bar_) return nullptr;
    for (Button& b : buttons_)
        if (b.command == command) return &b;
    return nullptr;
}

const QtToolbar::Button* QtToolbar::Find(int command) const { return const_cast<QtToolbar*>(this)->Find(command); }

// Ignores plain buttons and unknown ids. The tip is rebuilt as well, because its second line may
// name the state.
void QtToolbar::SetButtonChecked(int command, bool checked) {
    if (Button* b = Find(command); b && b->action->isCheckable()) {
        b->action->setChecked(checked);
        b->action->setToolTip(ButtonTip(command, checked));
    }
}

// Alters just the drawn state; the command isn't run.
void QtToolbar::SetButtonPressed(int command, bool pressed) {
    if (QToolButton* button = ButtonFor(command)) button->setDown(pressed);
}

void QtToolbar::SetButtonImage(int command, int image) {
    if (Button* b = Find(command)) {
        // The number is stored even when it lies outside the strip, in which case the icon becomes
        // empty and ButtonImage still returns it.
        b->image = image;
        b->action->setIcon(ToolbarIcon(strip_, image, fine_));
    }
}

bool QtToolbar::HasButton(int command) const { return Find(command) != nullptr; }

bool QtToolbar::IsButtonChecked(int command) const {
    const Button* b = Find(command);
    return b && b->action->isChecked();
}

bool QtToolbar::IsButtonPressed(int command) const {
    const QToolButton* button = ButtonFor(command);
    return button && button->isDown();
}

int QtToolbar::ButtonImage(int command) const {
    const Button* b = Find(command);
    return b ? b->image : -1;
}

void QtToolbar::SetCommandEnabled(int command, bool enabled) {
    if (Button* b = Find(command)) b->action->setEnabled(enabled);
}

bool QtToolbar::IsCommandEnabled(int command) const {
    const Button* b = Find(command);
    return b && b->action->isEnabled();
}

QAction* QtToolbar::ActionFor(int command) const {
    const Button* b = Find(command);
    return b ? b->action : nullptr;
}

// The widget is looked up afresh because the toolbar makes and owns it; the cast gives null if the
// action is represented by something other than a tool button.
QToolButton* QtToolbar::ButtonFor(int command) const {
    const Button* b = Find(command);
    return b ? qobject_cast<QToolButton*>(bar_->widgetForAction(b->action)) : nullptr;
}

}  // namespace app
