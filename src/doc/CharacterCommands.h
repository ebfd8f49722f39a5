#pragma once
// The commands on a character opened from a character file: showing all its skins in another skin tone.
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

}  // namespace doc
