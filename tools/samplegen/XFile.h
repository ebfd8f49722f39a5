#pragma once
// Text DirectX model files ("xof 0303txt 0032"): one bare Mesh with its normals and one material.
// Coordinates are written as given (left-handed, +y up) and faces as given (front faces clockwise seen
// from outside, i.e. (b - a) x (c - a) points outwards).
#include <array>
#include <string>
#include <vector>

#include "rm/Vector.h"

namespace samplegen {

struct MarkerMesh {
    std::vector<rm::Vector3> positions;
    std::vector<rm::Vector3> normals;  // one per position
    std::vector<std::array<int, 3>> faces;
    std::array<float, 4> color{0.7f, 0.7f, 0.7f, 1.0f};  // r, g, b, a of the one material
};

std::string WriteXFile(const MarkerMesh& mesh, const std::string& meshName);

}  // namespace samplegen
