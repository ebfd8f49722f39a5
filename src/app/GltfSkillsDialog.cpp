/*
 * Asks which skills to export with three radio buttons and a list of tick boxes, and turns the
 * answer into a selection from the skills it was given. Row i of the list stands for found_[i]:
 * the constructor adds the rows in that order and Chosen reads them back by index, so the rows
 * must not be sorted or filtered.
 */
#include "app/GltfSkillsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Prompter.h"

namespace app {

GltfSkillsDialog::GltfSkillsDialog(QWidget* owner, const std::vector<doc::SkillListing>& found)
    : QDialog(owner), found_(found), none_(new QRadioButton("&No skills", this)),
      chosen_(new QRadioButton("&Chosen skills:", this)),
      all_(new QRadioButton(QString("&All %1 skills found").arg(found.size()), this)), list_(new QListWidget(this)) {
    setWindowTitle("Export glTF Skills");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Skills to put in the file as animations:", this));
    layout->addWidget(none_);
    layout->addWidget(chosen_);
    // Names come from the character files' bytes, Windows-1252 in the game's files.
    for (const doc::SkillListing& s : found) {
        auto* item = new QListWidgetItem(QString::fromLatin1(s.name.data(), static_cast<qsizetype>(s.name.size())), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(list_);
    layout->addWidget(all_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // Radio buttons with the same parent exclude each other, so exactly one of the three is on
    // from here.
    none_->setChecked(true);
    // A few rows show; more scroll.
    if (list_->count() > 0) list_->setMaximumHeight(list_->sizeHintForRow(0) * 8 + 2 * list_->frameWidth());
    // Ticking a skill means choosing from the list.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Unticking leaves the buttons alone, so "Chosen skills" with no tick left yields an empty
        // selection.
        if (item->checkState() == Qt::Checked) chosen_->setChecked(true);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Ticks count just while "Chosen skills" is on: after ticking two rows and then pressing "No
// skills", the result is empty although the ticks remain.
std::vector<doc::SkillListing> GltfSkillsDialog::Chosen() const {
    if (all_->isChecked()) return found_;
    std::vector<doc::SkillListing> out;
    if (!chosen_->isChecked()) return out;
    for (int i = 0; i < list_->count() && static_cast<std::size_t>(i) < found_.size(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) out.push_back(found_[static_cast<std::size_t>(i)]);
    return out;
}

std::optional<std::vector<doc::SkillListing>> ChooseGltfSkills(QWidget* owner, const std::vector<doc::SkillListing>& found) {
    GltfSkillsDialog dialog(owner, found);
    // A cancel must stay distinct from an accepted empty selection: the export stops on the first
    // and goes on without animations on the second.
    if (CurrentPrompter().Run(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

}  // namespace app
