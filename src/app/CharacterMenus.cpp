/*
 * Keeps the Skin Tone submenu and the Save Character item in step with the selected character, and
 * asks which suit of a character file to open. CharacterMenus holds no copy of the selection:
 * Update reads it afresh from the session when a popup is about to show and after a tone is
 * applied. The session and the menu bar are held by reference and must outlive the object.
 * SuitDialog does not depend on the menus; ChooseSuit runs it and returns the picked name.
 */
#include "app/CharacterMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "app/CharacterCommands.h"
#include "app/Prompter.h"
#include "app/QtMenus.h"
#include "doc/CharacterCommands.h"
#include "ui/CommandIds.h"

namespace app {
namespace {

// Indexed by the numeric value of character::Tone, as tones_ is, so the order here must follow the
// enum's.
constexpr std::array<const char*, 3> kToneItems{"&Light (lgt)", "&Medium (med)", "&Dark (drk)"};

std::size_t IndexOf(character::Tone tone) { return static_cast<std::size_t>(tone); }

}  // namespace

CharacterMenus::CharacterMenus(Session& session, QtMenuBar& menus, std::function<void(const std::string&)> showMessage)
    : session_(session), menus_(menus), showMessage_(std::move(showMessage)) {
    // With this as the context object, Qt drops the connection when CharacterMenus is destroyed,
    // so a popup that lives longer does not call into it.
    if (QtMenu* file = menus_.Popup(ui::kPopupFile))
        connect(file->Widget(), &QMenu::aboutToShow, this, [this] { Update(); });
    QtMenu* view = menus_.Popup(ui::kPopupView);
    if (!view) return;
    // Below the texture items, before the separator that ends them.
    QAction* before = nullptr;
    // Without a New Texture item, before stays null and insertMenu puts the submenu at the end of
    // the popup.
    for (int i = 0; i < view->ItemCount(); ++i)
        if (view->CommandAt(i) == ui::kCmdNewTexture) before = view->ActionAt(i + 1);
    toneMenu_ = new QMenu(QString::fromLatin1(kSkinToneTitle), view->Widget());
    view->Widget()->insertMenu(before, toneMenu_);
    auto* group = new QActionGroup(toneMenu_);
    for (const character::Tone tone : character::kTones) {
        QAction* item = toneMenu_->addAction(QString::fromLatin1(kToneItems[IndexOf(tone)]));
        item->setCheckable(true);
        group->addAction(item);
        // triggered fires on the user's choice but not on setChecked, so the marks set by Update
        // do not start another tone change.
        connect(item, &QAction::triggered, this, [this, tone] { ChooseTone(tone); });
        tones_[IndexOf(tone)] = item;
    }
    connect(view->Widget(), &QMenu::aboutToShow, this, [this] { Update(); });
    connect(toneMenu_, &QMenu::aboutToShow, this, [this] { Update(); });
    Update();
}

QAction* CharacterMenus::ToneAction(character::Tone tone) const { return tones_[IndexOf(tone)]; }

void CharacterMenus::Update() {
    const doc::Character* character = SelectedFileCharacter(session_);
    const doc::CharacterSource* source = character ? character->Source() : nullptr;
    menus_.SetCommandEnabled(ui::kCmdSaveCharacter, source != nullptr);
    if (toneMenu_) toneMenu_->setEnabled(source != nullptr);
    for (const character::Tone tone : character::kTones) {
        QAction* item = tones_[IndexOf(tone)];
        // The slots stay null when there is no View popup, because the constructor returns before
        // filling them.
        if (!item) continue;
        const bool onDisk = source && std::find(source->tones.begin(), source->tones.end(), tone) != source->tones.end();
        item->setEnabled(onDisk);
        item->setChecked(source && source->tone == tone);
    }
}

void CharacterMenus::ChooseTone(character::Tone tone) {
    doc::Character* character = SelectedFileCharacter(session_);
    if (!character) return;
    const std::vector<std::string> kept = doc::ShowInTone(session_.workspace, *character, tone);
    // The click has already moved the check mark to the chosen item; this sets it again from the
    // tone the source now holds.
    Update();
    if (kept.empty() || !showMessage_) return;
    std::string text = "These skins have no texture in the tone ";
    text.append(character::ToneName(tone)).append(" and keep the one they show:");
    for (const std::string& skin : kept) text.append("\n    ").append(skin);
    showMessage_(text);
}

SuitDialog::SuitDialog(QWidget* owner, const std::string& characterPath, const std::vector<character::Suit>& suits)
    : QDialog(owner), list_(new QListWidget(this)) {
    setWindowTitle(QString::fromLatin1(kChooseSuitTitle));
    auto* layout = new QVBoxLayout(this);
    const QString fileName = QString::fromStdString(std::filesystem::path(characterPath).filename().string());
    layout->addWidget(new QLabel("Suits in " + fileName + ":", this));
    // Names are the file's bytes, Windows-1252 in the game's files.
    for (const character::Suit& suit : suits) {
        const QString name = QString::fromLatin1(suit.name.data(), static_cast<qsizetype>(suit.name.size()));
        const std::size_t n = suit.skins.size();
        // Constructing the item with the list as parent appends it and gives the list ownership.
        new QListWidgetItem(name + QStringLiteral("  (%1 skin%2)").arg(n).arg(n == 1 ? "" : "s"), list_);
        // Filled in step with the list, so a row number is also the index here. The suit's name is
        // kept as its original bytes, without the skin count or the text conversion of the label.
        names_.push_back(suit.name);
    }
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (list_->count() > 0) list_->setCurrentRow(0);
    list_->setFocus();
}

std::optional<std::string> SuitDialog::Chosen() const {
    const int row = list_->currentRow();
    // currentRow is -1 when nothing is current, as in an empty list, so accepting the dialog then
    // gives no name.
    if (row < 0 || static_cast<std::size_t>(row) >= names_.size()) return std::nullopt;
    return names_[static_cast<std::size_t>(row)];
}

std::optional<std::string> ChooseSuit(QWidget* owner, const std::string& characterPath,
                                      const std::vector<character::Suit>& suits) {
    SuitDialog dialog(owner, characterPath, suits);
    if (CurrentPrompter().Run(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

}  // namespace app
