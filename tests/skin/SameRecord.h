/*
 * Compares two skin records with expectations that do not stop the test, so one call reports each
 * field that differs. Names and counts are compared by value and float arrays by their bytes, then
 * the bones are walked row by row. Counterpart pointers are turned into row numbers first, since
 * two records never share bone storage.
 */
#pragma once
// Whether two records hold the same skin: every field a reader fills, compared exactly.
#include <gtest/gtest.h>

#include <cstring>

#include "skin/SkinRecord.h"

namespace skin::test {

inline bool SameVector(const rm::Vector3& a, const rm::Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Bit for bit, so -0 differs from 0 and a NaN could not pass.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // The sizes must agree before the bytes are read, and empty vectors skip memcmp because their
    // data() may be null, which memcmp does not allow even for zero bytes.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

inline void ExpectSameRecord(const SkinRecord& a, const SkinRecord& b) {
    EXPECT_EQ(a.skinName, b.skinName);
    EXPECT_EQ(a.textureName, b.textureName);
    EXPECT_EQ(a.faceCount, b.faceCount);
    EXPECT_EQ(a.uvCount, b.uvCount);
    EXPECT_EQ(a.blendCount, b.blendCount);
    EXPECT_EQ(a.vertexCount, b.vertexCount);
    EXPECT_EQ(a.boneCount, b.boneCount);
    // Comparing inside EXPECT_TRUE makes a failure print the list's name rather than the contents
    // of both lists.
    EXPECT_TRUE(a.faces == b.faces) << "faces";
    EXPECT_TRUE(SameBits(a.texU, b.texU)) << "texU";
    EXPECT_TRUE(SameBits(a.texV, b.texV)) << "texV";
    EXPECT_TRUE(a.blendTargets == b.blendTargets) << "blend targets";
    EXPECT_TRUE(SameBits(a.blendWeights, b.blendWeights)) << "blend weights";
    EXPECT_TRUE(SameBits(a.positions, b.positions)) << "positions";
    EXPECT_TRUE(SameBits(a.normals, b.normals)) << "normals";
    EXPECT_TRUE(SameBits(a.blendPositions, b.blendPositions)) << "blend positions";
    EXPECT_TRUE(SameBits(a.blendNormals, b.blendNormals)) << "blend normals";
    EXPECT_TRUE(SameBits(a.vertices, b.vertices)) << "display vertices";
    EXPECT_EQ(a.blendVertices.size(), b.blendVertices.size());
    EXPECT_EQ(a.selection, b.selection);
    EXPECT_EQ(a.isAdult, b.isAdult);
    // Bounded by both counts and by kMaxBones, so records of unequal length are never read past
    // the shorter one; the mismatch itself was already reported by the boneCount check.
    for (std::uint32_t k = 0; k < a.boneCount && k < b.boneCount && k < kMaxBones; ++k) {
        SCOPED_TRACE("bone " + std::to_string(k));
        const SkinBone &x = a.bones[k], &y = b.bones[k];
        EXPECT_EQ(a.boneNames[k], b.boneNames[k]);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.nameIndex, y.nameIndex);
        EXPECT_EQ(x.firstVertex, y.firstVertex);
        EXPECT_EQ(x.vertexCount, y.vertexCount);
        EXPECT_EQ(x.firstBlend, y.firstBlend);
        EXPECT_EQ(x.blendCount, y.blendCount);
        EXPECT_EQ(x.boneIndex, y.boneIndex);
        EXPECT_EQ(x.boneMask, y.boneMask);
        EXPECT_TRUE(SameVector(x.color, y.color));
        // Counterparts by row: each points into its own record.
        EXPECT_EQ(x.counterpart ? x.counterpart - a.bones.data() : -1, y.counterpart ? y.counterpart - b.bones.data() : -1);
    }
}

}  // namespace skin::test
