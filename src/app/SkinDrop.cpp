#include "app/SkinDrop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace app {

std::vector<std::string> DroppedSkins(const QMimeData& data) {
    std::vector<std::string> skins;
    if (!data.hasUrls()) return skins;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (path.endsWith(QStringLiteral(".skn"), Qt::CaseInsensitive)) skins.push_back(path.toLocal8Bit().toStdString());
    }
    return skins;
}

SkinDropTarget::SkinDropTarget(QWidget& window, std::function<void(const std::string&)> open)
    : QObject(&window), open_(std::move(open)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool SkinDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData() && !DroppedSkins(*drag->mimeData()).empty()) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> skins = drop->mimeData() ? DroppedSkins(*drop->mimeData()) : std::vector<std::string>{};
        if (skins.empty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        for (const std::string& skin : skins)
            if (open_) open_(skin);
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}

}  // namespace app
