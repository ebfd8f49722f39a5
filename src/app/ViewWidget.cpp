#include "app/ViewWidget.h"

#include <algorithm>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include "rm/Device.h"

namespace app {

ViewWidget::ViewWidget(QWidget* parent) : QWidget(parent) {
    // Every pixel comes from the device: no background fill before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button reach the input router, for the bone under the pointer while Alt is held (a
    // bare move wakes no frame).
    setMouseTracking(true);
}

void ViewWidget::Place(const ui::Rect& placement) {
    placement_ = placement;
    setGeometry(placement.x, placement.y, std::max(placement.width, 0), std::max(placement.height, 0));
}

ui::Rect ViewWidget::Placement() const { return placement_; }

ui::Size ViewWidget::ClientSize() const {
    const qreal ratio = devicePixelRatioF();
    return {qRound(width() * ratio), qRound(height() * ratio)};
}

void ViewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const rm::Device* device = app_ ? app_->device.get() : nullptr;
    if (!device) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    // A device not yet rebuilt for a new size shows at its old size; the rest waits for the rebuild.
    QImage frame(reinterpret_cast<const uchar*>(device->Pixels()), device->GetWidth(), device->GetHeight(),
                 device->GetWidth() * 4, QImage::Format_RGB32);
    // One device pixel to one screen pixel, however many units the widget has.
    frame.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(QPointF(0, 0), frame);
    const QRegion outside = QRegion(rect()) - QRegion(QRect(QPoint(0, 0), frame.deviceIndependentSize().toSize()));
    for (const QRect& r : outside) painter.fillRect(r, Qt::black);
}

}  // namespace app
