// libFuzzer target: reads the input as a text model (.x) and loads it into a mesh builder as the light
// markers are loaded. A refusal must say why and keep nothing; a model read must have every index inside
// its mesh, every number finite and a face; the builder must keep it whole or not at all, and draw it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "rm/MeshBuilder.h"
#include "rm/Visual.h"
#include "rm/XModel.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

bool Finite(const rm::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    const rm::XReadResult read = rm::ReadXModel(bytes);
    if (!read.problem.empty()) {
        Require(read.meshes.empty());
        Require(read.problem.rfind("line ", 0) == 0 || read.problem == "out of memory");
    } else {
        bool anyFace = false;
        for (const rm::XMesh& mesh : read.meshes) {
            for (const rm::Vector3& p : mesh.positions) Require(Finite(p));
            for (const rm::Vector3& n : mesh.normals) Require(Finite(n));
            for (const rm::XFace& face : mesh.faces) {
                anyFace = true;
                Require(face.vertices.size() >= 3);
                Require(face.normals.empty() || face.normals.size() == face.vertices.size());
                for (const std::uint32_t v : face.vertices) Require(v < mesh.positions.size());
                for (const std::uint32_t n : face.normals) Require(n < mesh.normals.size());
            }
        }
        Require(anyFace);
    }

    auto builder = rm::MeshBuilder::Create();
    std::string problem;
    const rm::Result loaded = builder->LoadModel(bytes, "fuzz.x", &problem);
    if (rm::Failed(loaded)) {
        Require(builder->GetFaceCount() == 0 && builder->GetVertexCount() == 0);
        Require(problem.rfind("fuzz.x: ", 0) == 0);
        return 0;
    }
    Require(read.problem.empty() && builder->GetFaceCount() > 0);
    for (std::uint32_t f = 0; f < builder->GetFaceCount(); ++f) {
        const auto corners = builder->GetFaceCorners(f);
        Require(corners.size() >= 3);
        for (const auto& c : corners) {
            Require(c.vertex < builder->GetVertexCount());
            Require(Finite(builder->GetVertex(c.vertex)));
            if (c.normal != rm::MeshBuilder::kNoNormal) Require(Finite(builder->GetNormal(c.normal)));
        }
    }
    std::vector<rm::VisualBatch> batches;
    builder->GetBatches(batches);
    Require(batches.size() == 1);
    for (std::uint32_t i = 0; i < batches[0].triangleCount * 3; ++i) Require(batches[0].indices[i] < batches[0].vertexCount);
    return 0;
}
