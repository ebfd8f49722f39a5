/*
 * Keeps a character's skins and the suit entries they wear in two parallel vectors, where one
 * index means one skin. Skins are matched by address, so an equal copy is not found.
 */
#include "doc/Character.h"

#include <algorithm>
#include <utility>

namespace doc {

SkinDocument& Character::Add(std::unique_ptr<SkinDocument> skin, std::optional<character::SuitSkin> suitSkin) {
    skins_.push_back(std::move(skin));
    suitSkins_.push_back(std::move(suitSkin));
    return *skins_.back();
}

bool Character::Remove(const SkinDocument& skin) {
    const auto found = std::find_if(skins_.begin(), skins_.end(), [&](const auto& s) { return s.get() == &skin; });
    if (found == skins_.end()) return false;
    // The index comes from found, so this must run before skins_.erase, which invalidates found
    // and destroys the document.
    suitSkins_.erase(suitSkins_.begin() + (found - skins_.begin()));
    skins_.erase(found);
    return true;
}

bool Character::Holds(const SkinDocument& skin) const {
    return std::any_of(skins_.begin(), skins_.end(), [&](const auto& s) { return s.get() == &skin; });
}

const character::SuitSkin* Character::SuitSkinOf(const SkinDocument& skin) const {
    for (std::size_t i = 0; i < skins_.size(); ++i)
        if (skins_[i].get() == &skin) return suitSkins_[i] ? &*suitSkins_[i] : nullptr;
    return nullptr;
}

}  // namespace doc
