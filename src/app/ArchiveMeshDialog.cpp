/*
 * Lets the user pick one mesh name out of a list that narrows while a filter is typed. The
 * constructor fills the list and connects the signals; typing runs ApplyFilter, which hides
 * entries and moves the current one, and the Open button follows whether Chosen finds an entry.
 * ChooseArchiveMesh runs the dialog and reads Chosen afterwards, while the widgets still exist.
 */
#include "app/ArchiveMeshDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "app/Prompter.h"

namespace app {

ArchiveMeshDialog::ArchiveMeshDialog(QWidget* owner, const std::string& archivePath, const std::vector<std::string>& meshes)
    : QDialog(owner), filter_(new QLineEdit(this)), list_(new QListWidget(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this)) {
    setWindowTitle("Open from Archive");
    auto* layout = new QVBoxLayout(this);
    // Names come from the archive's bytes, Windows-1252 in the game's files.
    const QString archiveName = QString::fromStdString(std::filesystem::path(archivePath).filename().string());
    layout->addWidget(new QLabel("Skins (meshes) in " + archiveName + ":", this));
    filter_->setPlaceholderText("Filter");
    filter_->setClearButtonEnabled(true);
    layout->addWidget(filter_);
    for (const std::string& name : meshes) {
        auto* item = new QListWidgetItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), list_);
        // The shown text is for reading and filtering; the untouched bytes travel here, so Chosen
        // returns the name exactly as it was passed in, non-ASCII bytes included.
        item->setData(Qt::UserRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    }
    layout->addWidget(list_);
    layout->addWidget(buttons_);
    connect(filter_, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    // Enter in the filter opens the current entry.
    connect(filter_, &QLineEdit::returnPressed, this, [this] {
        // When the filter hides the whole list, Chosen is empty and Enter accepts nothing.
        if (Chosen()) accept();
    });
    connect(list_, &QListWidget::currentItemChanged, this, [this] {
        buttons_->button(QDialogButtonBox::Open)->setEnabled(Chosen().has_value());
    });
    connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (list_->count() > 0) list_->setCurrentRow(0);
    // An empty filter matches each name, so nothing is hidden yet. The call matters for an empty
    // list, where no current-item signal comes to disable Open.
    ApplyFilter();
    filter_->setFocus();
}

std::optional<std::string> ArchiveMeshDialog::Chosen() const {
    const QListWidgetItem* item = list_->currentItem();
    // Hiding an item does not stop it being current, so both are checked.
    if (!item || item->isHidden()) return std::nullopt;
    const QByteArray name = item->data(Qt::UserRole).toByteArray();
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

void ArchiveMeshDialog::ApplyFilter() {
    const QString wanted = filter_->text();
    QListWidgetItem* firstShown = nullptr;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const bool shown = item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !firstShown) firstShown = item;
    }
    QListWidgetItem* current = list_->currentItem();
    // firstShown is null when nothing matches, which clears the current item; once a later text
    // matches again, the first shown entry becomes current.
    if (!current || current->isHidden()) list_->setCurrentItem(firstShown);
    // A current entry that stays the same sends no signal, so the button is set here too.
    buttons_->button(QDialogButtonBox::Open)->setEnabled(Chosen().has_value());
}

std::optional<std::string> ChooseArchiveMesh(QWidget* owner, const std::string& archivePath,
                                             const std::vector<std::string>& meshes) {
    ArchiveMeshDialog dialog(owner, archivePath, meshes);
    if (CurrentPrompter().Run(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

}  // namespace app
