#pragma once
// Opening a character file as one character of the workspace: every skin of the chosen suit found (beside
// the file, in the archives beside it, on the search folders, names compared without regard to case), read
// and worn on the character's skeleton (the file's own when it has one the skins can stand on, else the
// built-in adult one), each attached to its bone, each a document of its own with its texture in the tone.
// The character keeps its file's record, suit and tone (CharacterSource) for the tone switch and the save.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "character/Tones.h"
#include "doc/Workspace.h"

namespace doc {

struct OpenedCharacter {
    Character* character = nullptr;          // null when nothing could be worn (error says why) or cancelled
    std::string suit;                        // the suit worn
    std::vector<std::string> missing;        // what could not be opened, one line each (character::MissingParts)
    std::vector<character::Tone> tones;      // the tones with textures on disk
    std::string error;
    bool cancelled = false;                  // the suit chooser was cancelled: nothing opened, nothing to say
};

// Asked which suit to wear when the file holds several (their names in the file's order, each with its
// skins); the chosen name, or nullopt to open nothing.
using SuitChooser = std::function<std::optional<std::string>(const std::vector<character::Suit>& suits)>;

// suitName empty: the one suit of a file of one, else the one chooseSuit names (without a chooser, the
// first). tone none: the light tone, or the first with textures on disk when it has none. The first skin
// worn ends up selected. A skin that cannot be added to the scene has shown its reason; the others stay.
[[nodiscard]] OpenedCharacter OpenCharacterFile(Workspace& workspace, const std::string& path, const std::string& suitName,
                                                std::optional<character::Tone> tone,
                                                const std::vector<std::string>& searchFolders,
                                                const SuitChooser& chooseSuit = {});

}  // namespace doc
