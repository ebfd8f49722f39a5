#pragma once
// The windowed side of characters opened from character files: View > Skin Tone (the tones of the
// selected skin's character, those without textures on disk greyed).
#include <array>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "app/Session.h"
#include "character/Tones.h"

class QAction;
class QMenu;

namespace app {

class QtMenuBar;

inline constexpr const char* kSkinToneTitle = "S&kin Tone";

class CharacterMenus : public QObject {
public:
    // The Skin Tone submenu goes into the View popup below the texture items; it brings its items in line
    // with the selection as it opens. showMessage says which skins kept their texture.
    CharacterMenus(Session& session, QtMenuBar& menus,
                   std::function<void(const std::string& text)> showMessage);

    // The tones' items (light, medium, dark) in line with the selected skin's character.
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

}  // namespace app
