#pragma once
// The record of one character file, text (.cmx) or binary (.cmx.bcf): the same three lists in either form,
// skeletons, suits, skills, with every field the files carry so that writing a record read gives the file's
// bytes again. Strings hold the file's bytes as they are (the game writes Windows-1252); nothing here
// converts them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace character {

// The parent name of a skeleton's root bone.
inline constexpr const char* kNoParentName = "NULL";

struct Property {
    std::string key;
    std::string value;
    bool operator==(const Property&) const = default;
};
using PropertyList = std::vector<Property>;
// Every property-carrying item holds a list of lists (almost always empty or one list).
using PropertyLists = std::vector<PropertyList>;

// A set of properties that takes effect at a time of a motion (footsteps, interruptible spans...).
struct TimeProperty {
    std::int32_t timeMs = 0;
    PropertyList properties;
    bool operator==(const TimeProperty&) const = default;
};
using TimePropertyList = std::vector<TimeProperty>;
using TimePropertyLists = std::vector<TimePropertyList>;

struct Bone {
    std::string name;
    std::string parentName = kNoParentName;  // kNoParentName at the root; else an earlier bone's name
    PropertyLists properties;
    std::array<float, 3> position{};            // in the parent's space, as stored (left-handed)
    std::array<float, 4> rotation{0, 0, 0, 1};  // x y z w, as stored
    // The game's flags are 0 or 1; any value read is kept and written back.
    std::int32_t canTranslate = 0;
    std::int32_t canRotate = 0;
    std::int32_t canBlend = 0;
    float wiggleValue = 0;
    float wigglePower = 0;
    bool operator==(const Bone&) const = default;
};

// Bones come parents first: every bone's parent is an earlier bone of the same skeleton.
struct Skeleton {
    std::string name;
    std::vector<Bone> bones;
    bool operator==(const Skeleton&) const = default;
};

// One skin of a suit: the mesh (a skin file's base name) worn on a bone.
struct SuitSkin {
    std::string boneName;
    std::string meshName;
    std::int32_t flags = 0;
    PropertyLists properties;
    bool operator==(const SuitSkin&) const = default;
};

struct Suit {
    std::string name;
    std::int32_t type = 0;
    PropertyLists properties;
    std::vector<SuitSkin> skins;
    bool operator==(const Suit&) const = default;
};

// One bone's part of a skill. Frame f of a channel reads index offset + f of the skill's animation data
// (see Skill); an offset is -1 when the channel is absent.
struct Motion {
    std::string boneName;
    std::int32_t frameCount = 0;
    float durationMs = 0;
    std::int32_t hasTranslation = 0;
    std::int32_t hasRotation = 0;
    std::int32_t translationOffset = -1;
    std::int32_t rotationOffset = -1;
    PropertyLists properties;
    TimePropertyLists timeProperties;
    bool operator==(const Motion&) const = default;
};

// An animation: its motions index the animation file (animationName plus ".cfp"), which holds
// translationCount translations and rotationCount rotations.
struct Skill {
    std::string name;
    std::string animationName;
    float durationMs = 0;
    float distance = 0;
    std::int32_t isMoving = 0;
    std::int32_t translationCount = 0;
    std::int32_t rotationCount = 0;
    std::vector<Motion> motions;
    bool operator==(const Skill&) const = default;
};

struct CharacterFile {
    std::vector<Skeleton> skeletons;
    std::vector<Suit> suits;
    std::vector<Skill> skills;
    bool operator==(const CharacterFile&) const = default;
};

// The two forms of a character file.
enum class CharacterForm { Text, Binary };

// Lookups by exact name (the files' names are compared as stored); null when absent.
[[nodiscard]] const Skeleton* FindSkeleton(const CharacterFile& file, std::string_view name);
[[nodiscard]] const Suit* FindSuit(const CharacterFile& file, std::string_view name);
[[nodiscard]] const Skill* FindSkill(const CharacterFile& file, std::string_view name);
// Index of the bone named name in skeleton, or -1.
[[nodiscard]] int FindBone(const Skeleton& skeleton, std::string_view name);

}  // namespace character
