#include "doc/Character.h"

#include <algorithm>
#include <utility>

namespace doc {

SkinDocument& Character::Add(std::unique_ptr<SkinDocument> skin) {
    skins_.push_back(std::move(skin));
    return *skins_.back();
}

bool Character::Remove(const SkinDocument& skin) {
    const auto found = std::find_if(skins_.begin(), skins_.end(), [&](const auto& s) { return s.get() == &skin; });
    if (found == skins_.end()) return false;
    skins_.erase(found);
    return true;
}

bool Character::Holds(const SkinDocument& skin) const {
    return std::any_of(skins_.begin(), skins_.end(), [&](const auto& s) { return s.get() == &skin; });
}

}  // namespace doc
