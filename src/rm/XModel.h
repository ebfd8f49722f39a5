#pragma once
// Text DirectX model files (.x) in the part of the format the light markers are written in: the header
// "xof 03nntxt 0032" (or 0064), comments, template declarations (skipped), frames with their transform
// matrices, and meshes with their positions, faces, normals, material list (inline materials) and texture
// coordinates (checked, not kept). Anything else - binary or compressed files, other objects, references
// to objects, texture file names - is refused with the line it was found on. Counts, indices and numbers
// are checked before anything is kept, so a damaged file can only be refused.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rm/Color.h"
#include "rm/Vector.h"

namespace rm {

struct XFace {
    std::vector<std::uint32_t> vertices;  // into the mesh's positions, in the file's order (its winding)
    std::vector<std::uint32_t> normals;   // into the mesh's normals, one per corner; empty without normals
    Color color = 0xFFFFFFFF;             // the face's material's colour; white without a material
};

struct XMesh {
    std::vector<Vector3> positions;  // placed by the frames around the mesh, in the file's (left-handed) space
    std::vector<Vector3> normals;    // turned as the positions are, not yet made unit
    std::vector<XFace> faces;
};

struct XReadResult {
    std::vector<XMesh> meshes;  // at least one face among them when problem is empty
    std::string problem;        // "line N: what is wrong"; empty when the file was read
};

// Reads the whole file's bytes.
[[nodiscard]] XReadResult ReadXModel(std::span<const unsigned char> bytes);

}  // namespace rm
