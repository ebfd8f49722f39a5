/*
 * Turns the meshes of a glTF model, loaded through tinygltf, into skin records, or lists them with
 * the reason why not. ImportGltf loads the model once, then takes each wanted mesh through
 * ReadMesh, which gathers the primitives into raw vertices, checks and rescales the joint weights
 * and merges split copies, and hands the result to BuildSkin. A failed load goes to the error of
 * the whole import; a mesh that fails becomes a refusal and the loop goes on. The callbacks for
 * files and pictures must be set before loading, and the model must outlive BuildSkin, which reads
 * extras through a pointer into it.
 */
#include "interop/GltfImport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "interop/GltfAccessors.h"
#include "interop/GltfExport.h"
#include "interop/GltfSkinBuild.h"
#include "skin/FileNames.h"

namespace interop {
namespace {

// The library hands each embedded picture here; it is kept encoded and decoded by Qt later.
bool KeepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                    int size, void*) {
    // A negative size counts as zero, so the range cannot run backwards; MaterialPicture later
    // reports empty bytes as a picture that could not be decoded.
    image->image.assign(bytes, bytes + std::max(size, 0));
    image->width = image->height = -1;
    return true;
}

// A .gltf's own files: regular files only, of a bounded size, read as they are named (no expansion of
// "~" or variables) and never written; with no folder to look in (a file from memory), none at all.
constexpr std::uintmax_t kMaxResourceBytes = std::uintmax_t(512) << 20;

// Reaches the callbacks below as their untyped last argument, so they must be registered with a
// pointer to exactly this type.
struct FileAccess {
    bool allowed = false;
};

// The error_code form of is_regular_file makes a missing or unreadable path a plain false instead
// of an exception thrown through the library.
bool ResourceExists(const std::string& path, void* access) {
    std::error_code ec;
    return static_cast<FileAccess*>(access)->allowed && std::filesystem::is_regular_file(path, ec);
}

std::string ResourcePath(const std::string& path, void*) { return path; }

// Reads a whole file into out, or returns false with a line added to error, which may be null.
bool ReadResource(std::vector<unsigned char>* out, std::string* error, const std::string& path, void* access) {
    std::error_code ec;
    // The order of the tests matters: the size is asked only of a path that passed as a regular
    // file, and ec is looked at only after file_size has set it.
    if (!ResourceExists(path, access) || std::filesystem::file_size(path, ec) > kMaxResourceBytes || ec) {
        if (error) *error += "cannot read " + path + " (not a regular file of at most 512 MiB beside the glTF file)\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A failed open sets the fail state without end-of-file, so it is reported here as a failure
    // rather than as an empty file.
    return static_cast<bool>(in) || in.eof();
}

// The callback set has a place for writing as well; failing here keeps an import from creating or
// changing files.
bool WriteNothing(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    if (error) *error += "an import writes no files\n";
    return false;
}

// One vertex as a primitive lists it, before split copies are merged. The index is -1 when the
// mesh gives no usable one.
struct RawVertex {
    std::array<float, 3> position{}, normal{};
    std::array<float, 2> uv{};
    long index = -1;
    std::vector<std::pair<int, double>> joints;  // joint, weight > 0; strongest first after Weigh
};

using MergeKey = std::tuple<std::array<float, 3>, std::array<float, 3>, std::array<float, 2>, long>;

// What ReadMesh hands back. When refusal is filled the mesh may be only partly filled and must not
// be used; material is -1 when no primitive read names one.
struct MeshRead {
    MeshVertices mesh;
    std::string refusal;
    std::vector<std::string> notes;
    int material = -1;
};

std::array<float, 3> Float3(const AccessorValues& a, std::size_t e) {
    return {static_cast<float>(a.At(e, 0)), static_cast<float>(a.At(e, 1)), static_cast<float>(a.At(e, 2))};
}

Vec3d D(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

// Normals from the faces (area-weighted) for a mesh that brings none.
void FaceNormals(std::vector<RawVertex>& vertices, const std::vector<std::array<std::uint32_t, 3>>& triangles) {
    // The sums run in double over all triangles first and are scaled once at the end, so the order
    // of the triangles hardly matters.
    std::vector<Vec3d> sum(vertices.size(), Vec3d{0, 0, 0});
    for (const auto& t : triangles) {
        const Vec3d a = D(vertices[t[0]].position), b = D(vertices[t[1]].position), c = D(vertices[t[2]].position);
        const Vec3d u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The cross product is left unscaled, as its length is twice the triangle's area and so
        // gives the weighting: edges (2,0,0) and (0,3,0) give (0,0,6) for an area of 3.
        const Vec3d n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        for (std::uint32_t i : t)
            for (std::size_t c2 = 0; c2 < 3; ++c2) sum[i][c2] += n[c2];
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // The length is zero for a vertex in no triangle, or one whose triangles have no area or
        // cancel out; it gets (0,1,0) instead of a division by zero.
        const double length = std::sqrt(sum[i][0] * sum[i][0] + sum[i][1] * sum[i][1] + sum[i][2] * sum[i][2]);
        for (std::size_t c = 0; c < 3; ++c)
            vertices[i].normal[c] = length > 0 ? static_cast<float>(sum[i][c] / length) : (c == 1 ? 1.f : 0.f);
    }
}

// One primitive's vertices and triangles appended to the mesh's.
std::string ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& p, std::size_t jointCount,
                          std::vector<RawVertex>& vertices, std::vector<std::array<std::uint32_t, 3>>& triangles,
                          bool& missingNormals, bool& missingIndex, bool& presentIndex) {
    // Strips and fans would need their own unrolling; the code below takes three list entries as
    // one triangle.
    if (p.mode != TINYGLTF_MODE_TRIANGLES)
        return "its primitives are not triangles (mode " + std::to_string(p.mode) + "); export it triangulated";
    // An absent attribute reads as -1, so the tests for "not there" are all a comparison with
    // zero.
    auto attribute = [&](const char* name) {
        const auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    if (attribute("POSITION") < 0) return "a primitive has no positions";
    if (attribute("JOINTS_0") < 0 || attribute("WEIGHTS_0") < 0) return "it is not skinned (no JOINTS_0 and WEIGHTS_0)";
    const AccessorValues positions = ReadAccessor(model, attribute("POSITION"), 3);
    if (!positions) return positions.error;
    // Each primitive counts its vertices from 0 but all share one list, so first is added to its
    // numbers: after a primitive of 100 vertices, vertex 5 of the next becomes 105.
    const std::size_t n = positions.count, first = vertices.size();
    // Gives the accessor's own error, or a mismatch with the number of positions; an empty text
    // means that elements 0 to n-1 can be read.
    auto sized = [&](const AccessorValues& a, const char* what) -> std::string {
        if (!a) return a.error;
        return a.count == n ? std::string() : std::string(what) + " and positions differ in count";
    };
    AccessorValues normals, uvs, indexes;
    if (attribute("NORMAL") >= 0) {
        normals = ReadAccessor(model, attribute("NORMAL"), 3);
        if (std::string e = sized(normals, "normals"); !e.empty()) return e;
    } else missingNormals = true;
    if (attribute("TEXCOORD_0") >= 0) {
        uvs = ReadAccessor(model, attribute("TEXCOORD_0"), 2);
        if (std::string e = sized(uvs, "texture coordinates"); !e.empty()) return e;
    }
    if (attribute(kIndexAttribute) >= 0) {
        indexes = ReadAccessor(model, attribute(kIndexAttribute), 1);
        if (std::string e = sized(indexes, kIndexAttribute); !e.empty()) return e;
    } else missingIndex = true;
    // The new vertices must exist before the weights are read, since the loop below adds to their
    // joint lists. A later error leaves them half filled, which is harmless as ReadMesh then
    // refuses the mesh.
    vertices.resize(first + n);
    // Each set brings up to four joints per vertex, so a vertex with six uses JOINTS_0 and
    // JOINTS_1. The loop ends at the first set that lacks either half; set 0 was checked above.
    for (int set = 0;; ++set) {
        const int j = attribute(("JOINTS_" + std::to_string(set)).c_str());
        const int w = attribute(("WEIGHTS_" + std::to_string(set)).c_str());
        if (j < 0 || w < 0) break;
        const AccessorValues joints = ReadAccessor(model, j, 4), weights = ReadAccessor(model, w, 4);
        if (std::string e = sized(joints, "joints"); !e.empty()) return e;
        if (std::string e = sized(weights, "weights"); !e.empty()) return e;
        for (std::size_t e = 0; e < n; ++e)
            for (std::size_t c = 0; c < 4; ++c) {
                const double weight = weights.At(e, c), joint = joints.At(e, c);
                // Unused slots have weight 0 and are skipped before the joint is checked, so
                // whatever joint number they hold cannot refuse the mesh.
                if (!(weight > 0)) continue;
                if (!std::isfinite(weight)) return "a weight is not a number";
                if (!(joint >= 0 && joint < double(jointCount)))
                    return "a vertex names joint " + std::to_string(joint) + ", the skin has " + std::to_string(jointCount);
                // A joint named twice by one vertex is added up, 0.25 and 0.25 becoming one entry
                // of 0.5. Later code counts entries as distinct joints, so a repeat would look
                // like a further bone.
                auto& list = vertices[first + e].joints;
                const int index = static_cast<int>(joint);
                auto same = std::find_if(list.begin(), list.end(), [&](const auto& q) { return q.first == index; });
                if (same == list.end()) list.emplace_back(index, weight);
                else same->second += weight;
            }
    }
    for (std::size_t e = 0; e < n; ++e) {
        RawVertex& v = vertices[first + e];
        v.position = Float3(positions, e);
        // A count of 0 means the attribute was absent; the vertex then keeps its zero normal, to
        // be replaced by FaceNormals.
        if (normals.count) v.normal = Float3(normals, e);
        if (uvs.count) v.uv = {static_cast<float>(uvs.At(e, 0)), static_cast<float>(uvs.At(e, 1))};
        if (indexes.count) {
            const double i = indexes.At(e, 0);
            // Only whole numbers from 0 to below 1e9 are taken, a range that fits a 32-bit long;
            // 12.5 or -3 becomes -1. One mesh can set both flags, which tells a partly lost index
            // from one that was never there.
            v.index = i >= 0 && i < 1e9 && i == std::floor(i) ? static_cast<long>(i) : -1;
            (v.index < 0 ? missingIndex : presentIndex) = true;
        }
        for (float c : v.position)
            if (!std::isfinite(c)) return "a position is not a number";
    }
    std::vector<std::uint32_t> list;
    if (p.indices >= 0) {
        const AccessorValues idx = ReadAccessor(model, p.indices, 1);
        if (!idx) return idx.error;
        for (std::size_t e = 0; e < idx.count; ++e) {
            const double i = idx.At(e, 0);
            // The test is against this primitive's own count, before first is added, so a triangle
            // cannot reach into another primitive's vertices. Written as a negation, it also
            // catches a value that is not a number.
            if (!(i >= 0 && i < double(n))) return "a triangle names a vertex the primitive has not";
            list.push_back(static_cast<std::uint32_t>(first + static_cast<std::size_t>(i)));
        }
    } else
        for (std::size_t e = 0; e < n; ++e) list.push_back(static_cast<std::uint32_t>(first + e));
    // Seven entries, for example, leave one over; the loop below reads three at a time and would
    // run past the end of the list.
    if (list.size() % 3) return "its triangle list does not end on a whole triangle";
    for (std::size_t t = 0; t < list.size(); t += 3) triangles.push_back({list[t], list[t + 1], list[t + 2]});
    return {};
}

// One transform per joint, in the order of the skin's joints. Without matrices in the file each is
// a default Rigid; on failure error is filled and the result is empty.
std::vector<Rigid> InverseBinds(const tinygltf::Model& model, const tinygltf::Skin& s, std::string* error) {
    std::vector<Rigid> out(s.joints.size());
    if (s.inverseBindMatrices < 0) return out;
    const AccessorValues m = ReadAccessor(model, s.inverseBindMatrices, 16);
    if (!m || m.count < s.joints.size()) {
        *error = m ? "the skin has fewer inverse bind matrices than joints" : m.error;
        return {};
    }
    for (std::size_t j = 0; j < out.size(); ++j) {
        // glTF stores a matrix column by column, so the element at row r and column c is number c
        // * 4 + r: row 0 of column 1 is element 4, and the translation is elements 12 to 14.
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t r = 0; r < 3; ++r) out[j].r[r][c] = m.At(j, c * 4 + r);
        for (std::size_t r = 0; r < 3; ++r) out[j].t[r] = m.At(j, 12 + r);
    }
    return out;
}

// Gathers one mesh into merged vertices that BuildSkin can take, or fills refusal and stops at the
// first problem. The order of the steps counts: weights are sorted and cut before they are
// rescaled, and joints are judged only by the weights left after that.
MeshRead ReadMesh(const tinygltf::Model& model, const tinygltf::Mesh& mesh, const tinygltf::Node* node,
                  const ImportOptions& options, double unitsPerMetre) {
    MeshRead out;
    MeshVertices& m = out.mesh;
    m.unitsPerMetre = unitsPerMetre;
    if (!node || node->skin < 0 || static_cast<std::size_t>(node->skin) >= model.skins.size()) {
        out.refusal = "it has no skin (no node binds it to joints)";
        return out;
    }
    const tinygltf::Skin& s = model.skins[static_cast<std::size_t>(node->skin)];
    // jointNames, jointRows, inverseBinds and the skin's joints run in parallel, so each joint
    // adds an entry even when its node is invalid. A joint that is no standard bone gets row -1
    // and is refused only if it carries weight.
    for (int j : s.joints) {
        const bool valid = j >= 0 && static_cast<std::size_t>(j) < model.nodes.size();
        const std::string name = valid ? model.nodes[static_cast<std::size_t>(j)].name : "(node " + std::to_string(j) + ")";
        const std::optional<int> row = skel::matchStandardBone(skel::AdultSkeleton, name);
        m.jointNames.push_back(name);
        m.jointRows.push_back(row ? *row : -1);
    }
    std::string error;
    m.inverseBinds = InverseBinds(model, s, &error);
    // The text is tested and not the list, because a skin without joints gives an empty list too.
    if (!error.empty()) {
        out.refusal = error;
        return out;
    }
    std::vector<RawVertex> raw;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    bool missingNormals = false;
    for (const tinygltf::Primitive& p : mesh.primitives) {
        // A skin has one texture, so the first primitive that names a material decides it for the
        // mesh.
        if (out.material < 0) out.material = p.material;
        if (std::string e = ReadPrimitive(model, p, s.joints.size(), raw, triangles, missingNormals,
                                      m.anyIndexMissing, m.anyIndexPresent);
            !e.empty()) {
            out.refusal = e;
            return out;
        }
    }
    if (raw.empty()) {
        out.refusal = "it has no vertices";
        return out;
    }
    if (missingNormals) {
        FaceNormals(raw, triangles);
        out.notes.push_back("it brings no normals: they were made from the faces");
    }
    // Weights: strongest first; more than two joints are refused unless the user lets the weakest go.
    std::size_t over = 0, most = 0, weightless = 0;
    // Each name is listed once, in the order met, so the refusal stays short however many vertices
    // use the joint.
    std::vector<std::string> strangers;
    std::vector<bool> weighted(m.jointNames.size(), false);
    for (RawVertex& v : raw) {
        // Sorting comes before the cut, so the list loses its weakest joints from the end; being
        // stable, it keeps joints of equal weight in the order the file lists them.
        std::stable_sort(v.joints.begin(), v.joints.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (v.joints.empty()) ++weightless;
        if (v.joints.size() > 2) {
            ++over;
            most = std::max(most, v.joints.size());
        }
        const std::size_t keep = options.maxJoints > 0 ? static_cast<std::size_t>(options.maxJoints) : v.joints.size();
        if (v.joints.size() > keep) v.joints.resize(keep);
        // What is left is rescaled to a sum of 1: of 0.5, 0.3 and 0.2 with two joints kept, 0.5
        // and 0.3 become 0.625 and 0.375. A vertex without joints skips both loops, so nothing is
        // divided by zero.
        double sum = 0;
        for (const auto& [j, w] : v.joints) sum += w;
        for (auto& [j, w] : v.joints) {
            w /= sum;
            weighted[static_cast<std::size_t>(j)] = true;
            const std::string& name = m.jointNames[static_cast<std::size_t>(j)];
            if (m.jointRows[static_cast<std::size_t>(j)] < 0 &&
                std::find(strangers.begin(), strangers.end(), name) == strangers.end())
                strangers.push_back(name);
        }
    }
    if (weightless) {
        out.refusal = std::to_string(weightless) + " vertices have no weight on any joint";
        return out;
    }
    // The count was taken before the cut, so it also serves the note below when the user allowed
    // dropping.
    if (over && options.maxJoints == 0) {
        out.refusal = std::to_string(over) + " vertices have weight on more than two joints (up to " + std::to_string(most) +
                      "); the game blends two bones at most: --max-joints 2 keeps the two strongest";
        return out;
    }
    if (over)
        out.notes.push_back("the weakest joints of " + std::to_string(over) + " vertices were dropped (up to " +
                            std::to_string(most) + " joints each)");
    if (!strangers.empty()) {
        std::string list;
        for (const std::string& n : strangers) list += (list.empty() ? "" : ", ") + n;
        out.refusal = "joints that are not bones of the skeleton carry weight: " + list;
        return out;
    }
    // A bone's weight on two nodes cannot be told apart from a blend of the bone on its own vertex.
    for (std::size_t a = 0; a < weighted.size(); ++a)
        for (std::size_t b = a + 1; b < weighted.size() && weighted[a]; ++b)
            if (weighted[b] && m.jointRows[a] == m.jointRows[b]) {
                // The row is a valid place in the skeleton here, since weighted joints with row -1
                // were refused just above.
                out.refusal = std::string("two joints that carry weight are the one bone ") +
                              skel::AdultSkeleton[static_cast<std::size_t>(m.jointRows[a])].name + " (nodes " +
                              std::to_string(s.joints[a]) + " \"" + m.jointNames[a] + "\" and " +
                              std::to_string(s.joints[b]) + " \"" + m.jointNames[b] + "\")";
                return out;
            }
    // Another tool splits a vertex where its faces part: the copies share everything and come back as one.
    std::map<MergeKey, std::uint32_t> merged;
    // Maps each raw vertex to its merged one: if raw vertex 2 equals raw vertex 0, the entries are
    // 0, 1, 0.
    std::vector<std::uint32_t> to(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const RawVertex& v = raw[i];
        // The size of m.vertices is the place a new vertex is about to take; for a known key the
        // stored place is kept and nothing is added.
        const auto [it, added] = merged.try_emplace(MergeKey{v.position, v.normal, v.uv, v.index},
                                                    static_cast<std::uint32_t>(m.vertices.size()));
        to[i] = it->second;
        if (!added) continue;
        MergedVertex w;
        w.position = D(v.position);
        w.normal = D(v.normal);
        w.u = v.uv[0];
        w.v = v.uv[1];
        w.index = v.index;
        w.jointCount = std::min<std::size_t>(v.joints.size(), 2);
        for (std::size_t j = 0; j < w.jointCount; ++j) {
            w.joints[j] = v.joints[j].first;
            w.weights[j] = v.joints[j].second;
        }
        m.vertices.push_back(w);
    }
    // Triangles still speak of raw vertices and can be renumbered only once every raw vertex has
    // its place.
    for (const auto& t : triangles) m.triangles.push_back({to[t[0]], to[t[1]], to[t[2]]});
    return out;
}

// A text of our extras, empty when it is not there.
std::string ExtrasText(const tinygltf::Value* ours, const char* key) {
    return ours && ours->IsObject() && ours->Has(key) && ours->Get(key).IsString() ? ours->Get(key).Get<std::string>()
                                                                                  : std::string();
}

// The encoded base-colour picture of a material, decoded; null when there is none or it does not decode.
QImage MaterialPicture(const tinygltf::Model& model, int material, std::string* note) {
    // Follows material, texture and image in turn, where each link may be missing. A missing link
    // gives a null picture without a note; only a picture that is there but fails to load sets
    // one.
    if (material < 0 || static_cast<std::size_t>(material) >= model.materials.size()) return {};
    const int t = model.materials[static_cast<std::size_t>(material)].pbrMetallicRoughness.baseColorTexture.index;
    if (t < 0 || static_cast<std::size_t>(t) >= model.textures.size()) return {};
    const int source = model.textures[static_cast<std::size_t>(t)].source;
    if (source < 0 || static_cast<std::size_t>(source) >= model.images.size()) return {};
    const std::vector<unsigned char>& bytes = model.images[static_cast<std::size_t>(source)].image;
    QImage picture;
    // The bound of 1 GiB also keeps the size within an int for the cast below.
    if (bytes.empty() || bytes.size() > (std::size_t(1) << 30) ||
        !picture.loadFromData(bytes.data(), static_cast<int>(bytes.size())))
        *note = "its texture could not be decoded";
    return picture;
}

}  // namespace

// An error means nothing was imported. Otherwise each mesh that passes the name filter ends up in
// either skins or refusals, so a successful result may still hold no skin.
GltfImport ImportGltf(std::span<const unsigned char> bytes, const std::string& path, const ImportOptions& options) {
    GltfImport out;
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(KeepImageBytes, nullptr);
    // The loader is given the address of this local, so it has to live until loading is done.
    FileAccess access{!path.empty()};
    loader.SetFsCallbacks({ResourceExists, ResourcePath, ReadResource, WriteNothing, &access});
    std::string error, warning;
    // The size is checked first because comparing four bytes of a shorter input would read past
    // its end.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    // The loader takes a 32-bit length; a larger size would be cut short by the casts below.
    if (bytes.size() > UINT32_MAX) {
        out.error = "the file is too large";
        return out;
    }
    const bool loaded =
        binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), static_cast<unsigned>(bytes.size()),
                                             skin::DirectoryPart(path))
               : loader.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size()), skin::DirectoryPart(path));
    if (!loaded) {
        out.error = "not a glTF file that can be read: " + (error.empty() ? std::string("no reason given") : error);
        while (!out.error.empty() && (out.error.back() == '\n' || out.error.back() == '\r')) out.error.pop_back();
        return out;
    }
    double unitsPerMetre = kUnitsPerMetre;
    if (model.asset.extras.Has(kExtrasKey)) {
        const tinygltf::Value& ours = model.asset.extras.Get(kExtrasKey);
        if (ours.Has("unitsPerMetre") && ours.Get("unitsPerMetre").IsNumber()) {
            const double u = ours.Get("unitsPerMetre").GetNumberAsDouble();
            // Zero, negative or infinite scales are ignored and the default stays.
            if (u > 0 && std::isfinite(u)) unitsPerMetre = u;
        }
        out.childSkeleton = ours.Has("skeleton") && ours.Get("skeleton").IsString() &&
                            ours.Get("skeleton").Get<std::string>() == "child";
    }
    for (std::size_t k = 0; k < model.meshes.size(); ++k) {
        const tinygltf::Mesh& mesh = model.meshes[k];
        // The first node with a skin is preferred, else the first that uses the mesh: with nodes A
        // (no skin), B and C (both skinned), A is taken, then replaced by B, and C changes
        // nothing.
        const tinygltf::Node* node = nullptr;
        for (const tinygltf::Node& n : model.nodes)
            if (n.mesh == static_cast<int>(k) && (!node || (node->skin < 0 && n.skin >= 0))) node = &n;
        std::string name = !mesh.name.empty() ? mesh.name : node && !node->name.empty() ? node->name : "mesh " + std::to_string(k);
        if (!options.mesh.empty() && options.mesh != name && !(node && node->name == options.mesh)) continue;
        MeshRead read = ReadMesh(model, mesh, node, options, unitsPerMetre);
        if (!read.refusal.empty()) {
            out.refusals.push_back({name, read.refusal});
            continue;
        }
        read.mesh.name = name;
        // Points into model, so it is valid only while model lives; BuildSkin runs well within
        // that.
        read.mesh.extras = mesh.extras.Has(kExtrasKey) ? &mesh.extras.Get(kExtrasKey) : nullptr;
        BuiltSkin built = BuildSkin(std::move(read.mesh));
        if (!built.record) {
            out.refusals.push_back({name, built.refusal});
            continue;
        }
        ImportedSkin s;
        s.meshName = name;
        s.record = std::move(built.record);
        s.orderKept = built.orderKept;
        const tinygltf::Value* ours = mesh.extras.Has(kExtrasKey) ? &mesh.extras.Get(kExtrasKey) : nullptr;
        s.suit = ExtrasText(ours, "suit");
        s.wornOn = ExtrasText(ours, "wornOn");
        // The name is replaced by the skeleton's own spelling, and one that matches no bone is
        // cleared, so a filled wornOn is always a name from the skeleton.
        if (const std::optional<int> row = skel::matchStandardBone(skel::AdultSkeleton, s.wornOn))
            s.wornOn = skel::AdultSkeleton[static_cast<std::size_t>(*row)].name;
        else
            s.wornOn.clear();
        s.notes = std::move(read.notes);
        if (!built.orderKept)
            s.notes.push_back("the skin file's vertex order was not kept (" + built.orderNote +
                              "): a new order was built, so warp files and UV map templates made before may not fit");
        std::string note;
        s.texture = MaterialPicture(model, read.material, &note);
        if (!note.empty()) s.notes.push_back(note);
        out.skins.push_back(std::move(s));
    }
    // Both lists are empty only when no mesh got past the name filter, as any other mesh leaves an
    // entry in one of them.
    if (out.skins.empty() && out.refusals.empty())
        out.error = options.mesh.empty() ? "the file has no mesh" : "the file has no mesh named " + options.mesh;
    return out;
}

}  // namespace interop
