#pragma once
// The windowed side of characters opened from character files: View > Skin Tone (the tones of the
// selected skin's character, those without textures on disk greyed), the File popup's Save Character
// item enabled only for such a character, and the list that asks which suit to open.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QObject>
#include <QPointer>

#include "app/Session.h"
#include "character/CharacterFile.h"
#include "character/Tones.h"

class QAction;
class QListWidget;
class QMenu;

namespace app {

class QtMenuBar;

inline constexpr const char* kSkinToneTitle = "S&kin Tone";
inline constexpr const char* kChooseSuitTitle = "Open Character";

class CharacterMenus : public QObject {
public:
    // The Skin Tone submenu goes into the View popup below the texture items; both popups bring their
    // items in line with the selection as they open. showMessage says which skins kept their texture.
    CharacterMenus(Session& session, QtMenuBar& menus,
                   std::function<void(const std::string& text)> showMessage);

    // The tones' items (light, medium, dark) and Save Character in line with the selected skin's character.
    void Update();
    // Shows the selected character in tone, as its item does.
    void ChooseTone(character::Tone tone);
    QMenu* ToneMenu() const { return toneMenu_; }
    QAction* ToneAction(character::Tone tone) const;

private:
    Session& session_;
    QtMenuBar& menus_;
    std::function<void(const std::string&)> showMessage_;
    QPointer<QMenu> toneMenu_;  // owned by the View popup
    std::array<QAction*, 3> tones_{};
};

// The suits of a character file in a list, one of them chosen: each named with its skins' count.
class SuitDialog : public QDialog {
public:
    SuitDialog(QWidget* owner, const std::string& characterPath, const std::vector<character::Suit>& suits);
    QListWidget* List() const { return list_; }
    // The current suit's name.
    [[nodiscard]] std::optional<std::string> Chosen() const;

private:
    QListWidget* list_;
    std::vector<std::string> names_;
};

// Runs the dialog through the prompter: the chosen suit, or nullopt when cancelled.
[[nodiscard]] std::optional<std::string> ChooseSuit(QWidget* owner, const std::string& characterPath,
                                                    const std::vector<character::Suit>& suits);

}  // namespace app
