#pragma once
// "Recent Files": the last skins opened or saved, each with its texture, kept in the program's settings,
// and the File popup's submenu that lists them.
#include <functional>
#include <string>
#include <vector>

#include <QMenu>
#include <QObject>
#include <QPointer>

class QAction;

namespace app {

inline constexpr std::size_t kMaxRecentFiles = 10;
inline constexpr const char* kRecentFilesTitle = "Recent Files";

struct RecentFile {
    std::string skin;
    std::string texture;  // empty: none
    bool operator==(const RecentFile&) const = default;
};

// The list as the settings hold it, newest first (at most kMaxRecentFiles, entries without a skin left out).
[[nodiscard]] std::vector<RecentFile> LoadRecentFiles();
// Puts file first (its skin's older entry goes), keeps the newest kMaxRecentFiles and stores the list.
void NoteRecentFile(const RecentFile& file);
// Takes skin's entry off the stored list.
void ForgetRecentFile(const std::string& skin);

// How each entry is named in the submenu: the file's name, and where two entries share one, also as much
// of its folder as tells them apart ("body.skn  (mods/a)"); by the list's order.
[[nodiscard]] std::vector<std::string> RecentEntryNames(const std::vector<RecentFile>& files);

// The submenu, inserted into popup before before (null: at the end); its entries are made each time it
// opens. choose runs for the entry picked.
class RecentFilesMenu : public QObject {
public:
    RecentFilesMenu(QMenu& popup, QAction* before, std::function<void(const RecentFile&)> choose);
    QMenu* Widget() const { return menu_; }
    // Makes the entries from the stored list now (also done as the menu opens).
    void Rebuild();

private:
    QPointer<QMenu> menu_;
    std::function<void(const RecentFile&)> choose_;
};

}  // namespace app
