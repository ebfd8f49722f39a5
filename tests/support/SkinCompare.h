#pragma once
// Whether a skin saved and read back is the skin it was: everything exactly but the real numbers, which
// keep what "%f" (texture coordinates) and "%g" (vertices) hold. For tests and the fuzz targets alike.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "skin/SkinRecord.h"

namespace skin::test {

// Half a unit in the sixth significant digit, plus the rounding of the float that reads it back (a
// 24-bit mantissa); subnormals keep less.
inline bool SameToSixDigits(float a, float b) { return std::fabs(a - b) <= (5e-6 + 1.2e-7) * std::fabs(a) + 1e-44; }

// Half a unit in the sixth decimal, plus the float that reads it back.
inline bool SameToSixDecimals(float a, float b) { return std::fabs(a - b) <= 5.000001e-7 + 1.2e-7 * std::fabs(a); }

// How near b's reals must be to a's: as the writers keep them (absolute 0), or within absolute of each
// other; and whether the faces may come in another order, each starting at another corner (as another
// program may list them), as long as each keeps its winding.
struct Closeness {
    float absolute = 0;
    bool anyFaceOrder = false;
};

inline std::vector<Face> CanonicalFaces(std::vector<Face> faces) {
    for (Face& f : faces)
        while (f[0] > f[1] || f[0] > f[2]) f = {f[1], f[2], f[0]};
    std::sort(faces.begin(), faces.end());
    return faces;
}

// The first thing in which b is not a. Names are not compared: saving renames the skin.
inline std::string FirstDifference(const SkinRecord& a, const SkinRecord& b, Closeness closeness = {}) {
    auto vertexReal = [&](float x, float y) {
        return closeness.absolute > 0 ? std::fabs(x - y) <= closeness.absolute : SameToSixDigits(x, y);
    };
    auto uvReal = [&](float x, float y) {
        return closeness.absolute > 0 ? std::fabs(x - y) <= closeness.absolute : SameToSixDecimals(x, y);
    };
    auto count = [](const char* what, std::size_t x, std::size_t y) {
        return x == y ? std::string() : std::string(what) + " " + std::to_string(x) + " / " + std::to_string(y);
    };
    for (const std::string& d :
         {count("bones", a.boneCount, b.boneCount), count("faces", a.faceCount, b.faceCount),
          count("texture coordinates", a.uvCount, b.uvCount), count("blends", a.blendCount, b.blendCount),
          count("vertices", a.vertexCount, b.vertexCount), count("positions", a.positions.size(), b.positions.size()),
          count("blended positions", a.blendPositions.size(), b.blendPositions.size())})
        if (!d.empty()) return d;
    if (a.textureName != b.textureName) return "texture name";
    if (a.boneCount > static_cast<std::uint32_t>(kMaxBones)) return "bone count past the table";
    for (std::uint32_t k = 0; k < a.boneCount; ++k) {
        const SkinBone &x = a.bones[k], &y = b.bones[k];
        if (a.boneNames[k] != b.boneNames[k] || x.name != y.name) return "name of bone " + std::to_string(k);
        if (x.nameIndex != y.nameIndex || x.firstVertex != y.firstVertex || x.vertexCount != y.vertexCount ||
            x.firstBlend != y.firstBlend || x.blendCount != y.blendCount)
            return "binding " + std::to_string(k);
    }
    if (closeness.anyFaceOrder ? CanonicalFaces(a.faces) != CanonicalFaces(b.faces) : a.faces != b.faces) return "faces";
    if (a.blendTargets != b.blendTargets) return "blend targets";
    if (a.blendWeights != b.blendWeights) return "blend weights";
    if (a.texU.size() != b.texU.size() || a.texV.size() != b.texV.size()) return "texture coordinate arrays";
    for (std::size_t i = 0; i < a.texU.size(); ++i)
        if (!uvReal(a.texU[i], b.texU[i]) || !uvReal(a.texV[i], b.texV[i]))
            return "texture coordinate " + std::to_string(i) + ": " + std::to_string(a.texU[i]) + " " +
                   std::to_string(a.texV[i]) + " / " + std::to_string(b.texU[i]) + " " + std::to_string(b.texV[i]);
    auto vectors = [&](const char* what, const std::vector<rm::Vector3>& p, const std::vector<rm::Vector3>& q) {
        if (p.size() != q.size()) return std::string(what) + " count";
        for (std::size_t i = 0; i < p.size(); ++i)
            if (!vertexReal(p[i].x, q[i].x) || !vertexReal(p[i].y, q[i].y) || !vertexReal(p[i].z, q[i].z))
                return std::string(what) + " " + std::to_string(i);
        return std::string();
    };
    for (const std::string& d : {vectors("position", a.positions, b.positions), vectors("normal", a.normals, b.normals),
                                 vectors("blended position", a.blendPositions, b.blendPositions),
                                 vectors("blended normal", a.blendNormals, b.blendNormals)})
        if (!d.empty()) return d;
    return {};
}

}  // namespace skin::test
