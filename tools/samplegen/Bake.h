#pragma once
// From a model-space design to a skin file: vertices grouped by bone in binding order and carried into
// their bones' own spaces, so that placing them on the skeleton gives the design back.
#include "SkinModel.h"
#include "SknText.h"
#include "skeleton/StandardSkeletons.h"

namespace samplegen {

// Bone space = model space x inverse(bone world matrix with translations); normals through the inverse
// of the rotation chain. Throws when a vertex or blend names a bone outside model.boneOrder.
SknFile BakeSkin(const SkinModel& model, const skel::Skeleton& skeleton);

// Placed origin and axes (rows of the world matrix) of a standard bone.
struct BoneFrame {
    rm::Vector3 origin, x, y, z;
};
BoneFrame PlacedBone(const skel::Skeleton& skeleton, int bone);

}  // namespace samplegen
