/*
 * Writes a marker mesh as DirectX text with CRLF line ends. WriteXFile checks the mesh first, then
 * appends positions, faces, normals and the material to one string, with small helpers formatting
 * numbers and lists. A bad mesh throws before any text is built.
 */
#include "XFile.h"

#include <cstdio>
#include <stdexcept>

namespace samplegen {
namespace {

std::string Num(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(v));
    return buffer;
}

// Each component carries its own semicolon; the list separator is added by Vectors.
std::string Vec(const rm::Vector3& v) { return Num(v.x) + ";" + Num(v.y) + ";" + Num(v.z) + ";"; }

std::string Faces(const std::vector<std::array<int, 3>>& faces, const std::string& indent) {
    std::string out = indent + std::to_string(faces.size()) + ";\r\n";
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const auto& f = faces[i];
        // The leading 3 is the corner count. A last face 0, 1, 2 reads "3;0,1,2;;", an earlier one
        // ends in ";,".
        out += indent + "3;" + std::to_string(f[0]) + "," + std::to_string(f[1]) + "," + std::to_string(f[2]) + ";" +
               (i + 1 < faces.size() ? "," : ";") + "\r\n";
    }
    return out;
}

std::string Vectors(const std::vector<rm::Vector3>& vs, const std::string& indent) {
    std::string out = indent + std::to_string(vs.size()) + ";\r\n";
    for (std::size_t i = 0; i < vs.size(); ++i) out += indent + Vec(vs[i]) + (i + 1 < vs.size() ? "," : ";") + "\r\n";
    return out;
}

}  // namespace

std::string WriteXFile(const MarkerMesh& mesh, const std::string& meshName) {
    // Normals share the position indices, so the counts must match.
    if (mesh.normals.size() != mesh.positions.size() || mesh.faces.empty())
        throw std::invalid_argument("marker mesh needs one normal per position and at least one face");
    for (const auto& f : mesh.faces)
        for (int i : f)
            if (i < 0 || static_cast<std::size_t>(i) >= mesh.positions.size())
                throw std::invalid_argument("marker face index out of range");

    std::string out = "xof 0303txt 0032\r\n\r\n";
    out += "Mesh " + meshName + " {\r\n";
    out += Vectors(mesh.positions, "  ");
    out += Faces(mesh.faces, "  ");
    out += "\r\n  MeshNormals {\r\n";
    out += Vectors(mesh.normals, "    ");
    // The same faces serve again as normal indices.
    out += Faces(mesh.faces, "    ");
    // One material, then the face count, then material index 0 for each face.
    out += "  }\r\n\r\n  MeshMaterialList {\r\n    1;\r\n    " + std::to_string(mesh.faces.size()) + ";\r\n";
    for (std::size_t i = 0; i < mesh.faces.size(); ++i)
        out += std::string("    0") + (i + 1 < mesh.faces.size() ? "," : ";") + "\r\n";
    const auto& c = mesh.color;
    out += "    Material {\r\n";
    out += "      " + Num(c[0]) + ";" + Num(c[1]) + ";" + Num(c[2]) + ";" + Num(c[3]) + ";;\r\n";
    // Specular power, followed by the specular and emissive colours.
    out += "      20.000000;\r\n";
    out += "      0.300000;0.300000;0.300000;;\r\n";
    out += "      0.000000;0.000000;0.000000;;\r\n";
    out += "    }\r\n  }\r\n}\r\n";
    return out;
}

}  // namespace samplegen
