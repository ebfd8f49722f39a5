#include "rm/MeshBuilder.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>

#include "rm/Mesh.h"
#include "rm/SearchPath.h"

namespace rm {

std::shared_ptr<MeshBuilder> MeshBuilder::Create() { return std::make_shared<MeshBuilder>(Key{}); }

MeshBuilder::~MeshBuilder() { RunDestroyCallbacks(); }

Result MeshBuilder::Load(const std::string& nameOrPath) {
    const auto found = SearchPath::Find(nameOrPath);
    if (!found) return D3DRMERR_FILENOTFOUND;

    Assimp::Importer importer;
    // The .x reader hands back right-handed data; these two undo that, so the file's own coordinates and
    // winding survive. Frames are flattened into the meshes.
    const aiScene* scene = importer.ReadFile(
        found->string(), aiProcess_MakeLeftHanded | aiProcess_FlipWindingOrder | aiProcess_PreTransformVertices |
                             aiProcess_JoinIdenticalVertices | aiProcess_GenNormals |
                             aiProcess_FindDegenerates | aiProcess_ValidateDataStructure);
    if (!scene || !scene->mRootNode || scene->mNumMeshes == 0 || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE))
        return D3DRMERR_BADFILE;

    std::vector<Vector3> positions, normals;
    std::vector<Corner> corners;
    std::vector<Face> faces;
    try {
        for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
            const aiMesh* mesh = scene->mMeshes[mi];
            if (!mesh || mesh->mNumVertices == 0) continue;
            Color color = 0xFFFFFFFF;
            if (mesh->mMaterialIndex < scene->mNumMaterials) {
                aiColor4D diffuse;
                if (scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS)
                    color = CreateColorRGBA(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
            }
            const auto base = std::uint32_t(positions.size());
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                const aiVector3D& p = mesh->mVertices[v];
                positions.push_back({p.x, p.y, p.z});
                if (mesh->mNormals) {
                    const aiVector3D& n = mesh->mNormals[v];
                    normals.push_back(Normalize(Vector3{n.x, n.y, n.z}));
                }
            }
            const bool hasNormals = mesh->mNormals != nullptr;
            const auto normalBase = std::uint32_t(normals.size() - (hasNormals ? mesh->mNumVertices : 0));
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                if (face.mNumIndices < 3) continue;  // points and lines are not faces
                Face out{std::uint32_t(corners.size()), face.mNumIndices, color};
                bool ok = true;
                for (unsigned k = 0; k < face.mNumIndices; ++k) ok = ok && face.mIndices[k] < mesh->mNumVertices;
                if (!ok) return D3DRMERR_BADFILE;
                for (unsigned k = 0; k < face.mNumIndices; ++k)
                    corners.push_back({base + face.mIndices[k],
                                       hasNormals ? normalBase + face.mIndices[k] : kNoNormal});
                faces.push_back(out);
            }
        }
    } catch (const std::bad_alloc&) {
        return D3DRMERR_BADALLOC;
    }
    if (faces.empty()) return D3DRMERR_BADFILE;
    positions_ = std::move(positions);
    normals_ = std::move(normals);
    corners_ = std::move(corners);
    faces_ = std::move(faces);
    Invalidate();
    return D3DRM_OK;
}

Result MeshBuilder::AddFaces(std::uint32_t vertexCount, const Vector3* vertices, std::uint32_t normalCount,
                             const Vector3* normals, const std::uint32_t* faceData) {
    if (!faceData || (vertexCount > 0 && !vertices) || (normalCount > 0 && !normals)) return D3DRMERR_BADVALUE;
    const bool pairs = normalCount > 0;
    const auto vBase = std::uint32_t(positions_.size());
    const auto nBase = std::uint32_t(normals_.size());
    std::vector<Corner> corners;
    std::vector<Face> faces;
    const std::uint32_t* p = faceData;
    while (*p != 0) {
        const std::uint32_t n = *p++;
        if (n < 3) return D3DRMERR_BADVALUE;
        Face face{std::uint32_t(corners_.size() + corners.size()), n, 0xFFFFFFFF};
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t v = *p++;
            const std::uint32_t nn = pairs ? *p++ : kNoNormal;
            if (v >= vertexCount || (pairs && nn >= normalCount)) return D3DRMERR_BADVALUE;
            corners.push_back({vBase + v, pairs ? nBase + nn : kNoNormal});
        }
        faces.push_back(face);
    }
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

Result MeshBuilder::SetColor(Color color) {
    for (auto& f : faces_) f.color = color;
    Invalidate();
    return D3DRM_OK;
}

Result MeshBuilder::SetQuality(std::uint32_t quality) {
    quality_ = quality;
    return D3DRM_OK;
}

Result MeshBuilder::Scale(float sx, float sy, float sz) {
    if (sx == 0 || sy == 0 || sz == 0) return D3DRMERR_BADVALUE;
    for (auto& p : positions_) p = {p.x * sx, p.y * sy, p.z * sz};
    for (auto& n : normals_) n = Normalize(Vector3{n.x / sx, n.y / sy, n.z / sz});
    Invalidate();
    return D3DRM_OK;
}

Result MeshBuilder::GetBox(Box* box) const {
    if (!box) return D3DRMERR_BADVALUE;
    *box = {};
    if (positions_.empty()) return D3DRM_OK;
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

void MeshBuilder::BuildDrawData() const {
    if (drawValid_) return;
    drawVertices_.clear();
    drawTriangles_.clear();
    for (const Face& f : faces_) {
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
        for (std::uint32_t k = 1; k + 1 < f.cornerCount; ++k) {
            drawTriangles_.push_back(first);
            drawTriangles_.push_back(first + k);
            drawTriangles_.push_back(first + k + 1);
        }
    }
    drawValid_ = true;
}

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

std::shared_ptr<Mesh> MeshBuilder::CreateMesh() const {
    try {
        BuildDrawData();
        auto mesh = Mesh::Create();
        GroupIndex id = 0;
        if (Failed(mesh->AddGroup(std::uint32_t(drawVertices_.size()), std::uint32_t(drawTriangles_.size() / 3), 3,
                                  drawTriangles_.data(), &id)))
            return nullptr;
        mesh->SetVertices(id, 0, std::uint32_t(drawVertices_.size()), drawVertices_.data());
        mesh->SetGroupQuality(id, quality_);
        return mesh;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace rm
