#pragma once
// The sample skins' contents, written by the program's own skin writer. Vertices are in their bones'
// own spaces.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rm/Vector.h"
#include "skin/SkinRecord.h"

namespace samplegen {

struct SknBinding {
    int nameIndex = 0;
    int firstVertex = 0, vertexCount = 0;
    int firstBlend = -1, blendCount = 0;  // -1 for a bone without blends, as the game's own files have it
};

struct SknFile {
    std::string skinName, textureName;
    std::vector<std::string> boneNames;
    std::vector<std::array<int, 3>> faces;
    std::vector<SknBinding> bindings;
    std::vector<std::array<float, 2>> uvs;             // u, v (v from the bottom of the bitmap)
    std::vector<std::array<int, 2>> blends;            // target regular vertex, weight x 32768
    std::vector<std::array<rm::Vector3, 2>> vertices;  // position, normal: regular ones, then the blended
};

// The record the writer takes: neutral warps, regular vertices first, the last blends.size() vertices
// blended. Throws when the names, bindings and blends are out of step.
skin::SkinRecord SknRecord(const SknFile& file);
// The skin file text; throws with the writer's reason when it refuses.
std::string WriteSknText(const SknFile& file);

}  // namespace samplegen
