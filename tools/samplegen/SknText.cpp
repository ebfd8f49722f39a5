#include "SknText.h"

#include "skin/TextNumbers.h"

namespace samplegen {

using skin::FormatF;
using skin::FormatG;

std::string WriteSknText(const SknFile& f) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\r\n"; };
    auto num = [](long v) { return std::to_string(v); };
    line(f.skinName);
    line(f.textureName);
    line(num(static_cast<long>(f.boneNames.size())));
    for (const auto& name : f.boneNames) line(name);
    line(num(static_cast<long>(f.faces.size())));
    for (const auto& face : f.faces) line(num(face[0]) + " " + num(face[1]) + " " + num(face[2]));
    line(num(static_cast<long>(f.bindings.size())));
    for (const auto& b : f.bindings)
        line(num(b.nameIndex) + " " + num(b.firstVertex) + " " + num(b.vertexCount) + " " + num(b.firstBlend) + " " +
             num(b.blendCount));
    line(num(static_cast<long>(f.uvs.size())));
    for (const auto& uv : f.uvs) line(FormatF(uv[0]) + " " + FormatF(uv[1]));
    line(num(static_cast<long>(f.blends.size())));
    for (const auto& b : f.blends) line(num(b[0]) + " " + num(b[1]));
    line(num(static_cast<long>(f.vertices.size())));
    for (const auto& v : f.vertices)
        line(FormatG(v[0].x) + " " + FormatG(v[0].y) + " " + FormatG(v[0].z) + " " + FormatG(v[1].x) + " " +
             FormatG(v[1].y) + " " + FormatG(v[1].z));
    return out;
}

}  // namespace samplegen
