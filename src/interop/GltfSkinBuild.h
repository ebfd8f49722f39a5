#pragma once
// The second half of an import: one mesh's vertices, read and merged, made into a skin record.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "interop/GltfSpace.h"
#include "skin/SkinRecord.h"

namespace interop {

// One vertex after merging, in glTF space; joints as indexes into MeshVertices::joints, strongest first,
// weights summing to one (a vertex's own bone restored at weight 0 comes last).
struct MergedVertex {
    Vec3d position{}, normal{};
    float u = 0, v = 0;
    long index = -1;  // _PLINDRA_INDEX, or -1
    std::array<int, 2> joints{0, 0};
    std::array<double, 2> weights{1, 0};
    std::size_t jointCount = 1;
};

struct MeshVertices {
    std::string name;
    std::vector<MergedVertex> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;  // merged vertices, glTF's winding
    std::vector<Rigid> inverseBinds;                      // per joint (any affine map, not only rigid)
    std::vector<int> jointRows;                           // per joint: standard bone row, or -1
    std::vector<std::string> jointNames;
    const tinygltf::Value* extras = nullptr;              // mesh.extras.plindra, or null
    double unitsPerMetre = kUnitsPerMetre;
    bool anyIndexMissing = false;                         // some vertex had no _PLINDRA_INDEX
    bool anyIndexPresent = false;                         // some vertex had one
};

struct [[nodiscard]] BuiltSkin {
    std::unique_ptr<skin::SkinRecord> record;
    std::string refusal;
    bool orderKept = false;
    std::string orderNote;  // why the order was not kept, when it was not
};

BuiltSkin BuildSkin(MeshVertices mesh);

}  // namespace interop
