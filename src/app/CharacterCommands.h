#pragma once
// The commands on a character opened from a character file that need no widgets.
#include "app/Session.h"

namespace doc {
class Character;
}  // namespace doc

namespace app {

// The selected skin's character when it was opened from a character file; else null.
[[nodiscard]] doc::Character* SelectedFileCharacter(const Session& session);

}  // namespace app
