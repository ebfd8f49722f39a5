#pragma once
// A skin as designed: vertices in MODEL space (upright figure facing -z, left side towards +x, y up),
// each owned by one standard bone, and the blends that let a bone pull vertices of its neighbour.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "rm/Vector.h"

namespace samplegen {

struct ModelVertex {
    rm::Vector3 position, normal;
    float u = 0, v = 0;  // v counts from the top of the picture as it is seen, as the game's skin files do
    int bone = 0;        // standard bone index
};

// Bone `bone` pulls regular vertex `target` towards where it would carry it, by weight / 32768.
struct ModelBlend {
    int target = 0;
    int bone = 0;
    int weight = 16384;
};

struct SkinModel {
    std::string skinName, textureName;
    std::vector<int> boneOrder;  // standard bone indices in binding order
    std::vector<ModelVertex> vertices;
    std::vector<std::array<int, 3>> faces;  // (b - a) x (c - a) points outwards
    std::vector<ModelBlend> blends;
};

// A part's area of the texture: u0 its left edge, v0 its top edge (v0 < v1).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// One cross-section of a tube: an ellipse about `centre` with half-axes ra (along the tube's `across`
// direction, made square to the tube) and rb (square to both).
struct Ring {
    rm::Vector3 centre;
    float ra = 0, rb = 0;
};

struct TubeDesign {
    std::vector<Ring> rings;         // at least two, in order along the tube
    rm::Vector3 across;              // where the texture seam runs (angle 0); must not lie along the tube
    float startCap = 0, endCap = 0;  // how far the rounded ends reach beyond the first and last ring
    int segments = 16;
    UvRect uv;  // the tube's higher end (on the upright figure) at its top edge, as the game's skins lie
};

// Where the vertices of one tube went, to hang blends on them and to paint its texture.
struct TubeResult {
    int firstVertex = 0, endVertex = 0;
    std::vector<std::vector<int>> ringVertices;  // per design ring, its segments + 1 vertices (seam twice)
    std::vector<float> ringV;                    // v of each design ring
    float vStart = 0, vEnd = 0;                  // v of the tube's two ends (edges of uv)
    UvRect uv;
};

// Which bone owns a vertex: design ring index (-1 for the start cap, rings.size() for the end cap) and
// its model position.
using BoneOf = std::function<int(int ring, rm::Vector3 position)>;
// Optional change of a surface point: (point, outward radial direction, design ring, angle in radians).
using Displace = std::function<rm::Vector3(rm::Vector3 point, rm::Vector3 radial, int ring, float angle)>;

// Appends a closed tube (rounded caps, seam duplicated for the texture) with smooth normals.
TubeResult AddTube(SkinModel& model, const TubeDesign& design, const BoneOf& boneOf, const Displace& displace = {});

// Every vertex of design ring `ring` of `tube` is pulled by `bone` with the weight.
void BlendRing(SkinModel& model, const TubeResult& tube, int ring, int bone, int weight);

}  // namespace samplegen
