/*
 * Lays out the main window's client area by hand and reports the window's changes as signals.
 * MainFrame creates the client area and places the toolbar and the status bar in it, while the
 * client area draws the sunken frame around the view it was given. Resizing, minimizing and
 * closing are passed on as Resized, Minimized and Closing.
 */
#include "app/MainFrame.h"

#include <algorithm>
#include <QCloseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "app/ViewWidget.h"

namespace app {

// For an 800 x 600 client and a 640 x 480 view, d is 155 >> 1 = 77, top 87 and bottom 573, which
// gives a 646 x 486 rectangle. The rounding of d makes it 5 or 6 pixels wider than the view.
ui::Rect ViewFrameRect(ui::Size mainClient, ui::Size viewClient) {
    const int d = (mainClient.width - (viewClient.width + 5)) >> 1;
    const int top = mainClient.height - viewClient.height - 33;
    const int bottom = mainClient.height - 27;
    return {d, top, (mainClient.width - d) - d, bottom - top};
}

void ClientArea::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!view_) return;
    const ui::Rect r = ViewFrameRect({width(), height()}, {view_->width(), view_->height()});
    const int left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
    QPainter painter(this);
    // Lines without their end points: grey along the top and the left, white along the bottom and the right.
    painter.setPen(QColor(128, 128, 128));
    // drawLine paints both its end points, and right and bottom lie one past the rectangle. The
    // top right and bottom left corner pixels stay unpainted.
    painter.drawLine(left, top, right - 2, top);
    painter.drawLine(left, top, left, bottom - 2);
    painter.setPen(Qt::white);
    painter.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
    painter.drawLine(right - 1, top + 1, right - 1, bottom - 2);
}

void ClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit Resized(event->size().width(), event->size().height());
}

MainFrame::MainFrame() : client_(new ClientArea(this)) {
    setWindowTitle(kMainTitle);
    setCentralWidget(client_);
    setMinimumSize(kMinMainWidth, kMinMainHeight);
    resize(kMainWidth, kMainHeight);
}

ui::Size MainFrame::ClientSize() const { return {client_->width(), client_->height()}; }

ui::Menu* MainFrame::Popup(int position) {
    return position >= 0 && position < ui::kPopupCount ? popups_[static_cast<std::size_t>(position)] : nullptr;
}

void MainFrame::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

std::string MainFrame::Title() const { return windowTitle().toStdString(); }

void MainFrame::TakeKeyboardFocus() {
    QWidget* target = client_->View() ? static_cast<QWidget*>(client_->View()) : client_;
    target->setFocus(Qt::OtherFocusReason);
}

void MainFrame::SetShellControls(QWidget* toolbar, QWidget* statusBar) {
    toolbar_ = toolbar;
    statusBar_ = statusBar;
    // Reparenting hands the widget's ownership to the client area. Qt also hides a widget that
    // changes its parent, so it has to be shown afterwards.
    if (toolbar_) toolbar_->setParent(client_);
    if (statusBar_) statusBar_->setParent(client_);
    LayoutShellControls();
}

void MainFrame::LayoutShellControls() {
    const int w = client_->width(), h = client_->height();
    if (toolbar_) toolbar_->setGeometry(0, 0, w, toolbar_->sizeHint().height());
    if (statusBar_) {
        // The bar grows to its own minimum once its panes are laid out; taken from the start, so that it
        // still ends at the bottom edge then.
        const int height = std::max({statusBar_->sizeHint().height(), statusBar_->minimumSizeHint().height(),
                                     statusBar_->minimumHeight()});
        statusBar_->setGeometry(0, h - height, w, height);
    }
}

void MainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Sent on every change of the window state, so maximizing reports false too.
    if (event->type() == QEvent::WindowStateChange) emit Minimized(isMinimized());
}

void MainFrame::closeEvent(QCloseEvent* event) {
    // The guard is asked first, so Closing goes out only for a close that will happen. Without a
    // guard the window closes.
    if (closeGuard_ && !closeGuard_()) {
        event->ignore();
        return;
    }
    emit Closing();
    event->accept();
}

}  // namespace app
