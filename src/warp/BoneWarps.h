#pragma once
// Bone warps. A step is entered in screen axes (dX, dY, dZ) and turned into the bone's own axes by the
// bone's row of AxisMappingTable; the vertex transform then applies the bone-local values.
#include <array>
#include <cstddef>
#include <cstdint>

#include "skin/SkinRecord.h"

namespace warp {

inline constexpr float kRotationStep = 1.0f;  // degrees
inline constexpr float kScaleStep = 0.05f;
inline constexpr float kOffsetStep = 0.01f;  // model units

// One mapping such as "-dY, -dX, +dZ": bone-local x gets -dY, y gets -dX, z gets +dZ.
struct AxisMap {
    std::array<std::uint8_t, 3> source{};  // 0 = dX, 1 = dY, 2 = dZ
    std::array<std::int8_t, 3> sign{};     // +1 or -1

    // Parses the written form; anything malformed fails to compile in a constant expression.
    consteval AxisMap(const char* text) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            while (*text == ' ' || *text == ',') ++text;
            if (*text != '+' && *text != '-') throw "sign expected";
            sign[axis] = *text++ == '-' ? -1 : 1;
            if (*text++ != 'd') throw "d expected";
            const char c = *text++;
            if (c < 'X' || c > 'Z') throw "X, Y or Z expected";
            source[axis] = static_cast<std::uint8_t>(c - 'X');
        }
        if (*text != '\0') throw "trailing text";
    }

    [[nodiscard]] rm::Vector3 Apply(float dX, float dY, float dZ) const {
        const float d[3] = {dX, dY, dZ};
        return {sign[0] * d[source[0]], sign[1] * d[source[1]], sign[2] * d[source[2]]};
    }
};

struct AxisMappingRow {
    AxisMap rotation, poseRotation, scale, offset;
};

// By standard bone index; a bone that matched no standard bone uses the ROOT row. The rows are not
// mirror images of each other: each holds exactly as written.
extern const std::array<AxisMappingRow, skel::kStandardBoneCount> AxisMappingTable;

// The row for a bone, chosen by its boneMask.
[[nodiscard]] const AxisMappingRow& MappingFor(const skin::SkinBone& bone);

// Rotations only: a component above 180 becomes -180, then one below -180 becomes 180; +-180 stay.
void WrapAngles(rm::Vector3& angles);

// In pose mode these change the pose rotation (and the record's poseRotations entry), else the warp rotation.
void RotateBone(skin::SkinRecord& record, skin::SkinBone& bone, float dX, float dY, float dZ);
// Unbounded: scale may reach 0 or go negative.
void ScaleBone(skin::SkinRecord& record, skin::SkinBone& bone, float dX, float dY, float dZ);
void OffsetBone(skin::SkinRecord& record, skin::SkinBone& bone, float dX, float dY, float dZ);

// Gives target the mirror image of source's warp: rotations with x and z negated, everything else as is;
// then the record's poseRotations entry of target's standard bone follows target's poseRotation.
// source and target are two different bones.
void CloneBoneWarp(skin::SkinRecord& record, const skin::SkinBone& source, skin::SkinBone& target);

}  // namespace warp
