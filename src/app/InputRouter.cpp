/*
 * Filters the Qt events of the view and the client area and turns them into calls on the session,
 * with keys changed to the program's own codes and mouse positions to device pixels. A true result
 * from the filter ends the event there; false lets Qt carry on with it. Key decides whether a
 * press is a command or goes to the key-down handling, and Command runs commands with the services
 * that the constructor fills in. The changed_ callback follows a command, a mouse press or a
 * change of hover.
 */
#include "app/InputRouter.h"
#include "ui/CommandIds.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "app/AboutBox.h"
#include "app/ColorChooser.h"
#include "app/AnimationPanel.h"
#include "app/ArchiveMeshDialog.h"
#include "app/FileDialogs.h"
#include "app/GltfSkillsDialog.h"
#include "app/InputTables.h"
#include "app/KeyboardShortcuts.h"
#include "app/ProgressDialog.h"
#include "app/Prompter.h"
#include "app/UvTemplateDialog.h"

namespace app {
namespace {

// Picking and drags work in device pixels, as the view's device does: on a high-density screen a widget
// unit is more than one of them.
QPoint PixelsOf(const QObject* watched, const QMouseEvent& mouse) {
    // The cast relies on eventFilter having turned away everything but the two widgets. Rounding
    // comes after scaling: at a ratio of 1.5, (100.5, 40) becomes (150.75, 60) and then (151, 60).
    const auto* widget = static_cast<const QWidget*>(watched);
    return (mouse.position() * widget->devicePixelRatioF()).toPoint();
}

}  // namespace

// Letters, digits and function keys are runs in both codes, so an offset maps them: C is 'A' + 2,
// and 5 is '5' on the main row but kKeyNumpad0 + 5 on the keypad. Zero means there is no code for
// the key, and Key then leaves the event to Qt.
int KeyCodeOf(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return (keypad ? kKeyNumpad0 : '0') + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return kKeyF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    // The period has a code just on the keypad; the main one gives 0.
    case Qt::Key_Period: return keypad ? kKeyDecimal : 0;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Insert: return kKeyInsert;
    case Qt::Key_Delete: return kKeyDelete;
    default: return 0;
    }
}

InputRouter::InputRouter(Session& session, QWidget& view, QWidget& client, std::function<void()> changed)
    : session_(session), view_(&view), client_(&client), changed_(std::move(changed)) {
    // Both widgets are watched, so keys work whichever of them has the focus. The services below
    // mostly capture this and must not be called once the router is gone.
    view.installEventFilter(this);
    client.installEventFilter(this);
    services_.quit = [] { QCoreApplication::exit(0); };
    services_.focusView = [this] {
        if (view_) view_->setFocus(Qt::OtherFocusReason);
    };
    services_.showAbout = [this] { ShowAboutBox(client_); };
    services_.showKeyboardShortcuts = [this] { ShowKeyboardShortcuts(client_); };
    services_.changeLightColor = [this] {
        ChangeSelectedColor(session_.workspace.stage.picked,
                            [this](rm::Color& colour) { return ChooseLightColor(client_, colour); });
    };
    services_.askOpenSkinFile = [this](const std::string& title) { return AskOpenSkinFile(client_, title); };
    services_.askOpenBitmapFile = [this](const std::string& title) { return AskOpenBitmapFile(client_, title); };
    services_.askOpenArchiveFile = [this](const std::string& title) { return AskOpenFile(client_, title, kArchiveFiles); };
    services_.askOpenGltfFile = [this](const std::string& title) { return AskOpenFile(client_, title, kGltfFiles); };
    services_.askSaveGltfFile = [this](const std::string& title, const std::string& preset) {
        return AskSaveFile(client_, title, preset, kGltfFiles);
    };
    services_.chooseGltfSkills = [this](const std::vector<doc::SkillListing>& found) {
        return ChooseGltfSkills(client_, found);
    };
    services_.skillFolders = [] { return SkillFolders(); };
    services_.askOpenCharacterFile = [this](const std::string& title) { return AskOpenFile(client_, title, kCharacterFiles); };
    services_.chooseArchiveMesh = [this](const std::string& archive, const std::vector<std::string>& meshes) {
        return ChooseArchiveMesh(client_, archive, meshes);
    };
    services_.askSaveSkinFile = [this](const std::string& title, const std::string& preset) {
        return AskSaveSkinFile(client_, title, preset);
    };
    services_.showMessage = [this](const std::string& caption, const std::string& text) {
        CurrentPrompter().Message(client_, caption, text);
    };
    services_.askOpenWarpFile = [this](const std::string& title) { return AskOpenWarpFile(client_, title); };
    services_.askSaveWarpFile = [this](const std::string& title, const std::string& preset) {
        return AskSaveWarpFile(client_, title, preset);
    };
    services_.startProgress = [this](const std::string& label) { return StartDialogProgress(client_, label); };
    services_.askSaveBitmapFile = [this](const std::string& title, const std::string& preset) {
        return AskSaveBitmapFile(client_, title, preset);
    };
    services_.askSaveTextureFile = [this](const std::string& title, const std::string& preset) {
        return AskSaveFile(client_, title, preset, kBitmapFiles);
    };
    services_.confirm = [this](const std::string& caption, const std::string& text) {
        return AskYesNo(client_, caption, text);
    };
    services_.uvTemplateSettings = [this](image::UvTemplateState& state) { RunUvTemplateSettings(client_, state); };
}

// The callback comes after the command so that it finds the result in place, and it runs whether
// or not the command altered anything.
void InputRouter::Command(int command, int notification) {
    RunCommand(session_, command, services_, notification);
    if (changed_) changed_();
}

// The result says whether the key was used. A press is tried as a command key, then as an
// accelerator, then as Ctrl+Q, and what is left goes to KeyDown; the first match wins.
bool InputRouter::Key(const QKeyEvent& event, bool down) {
    // Alt let go: no bone is hovered any more.
    if (event.key() == Qt::Key_Alt && !down) {
        if (HoverMove(session_, 0, 0, false) && changed_) changed_();
        // Not consumed, so Qt still sees Alt being released.
        return false;
    }
    const int key = KeyCodeOf(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    if (!key) return false;
    if (down) {
        // An accelerator's press arrives as its command; its release still reaches the key-up table.
        const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
        const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
        if (const int keyed = CommandKeyCommand(key, ctrl, shift)) {
            // A held key runs its command once, yet its repeats still count as used and do not
            // reach KeyDown. Accelerators and plain keys do repeat.
            if (!event.isAutoRepeat()) Command(keyed);
        } else if (const int command = AcceleratorCommand(key, ctrl, shift)) {
            Command(command);
        } else if (ctrl && key == kQuitKey) {
            // Not Q's axis lock: Ctrl+Q is Exit's shortcut.
            Command(ui::kCmdExit);
        } else {
            KeyDown(session_, key);
        }
    } else if (!event.isAutoRepeat()) {
        // Qt sends release and press pairs while a key repeats, so just the release that is no
        // repeat counts as letting go.
        KeyUp(session_, key);
    }
    return true;
}

bool InputRouter::eventFilter(QObject* watched, QEvent* event) {
    const bool onView = watched == view_;
    if (!onView && watched != client_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return Key(static_cast<const QKeyEvent&>(*event), event->type() == QEvent::KeyPress);
    // Qt sends a double click in place of the second press, so it is handled as a press; otherwise
    // the second of two quick clicks would be lost.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Only the view picks: a click that reaches the client area from the status bar, the toolbar's
        // free end or the frame around the view leaves the selection alone.
        if (!onView) return false;
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() != Qt::LeftButton && mouse.button() != Qt::RightButton) return false;
        const QPoint p = PixelsOf(watched, mouse);
        ButtonDown(session_, mouse.button() == Qt::LeftButton ? MouseButton::Left : MouseButton::Right, p.x(), p.y(),
                   mouse.modifiers().testFlag(Qt::AltModifier));
        if (changed_) changed_();
        return true;
    }
    // Unlike a press, a release is taken from either widget, so a drag can end outside the view.
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() != Qt::LeftButton && mouse.button() != Qt::RightButton) return false;
        ButtonUp(session_, mouse.button() == Qt::LeftButton ? MouseButton::Left : MouseButton::Right);
        return true;
    }
    case QEvent::MouseMove: {
        if (!onView) return false;
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        const QPoint p = PixelsOf(watched, mouse);
        // buttons() is the set of buttons held down; button() would be of no use, as it names none
        // for a move.
        MouseMove(session_, p.x(), p.y(), mouse.buttons().testFlag(Qt::LeftButton), mouse.buttons().testFlag(Qt::RightButton),
                  mouse.modifiers().testFlag(Qt::ControlModifier));
        // Hovering is tried just with no button held. HoverMove stands before the test of
        // changed_, so the hover is updated even if there is no callback.
        if (mouse.buttons() == Qt::NoButton &&
            HoverMove(session_, p.x(), p.y(), mouse.modifiers().testFlag(Qt::AltModifier)) && changed_)
            changed_();
        return true;
    }
    case QEvent::Wheel: {
        const auto& wheel = static_cast<const QWheelEvent&>(*event);
        // Some platforms turn a wheel with Shift held into a horizontal one.
        const QPoint angle = wheel.angleDelta();
        // The vertical turn is preferred: (0, 120) and (120, 0) both give 120.
        Wheel(session_, angle.y() != 0 ? angle.y() : angle.x(), wheel.modifiers().testFlag(Qt::ShiftModifier),
              wheel.modifiers().testFlag(Qt::ControlModifier));
        return true;
    }
    // With the pointer gone from the view nothing can be hovered. The event still goes to the base
    // class, as it is not the router's alone.
    case QEvent::Leave:
        if (onView && HoverMove(session_, 0, 0, false) && changed_) changed_();
        return QObject::eventFilter(watched, event);
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace app
