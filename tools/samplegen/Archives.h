#pragma once
// The archive fixtures: a small FAR archive of meshes and bitmaps, and a sibling archive of textures, as the
// game ships its files. The meshes are tiny (an octahedron on one bone) so that the archives stay small.
#include <cstdint>
#include <string>
#include <vector>

#include "SknText.h"

namespace samplegen {

// An octahedron of the given radius about the bone's origin, bound to that one bone.
SknFile MakeTinySkin(const std::string& name, const std::string& bone, float radius);

// "skins.far": tiny-head.skn with tiny-head.bmp beside it, tiny-hand.skn, and a note that is no mesh;
// "textures.far": tiny-hand.bmp. Each bitmap is 32 x 32 with a 256-colour palette.
struct ArchiveFixtures {
    std::vector<std::uint8_t> skins, textures;
};
ArchiveFixtures MakeArchiveFixtures();

}  // namespace samplegen
