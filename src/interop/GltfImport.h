#pragma once
// glTF 2.0 files (.glb or .gltf) back to skin records: each skinned mesh whose weighted joints are bones of
// the standard skeleton becomes a skin, its vertices grouped by their strongest joint into bone ranges and
// a second joint of weight 1/256 or more made a blend; a mesh exported by us and still matching (however
// another tool split and reordered its vertices) keeps the skin file's order. What cannot become a skin is
// refused mesh by mesh with the reason.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QImage>

#include "skin/SkinRecord.h"

namespace interop {

// A second joint lighter than this is dropped: a stored weight would round to nothing.
inline constexpr double kMinBlendWeight = 1.0 / 256;

struct ImportOptions {
    // 0: refuse vertices with weight on more than two joints; 1 or 2: keep that many of the strongest and
    // share the weight out again.
    int maxJoints = 0;
    std::string mesh;  // only the mesh (or its node) of this name; empty: all
};

struct ImportedSkin {
    std::string meshName;
    std::unique_ptr<skin::SkinRecord> record;  // its skinName and textureName as the file gives them
    QImage texture;  // the base-colour picture; null when the mesh has none or it did not decode
    bool orderKept = false;
    std::vector<std::string> notes;  // what the user should know: the order, joints dropped, the texture
    // As our export wrote them for a suit's skin: the suit's name, and the (standard) bone it is worn on;
    // empty otherwise.
    std::string suit, wornOn;
};

struct MeshRefusal {
    std::string mesh;
    std::string reason;
};

struct [[nodiscard]] GltfImport {
    std::string error;  // the file as a whole could not be read; empty otherwise
    std::vector<ImportedSkin> skins;
    std::vector<MeshRefusal> refusals;
    bool childSkeleton = false;  // the file says it was made on the child skeleton
    explicit operator bool() const { return error.empty(); }
};

// path names the file in messages and is where a .gltf's own files are looked for.
GltfImport ImportGltf(std::span<const unsigned char> bytes, const std::string& path, const ImportOptions& options = {});

}  // namespace interop
