#pragma once
// A character: one skeleton and the skins placed on it, each a document with its own warps and history.
// Today a skin opened alone is a character of one skin on the standard skeleton it was opened on; a
// character file adds a reader that makes one character of several skins.
#include <memory>
#include <vector>

#include "doc/SkinDocument.h"
#include "skeleton/StandardSkeletons.h"

namespace doc {

class Character {
public:
    explicit Character(const skel::Skeleton& skeleton) : skeleton_(&skeleton) {}
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    [[nodiscard]] const skel::Skeleton& Skeleton() const { return *skeleton_; }
    // The skeleton every skin of the character is placed on from now on (the caller places them again).
    void SetSkeleton(const skel::Skeleton& skeleton) { skeleton_ = &skeleton; }

    // Takes the skin as one of the character's, in the order added.
    SkinDocument& Add(std::unique_ptr<SkinDocument> skin);
    // Lets the skin go (it leaves the scene); false when it is none of the character's.
    bool Remove(const SkinDocument& skin);
    [[nodiscard]] bool Holds(const SkinDocument& skin) const;
    [[nodiscard]] const std::vector<std::unique_ptr<SkinDocument>>& Skins() const { return skins_; }

private:
    const skel::Skeleton* skeleton_;
    std::vector<std::unique_ptr<SkinDocument>> skins_;
};

}  // namespace doc
