#pragma once
// "Open from Archive...": the meshes of an archive in a list, narrowed as a filter is typed, one of them chosen.
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLineEdit;
class QListWidget;

namespace app {

class ArchiveMeshDialog : public QDialog {
public:
    // meshes: the entry names, in the archive's order; the first one is current.
    ArchiveMeshDialog(QWidget* owner, const std::string& archivePath, const std::vector<std::string>& meshes);

    QLineEdit* Filter() const { return filter_; }
    QListWidget* List() const { return list_; }
    // The current entry while it is shown; none when the filter hides every entry.
    std::optional<std::string> Chosen() const;

private:
    // Shows the entries whose names hold the filter's text (ASCII case ignored), keeps the current one when it is
    // still shown, else makes the first shown one current; OK only with one current.
    void ApplyFilter();

    QLineEdit* filter_;
    QListWidget* list_;
    QDialogButtonBox* buttons_;
};

// Runs the dialog through the prompter: the chosen entry, or nullopt when cancelled.
[[nodiscard]] std::optional<std::string> ChooseArchiveMesh(QWidget* owner, const std::string& archivePath,
                                                           const std::vector<std::string>& meshes);

}  // namespace app
