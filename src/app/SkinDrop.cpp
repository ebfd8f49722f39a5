/*
 * Turns drags over a window into lists of files the program can open. An event filter puts drag
 * enter, drag move and drop through the same check, so a drop is judged afresh on its own data,
 * and the opener runs only once it is accepted.
 */
#include "app/SkinDrop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "app/OpenFiles.h"

namespace app {
namespace {

std::vector<std::string> LocalFiles(const QMimeData& data, bool skinsOnly) {
    std::vector<std::string> files;
    if (!data.hasUrls()) return files;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) continue;
        const std::string path = url.toLocalFile().toLocal8Bit().toStdString();
        const FileRole role = RoleOf(path);
        // From a.skn, notes.txt and c.bmp, skinsOnly keeps a.skn alone; otherwise c.bmp stays too
        // and notes.txt is left out silently.
        if (role == FileRole::Skin || (!skinsOnly && role != FileRole::Unknown)) files.push_back(path);
    }
    return files;
}

}  // namespace

std::vector<std::string> DroppedSkins(const QMimeData& data) { return LocalFiles(data, true); }

std::vector<std::string> DroppedFiles(const QMimeData& data) { return LocalFiles(data, false); }

// The window is the QObject parent and deletes this object, so what the callbacks capture must
// stay valid while the window takes drops.
SkinDropTarget::SkinDropTarget(QWidget& window, std::function<bool(const Files&)> takes,
                               std::function<void(const Files&)> open)
    : QObject(&window), takes_(std::move(takes)), open_(std::move(open)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

SkinDropTarget::Files SkinDropTarget::Wanted(const QMimeData* data) const {
    Files files = data ? DroppedFiles(*data) : Files{};
    // An empty result means refusal; without a taker, any openable file will do.
    if (files.empty() || (takes_ && !takes_(files))) return {};
    return files;
}

bool SkinDropTarget::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!Wanted(drag->mimeData()).empty()) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        // Returning true, even on refusal, keeps the event from the window's own handlers.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const Files files = Wanted(drop->mimeData());
        if (files.empty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (open_) open_(files);
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}

}  // namespace app
