#pragma once
// File > Export glTF...'s question of which skills go into the file as animations: none, those ticked
// in the list, or every skill found.
#include <QDialog>

#include <optional>
#include <vector>

#include "doc/SkillLibrary.h"

class QListWidget;
class QRadioButton;

namespace app {

class GltfSkillsDialog : public QDialog {
public:
    // found: every skill the skill library found for the character, in its order; none is chosen at first.
    GltfSkillsDialog(QWidget* owner, const std::vector<doc::SkillListing>& found);

    QRadioButton* NoSkills() const { return none_; }
    QRadioButton* ChosenSkills() const { return chosen_; }
    QRadioButton* AllSkills() const { return all_; }
    QListWidget* List() const { return list_; }
    // The skills the buttons and the ticks choose, in the order found.
    std::vector<doc::SkillListing> Chosen() const;

private:
    std::vector<doc::SkillListing> found_;
    QRadioButton* none_;
    QRadioButton* chosen_;
    QRadioButton* all_;
    QListWidget* list_;
};

// Runs the dialog through the prompter: the skills chosen (possibly none), or nullopt when cancelled.
[[nodiscard]] std::optional<std::vector<doc::SkillListing>> ChooseGltfSkills(QWidget* owner,
                                                                             const std::vector<doc::SkillListing>& found);

}  // namespace app
