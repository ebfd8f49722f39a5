/*
 * Converts between a character file's bones and the run-time skeleton, with the standard table
 * fixing which bones count and their order. Reading overwrites the table's translations and
 * rotations with those of the file's bones of the same names, then builds the skeleton; the other
 * direction turns each table row into a file bone.
 */
#include "character/SkeletonFiles.h"


namespace character {
namespace {

// An index into the standard table, so it must follow any reordering of the rows.
constexpr int kPelvisRow = 1;

}  // namespace

bool ToStandardSkeleton(const Skeleton& file, skel::Skeleton& out, std::string& problem) {
    // Works on a copy, and out is assigned only after all bones pass, so a failure leaves it
    // untouched.
    std::array<skel::BoneDef, skel::kStandardBoneCount> defs = skel::AdultBoneDefs;
    for (skel::BoneDef& def : defs) {
        const int found = FindBone(file, def.name);
        if (found < 0) {
            problem = "skeleton \"" + file.name + "\" has no bone " + def.name;
            return false;
        }
        const Bone& bone = file.bones[static_cast<std::size_t>(found)];
        if (bone.parentName != def.parentName) {
            problem = "in skeleton \"" + file.name + "\" bone " + def.name + " hangs from \"" + bone.parentName +
                      "\", where the program's skeletons hang it from " + def.parentName;
            return false;
        }
        def.translation = {bone.position[0], bone.position[1], bone.position[2]};
        // Moves the scalar from last to first: a stored 0 0 0 1 becomes 1 0 0 0.
        def.rotation = {bone.rotation[3], bone.rotation[0], bone.rotation[1], bone.rotation[2]};
    }
    defs[skel::kRootRow].translation.y = 0;
    out = skel::BuildSkeleton(defs);
    return true;
}

Skeleton SkeletonFromTable(std::string name, const std::array<skel::BoneDef, skel::kStandardBoneCount>& defs) {
    Skeleton skeleton{std::move(name), {}};
    skeleton.bones.reserve(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const skel::BoneDef& def = defs[i];
        Bone bone;
        bone.name = def.name;
        bone.parentName = def.parentName;
        bone.position = {def.translation.x, def.translation.y, def.translation.z};
        bone.rotation = {def.rotation.x, def.rotation.y, def.rotation.z, def.rotation.s};
        const bool translates = static_cast<int>(i) == skel::kRootRow || static_cast<int>(i) == kPelvisRow;
        bone.canTranslate = translates ? 1 : 0;
        bone.canRotate = 1;
        bone.canBlend = translates ? 0 : 1;
        skeleton.bones.push_back(std::move(bone));
    }
    return skeleton;
}

}  // namespace character
