#pragma once
// The commands on a character opened from a character file that need no widgets: File > Save Character and
// the save the unsaved-work question runs, which saves such a character whole, once, without a dialog.
#include <functional>

#include "app/Session.h"
#include "app/ShellServices.h"

namespace doc {
class Character;
class SkinDocument;
}  // namespace doc

namespace app {

// The selected skin's character when it was opened from a character file; else null.
[[nodiscard]] doc::Character* SelectedFileCharacter(const Session& session);

// Saves character (doc::SaveCharacter); what was not written is said in one message naming each file.
// True once every file was written.
bool SaveCharacterFiles(Session& session, const ShellServices& shell, doc::Character& character);

// "Save C&haracter" on the selected skin's character; without one, says what to select.
bool SaveSelectedCharacter(Session& session, const ShellServices& shell);

// The save for the unsaved-work question, one skin after another: a skin of a character opened from a
// character file saves its whole character (the first of its skins asked about does; the others share the
// outcome); any other skin goes to saveSkin (Save Skin's save, with its dialog).
using SkinSave = std::function<bool(doc::SkinDocument&)>;
[[nodiscard]] SkinSave UnsavedWorkSaver(Session& session, const ShellServices& shell, SkinSave saveSkin);

}  // namespace app
