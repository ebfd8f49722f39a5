/*
 * Collects polygon faces from a model file or from caller arrays and turns them into triangles for
 * drawing. Faces index a run of corners, and each corner indexes a position and perhaps a normal,
 * so the four arrays must change together. Loading replaces them, AddFaces appends to them, and
 * both check their input before touching them. Drawing and CreateMesh work from a flattened copy
 * that is built on demand and kept until an edit invalidates it.
 */
#include "rm/MeshBuilder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <tuple>

#include "rm/FileBytes.h"
#include "rm/Mesh.h"
#include "rm/SearchPath.h"
#include "rm/XModel.h"

namespace rm {
namespace {

// A corner's position and normal as bits: corners that agree in both share one vertex, as they
// do in the model when it is drawn.
using CornerKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, bool>;
CornerKey KeyOf(Vector3 p, const Vector3* n) {
    const Vector3 m = n ? *n : Vector3{};
    return {std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(p.y), std::bit_cast<std::uint32_t>(p.z),
            std::bit_cast<std::uint32_t>(m.x), std::bit_cast<std::uint32_t>(m.y), std::bit_cast<std::uint32_t>(m.z),
            n != nullptr};
}

}  // namespace

std::shared_ptr<MeshBuilder> MeshBuilder::Create() { return std::make_shared<MeshBuilder>(Key{}); }

// Runs the callbacks from the destructor body, while the builder's own members still exist.
MeshBuilder::~MeshBuilder() { RunDestroyCallbacks(); }

Result MeshBuilder::Load(const std::string& nameOrPath, std::string* problem) {
    const auto say = [problem](std::string text) {
        if (problem) *problem = std::move(text);
    };
    const auto found = SearchPath::Find(nameOrPath);
    if (!found) {
        say(nameOrPath + ": not found in " + SearchPath::FolderList());
        return D3DRMERR_FILENOTFOUND;
    }
    std::vector<unsigned char> bytes;
    if (const Result r = ReadRegularFile(*found, kMaxFileBytes, &bytes); Failed(r)) {
        say(found->string() + ": " + (r == D3DRMERR_BADFILE ? "not a regular file of at most 1 MiB" : "cannot be read"));
        return r;
    }
    return LoadModel(bytes, found->string(), problem);
}

// Gathers everything in local arrays and moves them in at the end, so a model that fails to parse,
// has no usable face or runs out of memory leaves the builder as it was.
Result MeshBuilder::LoadModel(std::span<const unsigned char> bytes, const std::string& fileName, std::string* problem) {
    const auto say = [problem, &fileName](const std::string& text) {
        if (problem) *problem = fileName + ": " + text;
    };
    const XReadResult read = ReadXModel(bytes);
    if (!read.problem.empty()) {
        say(read.problem);
        return D3DRMERR_BADFILE;
    }

    std::vector<Vector3> positions, normals;
    std::vector<Corner> corners;
    std::vector<Face> faces;
    try {
        // Lives across all meshes of the file, so equal corners of different meshes share one
        // entry too.
        std::map<CornerKey, Corner> shared;
        for (const XMesh& mesh : read.meshes) {
            for (const XFace& face : mesh.faces) {
                // A corner on the place of an earlier one of its face adds nothing; a face left with fewer
                // than three corners has no area and is not drawn.
                std::vector<std::size_t> kept;
                // Keeps places in the face's corner list, not vertex indices, because face.normals
                // is looked up by the same k. Corners A, B, B, C keep 0, 1, 3 and become a
                // triangle; A, B, A, B keep two and the face is dropped.
                for (std::size_t k = 0; k < face.vertices.size(); ++k) {
                    const Vector3 p = mesh.positions[face.vertices[k]];
                    if (std::none_of(kept.begin(), kept.end(),
                                     [&](std::size_t j) { return mesh.positions[face.vertices[j]] == p; }))
                        kept.push_back(k);
                }
                if (kept.size() < 3) continue;
                faces.push_back({std::uint32_t(corners.size()), std::uint32_t(kept.size()), face.color});
                for (const std::size_t k : kept) {
                    const Vector3 p = mesh.positions[face.vertices[k]];
                    const bool hasNormal = !face.normals.empty();
                    const Vector3 n = hasNormal ? mesh.normals[face.normals[k]] : Vector3{};
                    // The candidate takes the current array sizes as its indices, which are right
                    // just when it is inserted and the pushes below follow. The key holds the
                    // normal as read, before Normalize, and a position met with two different
                    // normals is stored twice.
                    const auto [at, added] = shared.try_emplace(KeyOf(p, hasNormal ? &n : nullptr),
                                                                Corner{std::uint32_t(positions.size()),
                                                                       hasNormal ? std::uint32_t(normals.size()) : kNoNormal});
                    if (added) {
                        positions.push_back(p);
                        if (hasNormal) normals.push_back(Normalize(n));
                    }
                    corners.push_back(at->second);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        say("out of memory");
        return D3DRMERR_BADALLOC;
    }
    if (faces.empty()) {
        say("every face of the model has no area");
        return D3DRMERR_BADFILE;
    }
    positions_ = std::move(positions);
    normals_ = std::move(normals);
    corners_ = std::move(corners);
    faces_ = std::move(faces);
    Invalidate();
    return D3DRM_OK;
}

// faceData is a run of faces ended by 0: a corner count, then that many vertex indices, or vertex
// and normal index pairs when normals are given. One triangle is 3, 0,1,2, 0 without normals and
// 3, 0,0, 1,0, 2,0, 0 with a single shared one.
Result MeshBuilder::AddFaces(std::uint32_t vertexCount, const Vector3* vertices, std::uint32_t normalCount,
                             const Vector3* normals, const std::uint32_t* faceData) {
    if (!faceData || (vertexCount > 0 && !vertices) || (normalCount > 0 && !normals)) return D3DRMERR_BADVALUE;
    const bool pairs = normalCount > 0;
    // Indices in faceData count from this call's arrays; the bases shift them past what is already
    // held. With 8 positions present, vertex 2 is stored as 10.
    const auto vBase = std::uint32_t(positions_.size());
    const auto nBase = std::uint32_t(normals_.size());
    std::vector<Corner> corners;
    std::vector<Face> faces;
    const std::uint32_t* p = faceData;
    while (*p != 0) {
        const std::uint32_t n = *p++;
        if (n < 3) return D3DRMERR_BADVALUE;
        // The start counts the corners already held plus those gathered so far in this call, since
        // the latter are appended in one block below.
        Face face{std::uint32_t(corners_.size() + corners.size()), n, 0xFFFFFFFF};
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t v = *p++;
            const std::uint32_t nn = pairs ? *p++ : kNoNormal;
            if (v >= vertexCount || (pairs && nn >= normalCount)) return D3DRMERR_BADVALUE;
            corners.push_back({vBase + v, pairs ? nBase + nn : kNoNormal});
        }
        faces.push_back(face);
    }
    // Reached once the whole list has passed, so a bad index in a late face adds nothing. Unused
    // vertices and normals are appended as well, which keeps the shifted indices true.
    positions_.insert(positions_.end(), vertices, vertices + vertexCount);
    for (std::uint32_t i = 0; i < normalCount; ++i) normals_.push_back(Normalize(normals[i]));
    corners_.insert(corners_.end(), corners.begin(), corners.end());
    faces_.insert(faces_.end(), faces.begin(), faces.end());
    Invalidate();
    return D3DRM_OK;
}

Color MeshBuilder::GetFaceColor(std::uint32_t face) const {
    return face < faces_.size() ? faces_[face].color : 0xFF000000;
}

Result MeshBuilder::SetFaceColor(std::uint32_t face, Color color) {
    if (face >= faces_.size()) return D3DRMERR_BADVALUE;
    faces_[face].color = color;
    Invalidate();
    return D3DRM_OK;
}

// Recolours the faces present now; those added later by AddFaces start at opaque white.
Result MeshBuilder::SetColor(Color color) {
    for (auto& f : faces_) f.color = color;
    Invalidate();
    return D3DRM_OK;
}

// Needs no Invalidate: the quality is not part of the flattened data but is read afresh by
// GetBatches and CreateMesh.
Result MeshBuilder::SetQuality(std::uint32_t quality) {
    quality_ = quality;
    return D3DRM_OK;
}

Result MeshBuilder::Scale(float sx, float sy, float sz) {
    if (sx == 0 || sy == 0 || sz == 0) return D3DRMERR_BADVALUE;
    for (auto& p : positions_) p = {p.x * sx, p.y * sy, p.z * sz};
    // Normals take the inverse factors to stay perpendicular to their surface. Under (2, 1, 1) the
    // edge (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes (0.5, 1, 0) before
    // normalizing, and their dot product is still 0.
    for (auto& n : normals_) n = Normalize(Vector3{n.x / sx, n.y / sy, n.z / sz});
    Invalidate();
    return D3DRM_OK;
}

Result MeshBuilder::GetBox(Box* box) const {
    if (!box) return D3DRMERR_BADVALUE;
    *box = {};
    if (positions_.empty()) return D3DRM_OK;
    // Starts from a real position, so the origin is not drawn into the box of a model that lies
    // away from it. Positions that no face uses count too.
    Box b{positions_[0], positions_[0]};
    for (const auto& p : positions_) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    *box = b;
    return D3DRM_OK;
}

std::vector<MeshBuilder::Corner> MeshBuilder::GetFaceCorners(std::uint32_t face) const {
    if (face >= faces_.size()) return {};
    const Face& f = faces_[face];
    return {corners_.begin() + f.firstCorner, corners_.begin() + f.firstCorner + f.cornerCount};
}

// Gives each face its own copy of its vertices, because colour belongs to the face while the
// renderer reads it per vertex.
void MeshBuilder::BuildDrawData() const {
    if (drawValid_) return;
    drawVertices_.clear();
    drawTriangles_.clear();
    for (const Face& f : faces_) {
        // Reading c[0] to c[2] relies on each face having at least three corners, which LoadModel
        // and AddFaces both enforce.
        const Corner* c = corners_.data() + f.firstCorner;
        // Corners without a normal take the plane's: (b - a) x (c - a), outwards for a front face.
        Vector3 plane = Normalize(Cross(positions_[c[1].vertex] - positions_[c[0].vertex],
                                        positions_[c[2].vertex] - positions_[c[0].vertex]));
        const auto first = std::uint32_t(drawVertices_.size());
        for (std::uint32_t k = 0; k < f.cornerCount; ++k) {
            D3DRMVERTEX v;
            v.position = positions_[c[k].vertex];
            v.normal = c[k].normal == kNoNormal ? plane : normals_[c[k].normal];
            v.color = f.color;
            drawVertices_.push_back(v);
        }
        // Fans the face around its first corner: five corners starting at 10 give (10, 11, 12),
        // (10, 12, 13) and (10, 13, 14).
        for (std::uint32_t k = 1; k + 1 < f.cornerCount; ++k) {
            drawTriangles_.push_back(first);
            drawTriangles_.push_back(first + k);
            drawTriangles_.push_back(first + k + 1);
        }
    }
    // Set last, so that an allocation failure halfway leaves the data marked stale and the next
    // call starts over.
    drawValid_ = true;
}

// The batch points into the builder's own arrays, so it must be used before an edit leads to their
// rebuilding. A builder without faces adds no batch.
void MeshBuilder::GetBatches(std::vector<VisualBatch>& out) const {
    BuildDrawData();
    if (drawTriangles_.empty()) return;
    VisualBatch b;
    b.vertices = drawVertices_.data();
    b.vertexCount = std::uint32_t(drawVertices_.size());
    b.indices = drawTriangles_.data();
    b.triangleCount = std::uint32_t(drawTriangles_.size() / 3);
    b.quality = quality_;
    out.push_back(b);
}

// Copies the flattened data into a single group, so later edits here do not reach the mesh. Faces
// arrive as separate triangles, with face colours and plane normals carried by the vertices. Any
// failure, running out of memory included, gives null.
std::shared_ptr<Mesh> MeshBuilder::CreateMesh() const {
    try {
        BuildDrawData();
        auto mesh = Mesh::Create();
        GroupIndex id = 0;
        if (Failed(mesh->AddGroup(std::uint32_t(drawVertices_.size()), std::uint32_t(drawTriangles_.size() / 3), 3,
                                  drawTriangles_.data(), &id)))
            return nullptr;
        if (Failed(mesh->SetVertices(id, 0, std::uint32_t(drawVertices_.size()), drawVertices_.data())) ||
            Failed(mesh->SetGroupQuality(id, quality_)))
            return nullptr;
        return mesh;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace rm
