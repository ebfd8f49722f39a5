/*
 * Finds the file-backed character behind the selected skin and writes it whole, reporting what
 * failed in one message. The menu command and the unsaved-work save both end in
 * SaveCharacterFiles, so a failure reads the same from either. Both test Source() first, since a
 * character without one has no file to be written back to.
 */
#include "app/CharacterCommands.h"

#include <map>
#include <memory>
#include <utility>

#include "doc/CharacterCommands.h"
#include "skin/FileNames.h"
#include "ui/ErrorBox.h"

namespace app {

doc::Character* SelectedFileCharacter(const Session& s) {
    const doc::SkinDocument* document = s.workspace.SelectedDocument();
    doc::Character* character = document ? s.workspace.CharacterOf(*document) : nullptr;
    return character && character->Source() ? character : nullptr;
}

bool SaveCharacterFiles(Session& s, const ShellServices& shell, doc::Character& character) {
    const doc::CharacterSaveOutcome saved = doc::SaveCharacter(s.workspace, character);
    if (saved) return true;
    std::string text = "The character " + skin::BaseName(character.Source() ? character.Source()->path : "") +
                       " was not saved whole; what is on disk of these files is as it was:";
    for (const std::string& error : saved.errors) text.append("\n").append(error);
    if (shell.showMessage) shell.showMessage(ui::kErrorBoxCaption, text);
    return false;
}

bool SaveSelectedCharacter(Session& s, const ShellServices& shell) {
    doc::Character* character = SelectedFileCharacter(s);
    if (!character) {
        if (shell.showMessage)
            shell.showMessage(ui::kErrorBoxCaption,
                              "No character is selected.\nClick on a skin of a character opened with Open Character..., "
                              "then Save Character again.");
        return false;
    }
    return SaveCharacterFiles(s, shell, *character);
}

SkinSave UnsavedWorkSaver(Session& s, const ShellServices& shell, SkinSave saveSkin) {
    auto outcomes = std::make_shared<std::map<const doc::Character*, bool>>();
    // The shared_ptr lets copies of the returned function share one set of outcomes. The session
    // and shell are captured by reference and must outlive it.
    return [&s, &shell, outcomes, saveSkin = std::move(saveSkin)](doc::SkinDocument& document) {
        doc::Character* character = s.workspace.CharacterOf(document);
        if (!character || !character->Source()) return saveSkin && saveSkin(document);
        // A failure is remembered too: with three skins of one character, the first call saves and
        // the next two return its result without a second message.
        if (const auto done = outcomes->find(character); done != outcomes->end()) return done->second;
        return (*outcomes)[character] = SaveCharacterFiles(s, shell, *character);
    };
}

}  // namespace app
