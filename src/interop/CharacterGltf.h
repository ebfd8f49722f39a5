#pragma once
// A character as one glTF file, the one way plindra-cli export and File > Export glTF... make it: its
// skins on the one skeleton, each chosen skill played in place over its frames, and what the user should
// know of the file.
#include <span>

#include "anim/SkillClip.h"
#include "interop/GltfExport.h"

namespace interop {

// ExportGltf of skins on skeleton with each skill as an animation of all its frames (30 a second); its
// notes then also say, per skin, how many blended vertices lie apart from the vertex they pull.
GltfFile ExportCharacterGltf(std::span<const ExportSkin> skins, const skel::Skeleton& skeleton, bool childSkeleton,
                             GltfContainer container, std::span<const anim::SkillClip* const> skills);

}  // namespace interop
