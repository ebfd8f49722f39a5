#pragma once
// Skins with changes not yet saved, and the one question asked before they would be lost (closing the
// window, quitting, deleting the skin): Save, Discard or Cancel.
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace doc {
class SkinDocument;
}
namespace skin {
struct SkinRecord;
}

namespace app {

inline constexpr const char* kUnsavedCaption = "Plindra";

// The question's text, naming each skin by its name (its file's name when it has none).
[[nodiscard]] std::string UnsavedWorkText(const std::vector<const skin::SkinRecord*>& skins);

// True when the work may be let go: nothing is modified, the user discards it, or save succeeded for every
// skin. Cancel, or a save that fails or is cancelled, gives false (the skins after it are not saved).
// The question goes through the prompter.
[[nodiscard]] bool SettleUnsavedWork(QWidget* owner, const std::vector<doc::SkinDocument*>& skins,
                                     const std::function<bool(doc::SkinDocument&)>& save);

}  // namespace app
