#pragma once
// A skin document's undo history: a list of changes with a position and the saved position. Each change
// holds the skin's warp state before and after (one copy of each bone's warp), or, for a change of the whole
// skin (face splitting), the whole record before and after. Consecutive changes of one kind merge: the same
// name, merge id and detail, and the top change not the saved one. Qt-free, so it is tested without widgets.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "skin/SkinRecord.h"
#include "warp/SkinSnapshot.h"

namespace doc {

struct Change {
    std::string name;  // "Rotate L_ARM", "Split Faces"
    int mergeId = -1;  // -1: never merges
    int mergeDetail = 0;
    warp::SkinSnapshot before, after;
    // Both set for a change of the whole skin; then the snapshots are not used.
    std::shared_ptr<const skin::SkinRecord> wholeBefore, wholeAfter;
};

// A texture as a skin shows it: the file and the picture loaded from it.
struct ShownTexture {
    std::string path;
    std::shared_ptr<rm::Texture> texture;
};

class History {
public:
    // Adds change after the current position, dropping what was undone past it, or merges it into the top.
    // Taken by reference: a change holds two snapshots of every bone, too large to copy on each step.
    void Push(Change&& change);
    // The change to undo and the position moved back over it; null when there is none.
    const Change* Undo();
    // The change to redo and the position moved on over it; null when there is none.
    const Change* Redo();

    [[nodiscard]] bool CanUndo() const { return index_ > 0; }
    [[nodiscard]] bool CanRedo() const { return index_ < changes_.size(); }
    // The names of the changes Undo and Redo would take; empty when there is none.
    [[nodiscard]] std::string UndoName() const;
    [[nodiscard]] std::string RedoName() const;
    [[nodiscard]] std::size_t Count() const { return changes_.size(); }
    [[nodiscard]] std::size_t Position() const { return index_; }

    // The skin shows now where it showed the picture old, with no change of its own (the file read again,
    // another skin tone): every state held that shows old shows now instead, picture and file, so that undo
    // and redo keep what is shown now.
    void ReplaceTexture(const std::shared_ptr<rm::Texture>& old, const ShownTexture& now);

    // The current position is what the file on disk holds.
    void MarkSaved() { saved_ = index_; }
    // No position is what the file holds (a skin opened already changed).
    void ForgetSaved() { saved_.reset(); }
    [[nodiscard]] bool AtSaved() const { return saved_ == index_; }

private:
    std::vector<Change> changes_;
    std::size_t index_ = 0;
    std::optional<std::size_t> saved_ = 0;
};

}  // namespace doc
