/*
 * Keeps a short list of skin and texture paths in QSettings and shows it as a submenu. No copy
 * stays in memory between calls: a change loads the list, edits it and stores it whole, and the
 * menu loads it again as it opens. Choosing an entry passes its pair of paths to the callback
 * given to the constructor.
 */
#include "app/RecentFiles.h"

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QString>

namespace app {
namespace {

constexpr const char* kGroup = "RecentFiles";

void Store(const std::vector<RecentFile>& files) {
    QSettings settings;
    // A shorter list would otherwise leave keys of the old one behind: going from five entries to
    // four, those of the fifth.
    settings.remove(kGroup);
    settings.beginWriteArray(kGroup, int(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        settings.setArrayIndex(int(i));
        settings.setValue("skin", QString::fromLocal8Bit(files[i].skin));
        settings.setValue("texture", QString::fromLocal8Bit(files[i].texture));
    }
    settings.endArray();
}

// The entry's text: its number as the mnemonic (1 to 9, then 0), then the file's name.
QString EntryText(std::size_t index, const RecentFile& file) {
    // A single & would be taken as a mnemonic mark, so "a&b" is written "a&&b".
    const QString name = QString::fromLocal8Bit(std::filesystem::path(file.skin).filename().string()).replace(u'&', "&&");
    // Index 0 gives 1 and index 9 gives 10 % 10 = 0. The name goes in last, so a "%1" inside it is
    // not replaced.
    return QStringLiteral("&%1 %2").arg((index + 1) % 10).arg(name);
}

}  // namespace

std::vector<RecentFile> LoadRecentFiles() {
    QSettings settings;
    std::vector<RecentFile> files;
    const int count = settings.beginReadArray(kGroup);
    // Entries skipped for an empty skin do not count towards the limit.
    for (int i = 0; i < count && files.size() < kMaxRecentFiles; ++i) {
        settings.setArrayIndex(i);
        RecentFile file{settings.value("skin").toString().toLocal8Bit().toStdString(),
                        settings.value("texture").toString().toLocal8Bit().toStdString()};
        if (!file.skin.empty()) files.push_back(std::move(file));
    }
    settings.endArray();
    return files;
}

void NoteRecentFile(const RecentFile& file) {
    if (file.skin.empty()) return;
    std::error_code ec;
    // The list outlives the start directory: paths are kept whole.
    RecentFile whole{std::filesystem::absolute(file.skin, ec).string(),
                     file.texture.empty() ? std::string() : std::filesystem::absolute(file.texture, ec).string()};
    // Given ec, absolute returns an empty path on failure instead of throwing; the skin is then
    // kept as it was passed.
    if (whole.skin.empty()) whole.skin = file.skin;
    std::vector<RecentFile> files = LoadRecentFiles();
    std::erase_if(files, [&](const RecentFile& f) { return f.skin == whole.skin; });
    files.insert(files.begin(), whole);
    // Ten stored entries and a new one make 11, so the oldest goes.
    if (files.size() > kMaxRecentFiles) files.resize(kMaxRecentFiles);
    Store(files);
}

void ForgetRecentFile(const std::string& skin) {
    std::vector<RecentFile> files = LoadRecentFiles();
    // The comparison is on the exact text, so skin must be written as the stored entry has it. The
    // settings are rewritten only when an entry was removed.
    if (std::erase_if(files, [&](const RecentFile& f) { return f.skin == skin; }) > 0) Store(files);
}

RecentFilesMenu::RecentFilesMenu(QMenu& popup, QAction* before, std::function<void(const RecentFile&)> choose)
    : QObject(&popup), menu_(new QMenu(QString::fromLatin1(kRecentFilesTitle), &popup)), choose_(std::move(choose)) {
    menu_->setObjectName(QStringLiteral("recentFiles"));
    popup.insertMenu(before, menu_);
    connect(menu_, &QMenu::aboutToShow, this, &RecentFilesMenu::Rebuild);
    Rebuild();
}

void RecentFilesMenu::Rebuild() {
    if (!menu_) return;
    // Not clear(): the entry being chosen may be the one that runs this.
    for (QAction* old : menu_->actions()) {
        menu_->removeAction(old);
        old->deleteLater();
    }
    const std::vector<RecentFile> files = LoadRecentFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        QAction* action = menu_->addAction(EntryText(i, files[i]));
        action->setToolTip(QString::fromLocal8Bit(files[i].skin));
        action->setStatusTip(action->toolTip());
        // The list ends with this call, so the lambda keeps its own copy of the entry.
        const RecentFile file = files[i];
        connect(action, &QAction::triggered, this, [this, file] {
            if (choose_) choose_(file);
        });
    }
    // An empty list still shows the submenu, greyed.
    menu_->menuAction()->setEnabled(!files.empty());
}

}  // namespace app
