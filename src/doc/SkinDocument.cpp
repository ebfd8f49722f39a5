#include "doc/SkinDocument.h"

#include <utility>

namespace doc {

SkinDocument::SkinDocument(scene::ShownSkin shown, std::string source)
    : shown_(std::move(shown)), source_(std::move(source)) {
    // A skin that comes in changed has no saved position.
    if (shown_ && shown_.Record().modified == 1) history_.ForgetSaved();
}

void SkinDocument::FollowHistory() {
    if (shown_) shown_.Record().modified = Modified() ? 1 : 0;
}

}  // namespace doc
