#include "app/TextureWatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "archive/ArchiveMember.h"
#include "doc/Commands.h"
#include "doc/Workspace.h"
#include "scene/SkinTextures.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The file on disk a texture path reads: the archive for an archive's entry. Empty for none: no own
// texture loaded (the blank one stands in under its bare name).
std::string FileOnDisk(const skin::SkinRecord& record) {
    if (!record.texture || record.texturePath.empty() || record.texturePath == scene::kBlankTextureName) return {};
    const std::optional<archive::MemberPath> member = archive::MemberOf(record.texturePath);
    std::error_code ec;
    const fs::path absolute = fs::absolute(member ? member->archive : record.texturePath, ec);
    return ec ? std::string() : absolute.lexically_normal().string();
}

std::string ShownName(const std::string& texturePath) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(texturePath);
    return member ? member->entry : fs::path(texturePath).filename().string();
}

}  // namespace

TextureWatch::TextureWatch(doc::Workspace& workspace, Say say, std::function<void()> redraw)
    : workspace_(workspace), say_(std::move(say)), redraw_(std::move(redraw)) {
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &TextureWatch::Reread);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TextureWatch::Touched);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TextureWatch::Touched);
}

TextureWatch::Stamp TextureWatch::StampOf(const std::string& file) {
    struct stat s {};
    if (::stat(file.c_str(), &s) != 0) return {};
    return {true, std::uint64_t(s.st_dev), std::uint64_t(s.st_ino), std::uint64_t(s.st_size),
            std::int64_t(s.st_mtim.tv_sec) * 1'000'000'000 + s.st_mtim.tv_nsec};
}

void TextureWatch::Follow() {
    std::map<std::string, Stamp> seen;
    std::set<QString> wanted;
    for (const doc::SkinDocument* document : workspace_.Documents()) {
        const std::string file = FileOnDisk(document->Record());
        if (file.empty()) continue;
        // A bitmap already watched keeps how it was seen, so a change not yet read is still read.
        const auto known = seen_.find(file);
        seen.emplace(file, known != seen_.end() ? known->second : StampOf(file));
        wanted.insert(QString::fromStdString(file));
        wanted.insert(QString::fromStdString(fs::path(file).parent_path().string()));
    }
    seen_ = std::move(seen);
    QStringList gone;
    for (const QString& path : watcher_.files() + watcher_.directories())
        if (!wanted.count(path)) gone.push_back(path);
    if (!gone.isEmpty()) watcher_.removePaths(gone);
    QStringList missing;
    const QStringList watched = watcher_.files() + watcher_.directories();
    for (const QString& path : wanted)
        if (!watched.contains(path)) missing.push_back(path);
    // A file that is not there for the moment cannot be watched; its folder tells when it comes back.
    if (!missing.isEmpty()) static_cast<void>(watcher_.addPaths(missing));
}

QStringList TextureWatch::Watched() const { return watcher_.files() + watcher_.directories(); }

void TextureWatch::Touched() {
    const auto now = std::chrono::steady_clock::now();
    if (!waiting_) {
        waiting_ = true;
        firstTouch_ = now;
    }
    // Each touch puts the reading off until the files are quiet, but never past the longest wait.
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - firstTouch_).count();
    settle_.start(int(std::clamp<long long>(kLongestWaitMs - waited, 0, kSettleMs)));
}

void TextureWatch::Reread() {
    waiting_ = false;
    // Each bitmap looked at once, however many skins show it.
    std::map<std::string, Stamp> changed;
    for (const auto& [file, stamp] : seen_)
        if (const Stamp now = StampOf(file); now != stamp) changed.emplace(file, now);
    bool replaced = false;
    std::string line;
    for (doc::SkinDocument* document : workspace_.Documents()) {
        skin::SkinRecord& record = document->Record();
        const auto change = changed.find(FileOnDisk(record));
        if (change == changed.end()) continue;
        const std::string name = ShownName(record.texturePath);
        // Gone for now (an editor that deletes before it writes): read once it is back.
        if (!change->second.exists) {
            line = name + " is gone; the last texture read stays";
            continue;
        }
        std::string reason;
        if (doc::RereadTexture(workspace_, *document, &reason)) {
            replaced = true;
            line = "Reloaded " + name;
        } else {
            line = "Cannot reload " + name + " (" + reason + "); the last texture read stays";
        }
    }
    for (const auto& [file, now] : changed)
        if (now.exists) seen_[file] = now;
    // A rename over a file ends the watch on it.
    Follow();
    if (replaced && redraw_) redraw_();
    if (!line.empty() && say_) say_(line);
}

}  // namespace app
