/*
 * Puts images on the system clipboard through Qt; without a clipboard object, Open returns false
 * and the other clipboard calls do nothing.
 */
#include "app/QtClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>

namespace app {

bool QtClipboard::Open() { return QGuiApplication::clipboard() != nullptr; }

void QtClipboard::Empty() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
}

// The pixels are rows of width values without padding. An empty image or a pixel count other than
// width * height is dropped silently, which keeps the copy below inside the buffer.
void QtClipboard::PutImage(ui::ClipboardImage image) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
        return;
    QImage picture(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const std::uint32_t* from = image.pixels.data() + std::size_t(y) * std::size_t(image.width);
        // Qt's RGB32 wants the unused byte set.
        for (int x = 0; x < image.width; ++x) row[x] = 0xFF000000u | from[x];
    }
    clipboard->setImage(picture);
}

void QtClipboard::Beep() { QApplication::beep(); }

}  // namespace app
