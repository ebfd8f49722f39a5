#include "doc/History.h"

#include <utility>

namespace doc {

void History::Push(Change&& change) {
    // What was undone past the position cannot be redone after a new change; a saved position among it is gone.
    if (saved_ && *saved_ > index_) saved_.reset();
    changes_.resize(index_);
    if (!changes_.empty() && saved_ != index_ && change.mergeId >= 0) {
        Change& top = changes_.back();
        if (top.mergeId == change.mergeId && top.mergeDetail == change.mergeDetail && top.name == change.name &&
            !top.wholeAfter && !change.wholeAfter) {
            top.after = std::move(change.after);
            return;
        }
    }
    changes_.push_back(std::move(change));
    index_ = changes_.size();
}

const Change* History::Undo() {
    if (!CanUndo()) return nullptr;
    return &changes_[--index_];
}

const Change* History::Redo() {
    if (!CanRedo()) return nullptr;
    return &changes_[index_++];
}

std::string History::UndoName() const { return CanUndo() ? changes_[index_ - 1].name : std::string(); }

std::string History::RedoName() const { return CanRedo() ? changes_[index_].name : std::string(); }

void History::ReplaceTexture(const std::shared_ptr<rm::Texture>& old, const ShownTexture& now) {
    if (!old || old == now.texture) return;
    const auto follow = [&](auto& state) {
        if (state.texture != old) return;
        state.texture = now.texture;
        state.texturePath = now.path;
    };
    for (Change& change : changes_) {
        follow(change.before);
        follow(change.after);
        // A whole record is shared and read-only: the one holding old is copied with now in its place.
        for (std::shared_ptr<const skin::SkinRecord>* whole : {&change.wholeBefore, &change.wholeAfter}) {
            if (!*whole || (*whole)->texture != old) continue;
            auto copy = std::make_shared<skin::SkinRecord>(**whole);
            follow(*copy);
            *whole = std::move(copy);
        }
    }
}

}  // namespace doc
