#pragma once
// Live textures: the bitmap each open skin shows is read again when it changes on disk, as an image editor
// saves it while the skin is open. Editors mostly write a new file and rename it over the old one, which
// ends a watch on the file itself, so the folder is watched as well as the file. A burst of changes (a
// write in pieces, a rename after it) is read once, when it settles. The reread is no change of the skin:
// its warps, history and modified mark stay. A bitmap that no longer reads keeps the last good texture.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace doc {
class Workspace;
}

namespace app {

class TextureWatch : public QObject {
public:
    // What a reread did, for the status bar: "Reloaded head.bmp", or why the last good texture stays.
    using Say = std::function<void(const std::string& line)>;
    // redraw asks for a frame once a texture was replaced.
    TextureWatch(doc::Workspace& workspace, Say say, std::function<void()> redraw);
    TextureWatch(const TextureWatch&) = delete;
    TextureWatch& operator=(const TextureWatch&) = delete;

    // Watches the bitmaps the open skins show now (after a skin opens or closes, or takes a texture).
    void Follow();

    // How long the files must be quiet before they are read, and the longest a burst may put that off.
    static constexpr int kSettleMs = 150;
    static constexpr int kLongestWaitMs = 600;

    // The paths watched (files and their folders), for tests.
    [[nodiscard]] QStringList Watched() const;

private:
    // What tells a file's new contents from its old: a rename over it brings another inode.
    struct Stamp {
        bool exists = false;
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::string& file);
    void Touched();
    void Reread();

    doc::Workspace& workspace_;
    Say say_;
    std::function<void()> redraw_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    std::chrono::steady_clock::time_point firstTouch_{};
    bool waiting_ = false;
    // Each watched bitmap's file on disk (the archive for an archive's entry) and how it was last seen.
    std::map<std::string, Stamp> seen_;
};

}  // namespace app
