#pragma once
// The commands on a character opened from a character file: showing all its skins in another skin tone,
// and saving it (its character file and every changed skin).
#include <string>
#include <vector>

#include "character/Tones.h"
#include "doc/Workspace.h"

namespace doc {

// Shows every skin of character in tone, each skin's texture by the tone rule (beside the character file,
// in the archives there, on its search folders). A tone is which texture is shown, not a change of a skin:
// no history entry, no modified mark, and the histories follow, so an undo or redo keeps the tone. A skin
// with no texture on disk in tone keeps the one it shows; the skins' names are returned (the character's
// tone changes once any skin shows the new one). Nothing happens for a character not opened from a
// character file.
std::vector<std::string> ShowInTone(Workspace& workspace, Character& character, character::Tone tone);

// Where a skin of the character is written: where it was read from, or, for a skin read from an archive,
// the entry's name beside the archive (loose files there are found before the archive's).
[[nodiscard]] std::string SkinSaveTarget(const SkinDocument& skin);

struct [[nodiscard]] CharacterSaveOutcome {
    std::vector<std::string> written;  // the files written, the character file first
    std::vector<std::string> errors;   // one line for each file not written, naming it and why
    explicit operator bool() const { return errors.empty(); }
};

// Writes the character file in the form it was read in (a text file keeps its spelling; one inside an
// archive, which nothing here changes, is left there) and every modified skin of the character to
// SkinSaveTarget, each through the atomic save; the skins written are saved in their histories. A file that
// fails keeps what was on disk, and the skin its modified mark; the others are still written.
CharacterSaveOutcome SaveCharacter(Workspace& workspace, Character& character);

}  // namespace doc
