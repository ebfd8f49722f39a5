/*
 * Checks where SkinVertices puts a skin's vertices and normals, given bone warps, pose, skeleton
 * and blend weights. Make builds a record straight from bone-space lists; a test may then change
 * warps, pose or skeleton on it, runs SkinVertices and reads the results from vertices and
 * blendVertices. Expected places come from Placed, which sends a bone-space point through that
 * bone's world matrix, or from fixed coordinates that do not depend on that matrix code.
 */
#include "skin/VertexSkinning.h"

#include <gtest/gtest.h>

#include "skeleton/BoneTransforms.h"

namespace skin {
namespace {

// Normals must be empty or as many as the positions, and the three blend lists must have equal
// lengths, as Make indexes them side by side. A blend target counts over the vertices of the whole
// skin, not of its bone.
struct BoneSpec {
    const char* name;
    std::vector<rm::Vector3> positions = {};
    std::vector<rm::Vector3> normals = {};  // empty: all (0, 0, 1)
    std::vector<rm::Vector3> blendPositions = {};
    std::vector<std::uint32_t> blendTargets = {};
    std::vector<float> blendWeights = {};
};

SkinRecord Make(const std::vector<BoneSpec>& bones) {
    SkinRecord r;
    r.boneCount = static_cast<std::uint32_t>(bones.size());
    for (std::size_t k = 0; k < bones.size(); ++k) {
        const BoneSpec& s = bones[k];
        SkinBone& b = r.bones[k];
        b.name = s.name;
        b.boneIndex = static_cast<std::uint32_t>(skel::matchStandardBone(skel::AdultSkeleton, s.name).value_or(0));
        b.boneMask = 1u << b.boneIndex;
        // The size before this bone's own vertices are added is its start, so bones with 1 and 2
        // vertices start at 0 and 1.
        b.firstVertex = static_cast<std::uint32_t>(r.positions.size());
        b.vertexCount = static_cast<std::uint32_t>(s.positions.size());
        b.blendCount = static_cast<std::uint32_t>(s.blendPositions.size());
        for (std::size_t i = 0; i < s.positions.size(); ++i) {
            r.positions.push_back(s.positions[i]);
            r.normals.push_back(s.normals.empty() ? rm::Vector3{0, 0, 1} : s.normals[i]);
        }
        for (std::size_t j = 0; j < s.blendPositions.size(); ++j) {
            r.blendPositions.push_back(s.blendPositions[j]);
            r.blendNormals.push_back({0, 1, 0});
            r.blendTargets.push_back(s.blendTargets[j]);
            r.blendWeights.push_back(s.blendWeights[j]);
        }
    }
    r.vertexCount = static_cast<std::uint32_t>(r.positions.size());
    r.blendCount = static_cast<std::uint32_t>(r.blendPositions.size());
    r.vertices.resize(r.vertexCount);
    r.blendVertices.resize(r.blendCount);
    return r;
}

// p is a copy that the matrix changes in place. Passing false leaves translations out, which is
// what a direction such as a normal needs. The name must be a standard bone, because the result of
// the lookup is dereferenced at once.
rm::Vector3 Placed(const char* bone, rm::Vector3 p, bool translations = true) {
    skel::BoneWorldMatrix(skel::AdultSkeleton, *skel::matchStandardBone(skel::AdultSkeleton, bone), nullptr,
                          translations)
        .transformPoint(p);
    return p;
}

void ExpectNear(rm::Vector3 a, rm::Vector3 b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(SkinVertices, NeutralWarpsPlaceVerticesOnTheirBones) {
    SkinRecord r = Make({{"PELVIS", {{0, 0, 0}}}, {"HEAD", {{0, 0, 0}, {1, 0, 0}}}});
    SkinVertices(r, true);
    ExpectNear(r.vertices[0].position, {0, -0.003f, 0.037f}, 0.0015f);
    ExpectNear(r.vertices[1].position, {0, 2.037f, 0.037f}, 0.0015f);
    ExpectNear(r.vertices[2].position, {0, 3.007f, -0.204f}, 0.0015f);
    ExpectNear(r.vertices[2].position, Placed("HEAD", {1, 0, 0}));
}

TEST(SkinVertices, OneBoneSkinStaysAboutTheOrigin) {
    SkinRecord r = Make({{"HEAD", {{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, 0}}}});
    SkinVertices(r, false);
    ExpectNear(r.vertices[0].position, {0, 0, 0}, 0);
    // The same turn as in the two-bone skin above, without the head's place: there (1, 0, 0) lay
    // at (0, 3.007, -0.204) and the head at (0, 2.037, 0.037), a difference of (0, 0.970, -0.241).
    ExpectNear(r.vertices[1].position, {0.0002f, 0.9705f, -0.2410f}, 0.0001f);
    ExpectNear(r.vertices[0].normal, {1, 0, 0.0008f}, 0.0001f);
    // A zero-length normal stays zero.
    ExpectNear(r.vertices[1].normal, {0, 0, 0}, 0);
    // The bones keep their pure-rotation chain.
    EXPECT_TRUE(r.bones[0].matrix == skel::BoneWorldMatrix(skel::AdultSkeleton, 18, nullptr, false));
}

TEST(SkinVertices, WarpTurnsThenScalesInBoneAxesThenOffsets) {
    // PELVIS holds no vertices, so HEAD's are 0 and 1, but it makes this a skin of two bones.
    SkinRecord r = Make({{"HEAD", {{0, -1, 0}, {1, 0, 0}}, {{0, -1, 0}, {0, 0, 3}}}, {"PELVIS", {}}});
    SkinBone& head = r.bones[0];
    head.warp.rotation = {0, 0, 90};
    head.warp.scale = {2, 1, 1};
    head.warp.offset = {0, 0, 0.5f};
    SkinVertices(r, true);
    // (0, -1, 0) turns to (1, 0, 0): the scale doubles that x, not the source x.
    ExpectNear(r.vertices[0].position, Placed("HEAD", {2, 0, 0.5f}));
    ExpectNear(r.vertices[1].position, Placed("HEAD", {0, 1, 0.5f}));
    // Normals take the turn only, then unit length.
    ExpectNear(r.vertices[0].normal, Placed("HEAD", {1, 0, 0}, false));
    // The turn about z keeps (0, 0, 3), and bringing it to unit length gives (0, 0, 1).
    ExpectNear(r.vertices[1].normal, Placed("HEAD", {0, 0, 1}, false));
}

TEST(SkinVertices, BlendsPullTheirTargetsByWeight) {
    for (float weight : {0.0f, 0.5f, 1.0f}) {
        // HEAD has no vertices of its own; its one blend point pulls vertex 0, which belongs to
        // PELVIS.
        SkinRecord r = Make({{"PELVIS", {{0, 0, 0}}}, {"HEAD", {}, {}, {{0, 0, 0}}, {0}, {weight}}});
        SkinVertices(r, true);
        const rm::Vector3 own = Placed("PELVIS", {0, 0, 0});
        const rm::Vector3 pull = Placed("HEAD", {0, 0, 0});
        ExpectNear(r.vertices[0].position, own * (1 - weight) + pull * weight);
        ExpectNear(r.blendVertices[0].position, pull);
        ExpectNear(r.blendVertices[0].normal, Placed("HEAD", {0, 1, 0}, false));
        // A target keeps its own normal.
        ExpectNear(r.vertices[0].normal, Placed("PELVIS", {0, 0, 1}, false));
    }
}

TEST(SkinVertices, SeveralBlendsPullOneAfterTheOther) {
    // The second pull starts where the first left the target.
    SkinRecord r = Make({{"PELVIS", {{0, 0, 0}}}, {"HEAD", {}, {}, {{0, 0, 0}, {1, 0, 0}}, {0, 0}, {0.5f, 0.5f}}});
    // The target ends as a quarter of its own place, a quarter of the first pull and half of the
    // second, so the order of the blends matters.
    SkinVertices(r, true);
    const rm::Vector3 a = Placed("PELVIS", {0, 0, 0});
    const rm::Vector3 first = a * 0.5f + Placed("HEAD", {0, 0, 0}) * 0.5f;
    ExpectNear(r.vertices[0].position, first * 0.5f + Placed("HEAD", {1, 0, 0}) * 0.5f);
}

TEST(SkinVertices, PoseAppliesOnlyInPoseModeAndBendsTheWholeChain) {
    // SPINE is not in the skin, yet posing it moves HEAD.
    SkinRecord r = Make({{"PELVIS", {{0, 0, 0}}}, {"HEAD", {{0, 0, 0}}}});
    SkinVertices(r, true);
    const rm::Vector3 rest = r.vertices[1].position;
    // Stored but without effect while poseMode is 0, so the next comparison is exact.
    SetPoseRotation(r, 14, 0, 0, 30);
    SkinVertices(r, true);
    ExpectNear(r.vertices[1].position, rest, 0);
    r.poseMode = 1;
    SkinVertices(r, true);
    EXPECT_GT(std::abs(r.vertices[1].position.x - rest.x), 0.1f);
    ExpectNear(r.vertices[0].position, Placed("PELVIS", {0, 0, 0}));
    SetPoseRotation(r, 29, 1, 2, 3);  // no such standard bone: ignored
    EXPECT_EQ(r.poseRotations[14][2], 30);
}

TEST(SkinVertices, RunningTwiceGivesTheSameVertices) {
    // The blend pulls vertex 0 by a quarter and both bones are warped, so a run that started from
    // its earlier output would move the vertices further.
    SkinRecord r = Make({{"L_ARM", {{0.1f, 0.2f, 0.3f}, {1, 1, 1}}}, {"L_ARM1", {{0.5f, 0, 0}}, {}, {{0, 0, 0}}, {0}, {0.25f}}});
    r.bones[0].warp.rotation = {10, 20, 30};
    r.bones[1].warp.scale = {1.5f, 0.5f, 2};
    SkinVertices(r, true);
    const auto first = r.vertices;
    SkinVertices(r, true);
    for (std::size_t i = 0; i < first.size(); ++i) {
        ExpectNear(r.vertices[i].position, first[i].position, 0);
        ExpectNear(r.vertices[i].normal, first[i].normal, 0);
    }
}

TEST(SkinVertices, UsesTheChosenSkeleton) {
    SkinRecord r = Make({{"PELVIS", {}}, {"HEAD", {{0, 0, 0}}}});
    // Make looked up the bone indices in the adult skeleton and they stay as they are; the head
    // comes to y 1.565 where the adult's is 2.037.
    r.skeleton = &skel::ChildSkeleton;
    SkinVertices(r, true);
    ExpectNear(r.vertices[0].position, {0, 1.565f, 0.038f}, 0.0015f);
}

TEST(SkinVertices, StaysInsideArraysThatDisagreeWithTheCounts) {
    SkinRecord r = Make({{"PELVIS", {{0, 0, 0}}}, {"HEAD", {{0, 0, 0}}, {}, {{0, 0, 0}}, {7}, {1}}});
    // Blend target 7 is also outside the two vertices, so both the loop limits and the target
    // index are tried.
    r.bones[1].vertexCount = 1000;  // more than the arrays hold
    r.bones[1].blendCount = 1000;
    SkinVertices(r, true);  // under the sanitizers an overrun fails here
    ExpectNear(r.vertices[1].position, Placed("HEAD", {0, 0, 0}));
}

}  // namespace
}  // namespace skin
