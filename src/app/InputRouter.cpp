#include "app/InputRouter.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "app/AboutBox.h"
#include "app/ColorChooser.h"
#include "app/FileDialogs.h"
#include "app/InputTables.h"
#include "app/Prompter.h"

namespace app {
namespace {

// The dialogs' path buffer holds 255 characters and the terminating zero.
constexpr qsizetype kMaxPathLength = 255;

std::optional<std::string> AskOpen(QWidget* owner, const std::string& title, const char* filter) {
    const QString path = QFileDialog::getOpenFileName(owner, QString::fromStdString(title), QString(),
                                                      QString::fromLatin1(filter));
    const QByteArray local = path.toLocal8Bit();
    if (path.isEmpty() || local.size() > kMaxPathLength) return std::nullopt;
    return local.toStdString();
}

// Picking and drags work in device pixels, as the view's device does: on a high-density screen a widget
// unit is more than one of them.
QPoint PixelsOf(const QObject* watched, const QMouseEvent& mouse) {
    const auto* widget = static_cast<const QWidget*>(watched);
    return (mouse.position() * widget->devicePixelRatioF()).toPoint();
}

std::optional<std::string> AskSave(QWidget* owner, const std::string& title, const char* filter, const char* suffix,
                                   const std::string& preset) {
    QFileDialog dialog(owner, QString::fromStdString(title), QString(), QString::fromLatin1(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QString::fromLatin1(suffix));
    // A name typed without an extension takes that of the type chosen ("Bmf files (*.bmf)" adds ".bmf");
    // a filter of any file keeps the first type's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, suffix](const QString& chosen) {
        const qsizetype open = chosen.lastIndexOf(QStringLiteral("(*.")), close = chosen.lastIndexOf(u')');
        const QString extension = open >= 0 && close > open + 3 ? chosen.mid(open + 3, close - open - 3) : QString();
        const bool single = !extension.isEmpty() && !extension.contains(u'*') && !extension.contains(u' ');
        dialog.setDefaultSuffix(single ? extension : QString::fromLatin1(suffix));
    });
    if (!preset.empty()) dialog.selectFile(QString::fromLocal8Bit(preset));
    if (CurrentPrompter().Run(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    const QByteArray local = files.front().toLocal8Bit();
    if (local.size() > kMaxPathLength) return std::nullopt;
    return local.toStdString();
}

}  // namespace

int KeyCodeOf(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    switch (qtKey) {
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

std::optional<std::string> AskOpenSkinFile(QWidget* owner, const std::string& title) {
    return AskOpen(owner, title, "Skn files (*.skn);;Bmf files (*.bmf);;All Files (*.*)");
}

std::optional<std::string> AskOpenBitmapFile(QWidget* owner, const std::string& title) {
    return AskOpen(owner, title, "Bmp files (*.bmp);;All Files (*.*)");
}

std::optional<std::string> AskSaveSkinFile(QWidget* owner, const std::string& title, const std::string& preset) {
    return AskSave(owner, title, "Skn files (*.skn);;Bmf files (*.bmf);;All Files (*.*)", "skn", preset);
}

std::optional<std::string> AskOpenWarpFile(QWidget* owner, const std::string& title) {
    return AskOpen(owner, title, "Wrp files (*.wrp);;All Files (*.*)");
}

InputRouter::InputRouter(QWidget& view, QWidget& client, std::function<void()> changed)
    : view_(&view), client_(&client), changed_(std::move(changed)) {
    view.installEventFilter(this);
    client.installEventFilter(this);
    services_.quit = [] { QCoreApplication::exit(0); };
    services_.focusView = [this] {
        if (view_) view_->setFocus(Qt::OtherFocusReason);
    };
    services_.showAbout = [this] { ShowAboutBox(client_); };
    services_.changeLightColor = [this] {
        ChangeSelectedColor([this](rm::Color& colour) { return ChooseD3dColor(client_, colour); });
    };
    services_.askOpenSkinFile = [this](const std::string& title) { return AskOpenSkinFile(client_, title); };
    services_.askOpenBitmapFile = [this](const std::string& title) { return AskOpenBitmapFile(client_, title); };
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
}

void InputRouter::Command(int command, int notification) {
    RunCommand(command, services_, notification);
    if (changed_) changed_();
}

bool InputRouter::Key(const QKeyEvent& event, bool down) {
    const int key = KeyCodeOf(event.key());
    if (!key) return false;
    if (down) {
        // An accelerator's press arrives as its command; its release still reaches the key-up table.
        if (const int command = AcceleratorCommand(key, event.modifiers().testFlag(Qt::ControlModifier))) {
            Command(command);
        } else {
            KeyDown(key);
        }
    } else if (!event.isAutoRepeat()) {
        KeyUp(key);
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
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() != Qt::LeftButton && mouse.button() != Qt::RightButton) return false;
        const QPoint p = PixelsOf(watched, mouse);
        ButtonDown(mouse.button() == Qt::LeftButton ? MouseButton::Left : MouseButton::Right, p.x(), p.y());
        if (changed_) changed_();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() != Qt::LeftButton && mouse.button() != Qt::RightButton) return false;
        ButtonUp(mouse.button() == Qt::LeftButton ? MouseButton::Left : MouseButton::Right);
        return true;
    }
    case QEvent::MouseMove: {
        if (!onView) return false;
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        const QPoint p = PixelsOf(watched, mouse);
        MouseMove(p.x(), p.y(), mouse.buttons().testFlag(Qt::LeftButton), mouse.buttons().testFlag(Qt::RightButton),
                  mouse.modifiers().testFlag(Qt::ControlModifier));
        return true;
    }
    case QEvent::Wheel: {
        const auto& wheel = static_cast<const QWheelEvent&>(*event);
        // Some platforms turn a wheel with Shift held into a horizontal one.
        const QPoint angle = wheel.angleDelta();
        Wheel(angle.y() != 0 ? angle.y() : angle.x(), wheel.modifiers().testFlag(Qt::ShiftModifier),
              wheel.modifiers().testFlag(Qt::ControlModifier));
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

}  // namespace app
