/*
 * Looks up items of a character record by exact name, through one linear search shared by the four
 * functions.
 */
#include "character/CharacterFile.h"

#include <algorithm>

namespace character {
namespace {

// With duplicate names the first one wins. The result points into the vector, so it is valid only
// until the vector changes or goes away.
template <class T>
const T* FindNamed(const std::vector<T>& items, std::string_view name) {
    const auto it = std::find_if(items.begin(), items.end(), [name](const T& item) { return item.name == name; });
    return it == items.end() ? nullptr : &*it;
}

}  // namespace

const Skeleton* FindSkeleton(const CharacterFile& file, std::string_view name) { return FindNamed(file.skeletons, name); }
const Suit* FindSuit(const CharacterFile& file, std::string_view name) { return FindNamed(file.suits, name); }
const Skill* FindSkill(const CharacterFile& file, std::string_view name) { return FindNamed(file.skills, name); }

int FindBone(const Skeleton& skeleton, std::string_view name) {
    const Bone* bone = FindNamed(skeleton.bones, name);
    // The distance from the first bone is the index: a match on the third bone gives 2.
    return bone ? static_cast<int>(bone - skeleton.bones.data()) : -1;
}

}  // namespace character
