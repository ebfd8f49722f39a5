#include "app/CharacterCommands.h"

namespace app {

doc::Character* SelectedFileCharacter(const Session& s) {
    const doc::SkinDocument* document = s.workspace.SelectedDocument();
    doc::Character* character = document ? s.workspace.CharacterOf(*document) : nullptr;
    return character && character->Source() ? character : nullptr;
}

}  // namespace app
