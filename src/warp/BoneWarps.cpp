/*
 * Turns steps entered in screen axes into changes of one bone's warp. A warp holds each quantity
 * twice: the shown triple adds up the steps as entered, and the local triple adds them after they
 * pass through the bone's row of the axis table. Both have to be changed together, or the readouts
 * part from what the vertex transform applies. Pose rotations are also copied into the skin record
 * through SetPoseRotation.
 */
#include "warp/BoneWarps.h"

#include <cassert>

#include "skin/VertexSkinning.h"

namespace warp {
namespace {

void Add(rm::Vector3& v, const rm::Vector3& d) {
    v.x += d.x;
    v.y += d.y;
    v.z += d.z;
}

}  // namespace

// Columns: rotation, pose rotation, scale, offset.
const std::array<AxisMappingRow, skel::kStandardBoneCount> AxisMappingTable = {{
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // ROOT
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // PELVIS
    {"-dY, -dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "-dY, +dX, +dZ"},  // L_LEG
    {"-dY, -dX, +dZ", "-dY, -dX, +dZ", "+dY, +dX, +dZ", "-dY, +dX, +dZ"},  // L_LEG1
    {"-dY, -dX, +dZ", "-dY, -dX, +dZ", "+dY, +dX, +dZ", "-dY, +dX, +dZ"},  // L_FOOT
    {"-dZ, -dX, +dY", "-dY, -dX, -dZ", "+dZ, +dX, +dY", "+dZ, +dX, +dY"},  // L_TOE0
    {"-dZ, -dX, +dY", "-dY, -dX, -dZ", "+dZ, +dX, +dY", "+dZ, +dX, +dY"},  // L_TOE01
    {"-dZ, -dX, +dY", "-dY, -dX, -dZ", "+dZ, +dX, +dY", "+dZ, +dX, +dY"},  // L_TOE02
    {"+dY, -dX, -dZ", "-dY, +dX, -dZ", "+dY, +dX, +dZ", "-dY, -dX, +dZ"},  // R_LEG
    {"+dY, -dX, -dZ", "+dY, -dX, -dZ", "+dY, +dX, +dZ", "-dY, -dX, +dZ"},  // R_LEG1
    {"+dY, -dX, -dZ", "+dY, -dX, -dZ", "+dY, +dX, +dZ", "-dY, -dX, +dZ"},  // R_FOOT
    {"+dZ, -dX, -dY", "+dY, -dX, +dZ", "+dZ, +dX, +dY", "+dZ, -dX, +dY"},  // R_TOE0
    {"+dZ, -dX, -dY", "+dY, -dX, +dZ", "+dZ, +dX, +dY", "+dZ, -dX, +dY"},  // R_TOE01
    {"+dZ, -dX, -dY", "+dY, -dX, +dZ", "+dZ, +dX, +dY", "+dZ, -dX, +dY"},  // R_TOE02
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // SPINE
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // SPINE1
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // SPINE2
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // NECK
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // HEAD
    {"+dX, +dY, -dZ", "+dY, +dX, +dZ", "+dX, +dY, +dZ", "-dX, +dY, -dZ"},  // L_ARM
    {"-dY, +dX, -dZ", "+dX, +dY, -dZ", "+dY, +dX, +dZ", "-dY, -dX, -dZ"},  // L_ARM1
    {"-dY, +dX, -dZ", "-dY, +dX, -dZ", "+dY, +dX, +dZ", "-dY, -dX, -dZ"},  // L_ARM2
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // L_HAND
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // L_FINGER0
    {"+dX, +dY, +dZ", "-dY, +dX, -dZ", "+dX, +dY, +dZ", "+dX, -dY, -dZ"},  // R_ARM
    {"+dY, +dX, +dZ", "-dX, +dY, +dZ", "+dY, +dX, +dZ", "-dY, +dX, -dZ"},  // R_ARM1
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "-dY, +dX, -dZ"},  // R_ARM2
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // R_HAND
    {"+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ", "+dY, +dX, +dZ"},  // R_FINGER0
}};

const AxisMappingRow& MappingFor(const skin::SkinBone& bone) {
    // The mask must equal a single bit. A mask of 0, or one with several bits set, matches no
    // index and ends at the ROOT row.
    for (int i = 0; i < skel::kStandardBoneCount; ++i)
        if (bone.boneMask == 1u << i) return AxisMappingTable[static_cast<std::size_t>(i)];
    return AxisMappingTable[0];
}

// This jumps to the opposite limit and drops the excess: 180.5 becomes -180, not -179.5.
void WrapAngles(rm::Vector3& a) {
    for (float* c : {&a.x, &a.y, &a.z})
        if (*c > 180) *c = -180;
    // A component the first loop has just set to -180 is not below -180, so it stays and is not
    // flipped back.
    for (float* c : {&a.x, &a.y, &a.z})
        if (*c < -180) *c = 180;
}

// For L_LEG outside pose mode the row is "-dY, -dX, +dZ", so a step of dX = 1 adds 1 to the shown
// x and -1 to the local y. Each triple is wrapped on its own, because the signs differ: here the
// shown x passes 180 while the local y passes -180.
void RotateBone(skin::SkinRecord& record, skin::SkinBone& bone, float dX, float dY, float dZ) {
    const bool pose = record.poseMode == 1;
    const AxisMappingRow& row = MappingFor(bone);
    rm::Vector3& shown = pose ? bone.warp.shownPoseRotation : bone.warp.shownRotation;
    Add(shown, {dX, dY, dZ});
    WrapAngles(shown);
    rm::Vector3& local = pose ? bone.warp.poseRotation : bone.warp.rotation;
    Add(local, (pose ? row.poseRotation : row.rotation).Apply(dX, dY, dZ));
    WrapAngles(local);
    // Passes on the local triple after wrapping, so the record gets the same angles as the bone.
    if (pose) skin::SetPoseRotation(record, bone.boneIndex, local.x, local.y, local.z);
}

// The record is not used; the parameter gives the three step functions one signature, so that a
// caller can hold them in one function pointer. Steps are added, not multiplied, and the scale
// column has plus signs throughout, so a step changes axis but never direction.
void ScaleBone(skin::SkinRecord&, skin::SkinBone& bone, float dX, float dY, float dZ) {
    Add(bone.warp.shownScale, {dX, dY, dZ});
    Add(bone.warp.scale, MappingFor(bone).scale.Apply(dX, dY, dZ));
}

void OffsetBone(skin::SkinRecord&, skin::SkinBone& bone, float dX, float dY, float dZ) {
    Add(bone.warp.shownOffset, {dX, dY, dZ});
    // Unlike scale, offset rows do carry signs: for L_LEG ("-dY, +dX, +dZ") a dY of 0.01 takes
    // 0.01 from the local x.
    Add(bone.warp.offset, MappingFor(bone).offset.Apply(dX, dY, dZ));
}

void CloneBoneWarp(skin::SkinRecord& record, const skin::SkinBone& source, skin::SkinBone& target) {
    // With one bone as both source and target, the negations below would flip its own rotation.
    assert(&source != &target);
    // The shown triples are copied unchanged, so both bones of a pair read the same although their
    // local rotations are mirrored.
    target.warp.shownRotation = source.warp.shownRotation;
    target.warp.shownPoseRotation = source.warp.shownPoseRotation;
    target.warp.shownOffset = source.warp.shownOffset;
    target.warp.shownScale = source.warp.shownScale;
    // A local rotation of (10, 20, 30) becomes (-10, 20, -30). Angles within +-180 stay within it
    // when negated, so no wrapping is needed.
    target.warp.rotation = {-source.warp.rotation.x, source.warp.rotation.y, -source.warp.rotation.z};
    target.warp.poseRotation = {-source.warp.poseRotation.x, source.warp.poseRotation.y, -source.warp.poseRotation.z};
    target.warp.offset = source.warp.offset;
    target.warp.scale = source.warp.scale;
    // Done whether or not pose mode is on, since the pose rotation was replaced either way. It
    // reads target after the assignments above.
    skin::SetPoseRotation(record, target.boneIndex, target.warp.poseRotation.x, target.warp.poseRotation.y,
                          target.warp.poseRotation.z);
}

}  // namespace warp
