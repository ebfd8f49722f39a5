/*
 * Keeps a list of recently used skins in QSettings and shows it as a submenu. The settings are the
 * single copy: NoteRecentFile and ForgetRecentFile load the list, change it and store it again,
 * and the menu loads it anew in Rebuild. Entries are told apart by their skin path, while the
 * texture is just carried along. Paths are local 8-bit strings in the program and QString in the
 * settings, converted on the way in and out.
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
    // Without this, going from ten entries to nine would leave the tenth one's keys behind in the
    // settings.
    settings.remove(kGroup);
    settings.beginWriteArray(kGroup, int(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        settings.setArrayIndex(int(i));
        settings.setValue("skin", QString::fromLocal8Bit(files[i].skin));
        settings.setValue("texture", QString::fromLocal8Bit(files[i].texture));
    }
    settings.endArray();
}

// The entry's text: its number as the mnemonic (1 to 9, then 0), then its name.
QString EntryText(std::size_t index, const std::string& name) {
    // Index 0 gives "&1" and index 9 gives (9 + 1) % 10, so "&0". Ampersands in the name are
    // doubled to show as themselves instead of marking a mnemonic. The name goes in last, so a
    // "%1" inside it isn't taken for a placeholder.
    return QStringLiteral("&%1 %2").arg((index + 1) % 10).arg(QString::fromLocal8Bit(name).replace(u'&', "&&"));
}

// Leaves out the root and the empty part that a trailing slash yields: "/a/b/" gives "a" and "b".
std::vector<std::string> FolderParts(const std::filesystem::path& folder) {
    std::vector<std::string> parts;
    for (const auto& part : folder)
        if (!part.empty() && part != "/") parts.push_back(part.string());
    return parts;
}

// The last `count` parts of a folder ("/a/b/c", 2: "b/c"), all of them when it has fewer.
std::string FolderTail(const std::filesystem::path& folder, std::size_t count) {
    const std::vector<std::string> parts = FolderParts(folder);
    std::string tail;
    // The min keeps the unsigned subtraction from wrapping: with 3 parts, count 2 starts at index
    // 1 and count 5 at index 0.
    for (std::size_t i = parts.size() - std::min(count, parts.size()); i < parts.size(); ++i) {
        if (!tail.empty()) tail += '/';
        tail += parts[i];
    }
    return tail;
}

}  // namespace

std::vector<RecentFile> LoadRecentFiles() {
    QSettings settings;
    std::vector<RecentFile> files;
    const int count = settings.beginReadArray(kGroup);
    // The limit applies to the entries kept, so a skipped one without a skin doesn't use up a
    // place. A missing array reads as count 0 and gives an empty list.
    for (int i = 0; i < count && files.size() < kMaxRecentFiles; ++i) {
        settings.setArrayIndex(i);
        RecentFile file{settings.value("skin").toString().toLocal8Bit().toStdString(),
                        settings.value("texture").toString().toLocal8Bit().toStdString()};
        if (!file.skin.empty()) files.push_back(std::move(file));
    }
    settings.endArray();
    return files;
}

// Noting B when the list is A, B, C stores B, A, C, with B's new texture. An empty skin changes
// nothing.
void NoteRecentFile(const RecentFile& file) {
    if (file.skin.empty()) return;
    std::error_code ec;
    // The list outlives the start directory: paths are kept whole.
    RecentFile whole{std::filesystem::absolute(file.skin, ec).string(),
                     file.texture.empty() ? std::string() : std::filesystem::absolute(file.texture, ec).string()};
    // With an error code, absolute() doesn't throw for a failed lookup but returns an empty path;
    // the skin then stays as given, because an entry without one would be dropped on loading.
    if (whole.skin.empty()) whole.skin = file.skin;
    std::vector<RecentFile> files = LoadRecentFiles();
    std::erase_if(files, [&](const RecentFile& f) { return f.skin == whole.skin; });
    files.insert(files.begin(), whole);
    if (files.size() > kMaxRecentFiles) files.resize(kMaxRecentFiles);
    Store(files);
}

// skin has to equal the stored text, which is normally the absolute path. Nothing is written when
// no entry matches.
void ForgetRecentFile(const std::string& skin) {
    std::vector<RecentFile> files = LoadRecentFiles();
    if (std::erase_if(files, [&](const RecentFile& f) { return f.skin == skin; }) > 0) Store(files);
}

std::vector<std::string> RecentEntryNames(const std::vector<RecentFile>& files) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const RecentFile& f : files) names.push_back(fs::path(f.skin).filename().string());
    std::vector<std::string> shown = names;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Includes i itself, so fewer than two means the name is unique and stays bare.
        std::vector<std::size_t> same;
        for (std::size_t j = 0; j < files.size(); ++j)
            if (names[j] == names[i]) same.push_back(j);
        if (same.size() < 2) continue;
        // The fewest trailing folder parts that tell this entry from every other of its name.
        const fs::path folder = fs::path(files[i].skin).parent_path();
        const std::size_t depth = FolderParts(folder).size();
        // For /m/x/a/body.skn and /m/y/a/body.skn, count 1 gives "a" for both, and count 2 gives
        // "x/a" against "y/a", so the first is shown as "body.skn  (x/a)". Reaching depth ends the
        // loop even if no tail is distinct, and the whole folder is then shown, root included.
        for (std::size_t count = 1;; ++count) {
            const std::string tail = FolderTail(folder, count);
            const bool distinct = std::none_of(same.begin(), same.end(), [&](std::size_t j) {
                return j != i && FolderTail(fs::path(files[j].skin).parent_path(), count) == tail;
            });
            if (distinct || count >= depth) {
                shown[i] = names[i] + "  (" + (count >= depth ? folder.string() : tail) + ")";
                break;
            }
        }
    }
    return shown;
}

// Both this object and the submenu are children of popup and are deleted with it.
RecentFilesMenu::RecentFilesMenu(QMenu& popup, QAction* before, std::function<void(const RecentFile&)> choose)
    : QObject(&popup), menu_(new QMenu(QString::fromLatin1(kRecentFilesTitle), &popup)), choose_(std::move(choose)) {
    menu_->setObjectName(QStringLiteral("recentFiles"));
    popup.insertMenu(before, menu_);
    connect(menu_, &QMenu::aboutToShow, this, &RecentFilesMenu::Rebuild);
    // Sets the greyed state before the first opening. A greyed submenu can't be opened, so
    // aboutToShow won't refresh it: after an empty list gains its first entry, Rebuild must be
    // called directly.
    Rebuild();
}

void RecentFilesMenu::Rebuild() {
    if (!menu_) return;
    // Not clear(): the entry being chosen may be the one that runs this.
    for (QAction* old : menu_->actions()) {
        // Taken off at once, so old entries don't stand beside the new ones, while the deletion
        // waits for the event loop.
        menu_->removeAction(old);
        old->deleteLater();
    }
    const std::vector<RecentFile> files = LoadRecentFiles();
    const std::vector<std::string> names = RecentEntryNames(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        QAction* action = menu_->addAction(EntryText(i, names[i]));
        action->setToolTip(QString::fromLocal8Bit(files[i].skin));
        action->setStatusTip(action->toolTip());
        // The lambda holds its own copy, since files is gone by the time an entry is picked.
        const RecentFile file = files[i];
        connect(action, &QAction::triggered, this, [this, file] {
            if (choose_) choose_(file);
        });
    }
    // An empty list still shows the submenu, greyed.
    menu_->menuAction()->setEnabled(!files.empty());
}

}  // namespace app
