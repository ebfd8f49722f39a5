#pragma once
// Skeletons of character files as the program's run-time skeletons, and the standard tables as a file's
// skeleton. A file's bone is its parent-space translation then rotation, the quaternion stored x y z w and
// used as stored with row vectors, the same as the standard tables hold theirs (scalar first). Our frame
// differs from the files' in one way: ROOT stands at the origin, where the game's files put it at its
// standing height, so a file's ROOT height is dropped (the half turn that faces the figure to our camera
// is the run-time skeleton's own, for either source).
#include <array>
#include <string>

#include "character/CharacterFile.h"
#include "skeleton/StandardSkeletons.h"

namespace character {

// Builds out from file, which must hold every standard bone under its standard parent (other bones may
// be there too; skins cannot be put on them, which the check reports). false, with problem naming the
// bone, otherwise.
[[nodiscard]] bool ToStandardSkeleton(const Skeleton& file, skel::Skeleton& out, std::string& problem);

// A file's skeleton holding the table's bones in table order, with the game's flags: ROOT and PELVIS
// translate and rotate, the others rotate and blend.
[[nodiscard]] Skeleton SkeletonFromTable(std::string name, const std::array<skel::BoneDef, skel::kStandardBoneCount>& defs);

}  // namespace character
