#pragma once
// The adult and child standard skeletons: 29 bones in the same order in both, parents before children
// (row i's parent < i, ROOT is row 0 with parent -1), so a standard bone index means the same bone in either.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "math/Matrix4.h"

namespace skel {

inline constexpr int kStandardBoneCount = 29;
inline constexpr int kRootRow = 0;
inline constexpr std::int32_t kNoParent = -1;  // ROOT's parent
// Room for a bone name and its terminating zero.
inline constexpr std::size_t kBoneNameCapacity = 32;

// A standard bone's bit in a bone mask.
constexpr std::uint32_t StandardBoneMask(int row) { return 1u << row; }

// A point, a translation or a colour.
struct Float3 {
    float x = 0, y = 0, z = 0;
};

// Stored scalar first: s, then x, y, z.
struct Quaternion {
    float s = 1, x = 0, y = 0, z = 0;
};

struct BoneDef {
    std::int32_t parent;
    char name[kBoneNameCapacity];
    char parentName[kBoneNameCapacity];
    Float3 translation;  // origin in the parent's space
    Quaternion rotation;  // orientation in the parent's space
};

struct SkeletonBone {
    std::int32_t parent = kNoParent;
    char name[kBoneNameCapacity] = {};
    char parentName[kBoneNameCapacity] = {};  // carried, never used
    std::uint32_t mask = 0;  // StandardBoneMask(row); carried, never read
    Float3 color;
    Float3 translation;
    math::Matrix4 rotation;  // the quaternion as a matrix; ROOT's also turned half a turn about y
};

using Skeleton = std::array<SkeletonBone, kStandardBoneCount>;

extern const std::array<BoneDef, kStandardBoneCount> AdultBoneDefs;
extern const std::array<BoneDef, kStandardBoneCount> ChildBoneDefs;
// Shared by both skeletons; every channel is 0 or 1.
extern const std::array<Float3, kStandardBoneCount> BoneColors;

// Built from the tables before main runs, and again by buildSkeletons; read-only to everyone else
// (a skin switches skeletons by pointing at the other one).
extern const Skeleton& AdultSkeleton;
extern const Skeleton& ChildSkeleton;

// Fills AdultSkeleton and ChildSkeleton from their tables. Idempotent.
void buildSkeletons();

// One run-time skeleton from a data table.
[[nodiscard]] Skeleton BuildSkeleton(const std::array<BoneDef, kStandardBoneCount>& defs);

// Row of the first bone whose name equals name exactly (case-sensitive), or none.
[[nodiscard]] std::optional<int> matchStandardBone(const Skeleton& skeleton, std::string_view name);

}  // namespace skel
