/*
 * Collects polygons from .x files or from caller's arrays and turns them into triangles for
 * drawing or for a Mesh. Load and AddFaces fill four lists: faces name a run of corners, and
 * corners index positions and normals. BuildDrawData expands these into a cached vertex and
 * triangle list, which GetBatches lends out and CreateMesh copies. Whatever changes geometry or
 * face colour must call Invalidate, or the old cache goes on being drawn. Load checks the text of
 * a file before the model loader parses it.
 */
#include "rm/MeshBuilder.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstring>

#include "rm/FileBytes.h"
#include "rm/Mesh.h"
#include "rm/SearchPath.h"

namespace rm {
namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Setting bit 0x20 folds upper-case letters onto lower case, so one range test covers both.
bool IsHexOrDash(unsigned char c) { return IsDigit(c) || c == '-' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool IsNameChar(unsigned char c) { return IsDigit(c) || c == '_' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// The model loader sizes its arrays by the counts a file declares before it reads the items, so a few
// bytes can claim gigabytes; and a compressed file is given 32 KiB of room per four-byte block header.
// Only text files are taken, and every whole number in them must be no larger than the file is long (a
// count cannot be met otherwise); a negative one is refused, the loader would read it as some 4 billion.
// The digits of names, of reals and of templates' GUIDs are not whole numbers; comments are scanned too,
// as a count hidden behind a comment mark the loader does not see as one would slip through otherwise.
bool CountsFitTextModel(const std::vector<unsigned char>& bytes) {
    constexpr std::size_t kHeader = 16;  // "xof 0303txt 0032"
    // Bytes 4 to 7, the version, are not compared.
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), "xof ", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "txt ", 4) != 0)
        return false;
    const std::size_t n = bytes.size();
    std::size_t i = kHeader;
    while (i < n) {
        const unsigned char c = bytes[i];
        if (c == '<') {
            std::size_t j = i + 1;
            while (j < n && IsHexOrDash(bytes[j])) ++j;
            // Skips a whole <...> group only when it is closed and holds nothing but hex digits
            // and dashes. Otherwise just the '<' is passed, and the numbers after it are still
            // checked.
            i = j < n && bytes[j] == '>' ? j + 1 : i + 1;
        } else if (IsNameChar(c) && !IsDigit(c)) {
            while (i < n && IsNameChar(bytes[i])) ++i;
        } else if (IsDigit(c) || (c == '-' && i + 1 < n && IsDigit(bytes[i + 1]))) {
            // The sign is stepped over here so that the digit loop starts on a digit.
            const bool negative = c == '-';
            if (negative) ++i;
            std::uintmax_t value = 0;
            // Adding stops once value passes n, so a long run of digits cannot overflow, yet all
            // of them are consumed. With n = 100, "1234" stops at 123, which is already too large.
            for (; i < n && IsDigit(bytes[i]); ++i)
                if (value <= n) value = value * 10 + static_cast<std::uintmax_t>(bytes[i] - '0');
            // A real, or digits run into a name: the rest of it goes with it.
            bool whole = true;
            // A sign belongs to the number only right after an e, as in 1.5e-3. Looking at bytes[i
            // - 1] is fine because at least one digit has been read.
            while (i < n && (IsNameChar(bytes[i]) || bytes[i] == '.' ||
                             ((bytes[i] == '-' || bytes[i] == '+') && (bytes[i - 1] | 0x20) == 'e'))) {
                whole = false;
                ++i;
            }
            // A number equal to the file's length passes, and so does -0; -3 does not.
            if (whole && (value > n || (negative && value != 0))) return false;
        } else {
            ++i;
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<MeshBuilder> MeshBuilder::Create() { return std::make_shared<MeshBuilder>(Key{}); }

MeshBuilder::~MeshBuilder() { RunDestroyCallbacks(); }

Result MeshBuilder::Load(const std::string& nameOrPath) {
    const auto found = SearchPath::Find(nameOrPath);
    if (!found) return D3DRMERR_FILENOTFOUND;
    // The model loader is handed the bytes, never the path: it only sees a regular file of sane size.
    std::vector<unsigned char> bytes;
    // The reader's own error code is passed on to the caller.
    if (const Result r = ReadRegularFile(*found, kMaxFileBytes, &bytes); Failed(r)) return r;
    if (!CountsFitTextModel(bytes)) return D3DRMERR_BADFILE;

    // The importer owns the scene it returns, so everything needed is copied out before this
    // function ends.
    Assimp::Importer importer;
    // The .x reader hands back right-handed data; these two undo that, so the file's own coordinates and
    // winding survive. Frames are flattened into the meshes.
    const aiScene* scene = importer.ReadFileFromMemory(
        bytes.data(), bytes.size(), aiProcess_MakeLeftHanded | aiProcess_FlipWindingOrder | aiProcess_PreTransformVertices |
                             aiProcess_JoinIdenticalVertices | aiProcess_GenNormals |
                             aiProcess_FindDegenerates | aiProcess_ValidateDataStructure,
        "x");
    if (!scene || !scene->mRootNode || scene->mNumMeshes == 0 || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE))
        return D3DRMERR_BADFILE;

    // Filled aside, so that each early return below leaves the builder's contents as they were.
    std::vector<Vector3> positions, normals;
    std::vector<Corner> corners;
    std::vector<Face> faces;
    try {
        for (unsigned mi = 0; mi < scene->mNumMeshes; ++mi) {
            const aiMesh* mesh = scene->mMeshes[mi];
            if (!mesh || mesh->mNumVertices == 0) continue;
            // Stays white when the material index is out of range or the material has no diffuse
            // colour.
            Color color = 0xFFFFFFFF;
            if (mesh->mMaterialIndex < scene->mNumMaterials) {
                aiColor4D diffuse;
                if (scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS)
                    color = CreateColorRGBA(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
            }
            // Indices in each mesh start at 0, but all meshes share one position list. After a
            // mesh of 8 vertices, index 2 of the next becomes 10.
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
            // This mesh's normals are already in the list, so its start is found by counting back.
            // It can differ from base: if 8 vertices without normals came first, a mesh of 4 with
            // normals has base 8 and normalBase 0.
            const auto normalBase = std::uint32_t(normals.size() - (hasNormals ? mesh->mNumVertices : 0));
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                if (face.mNumIndices < 3) continue;  // points and lines are not faces
                Face out{std::uint32_t(corners.size()), face.mNumIndices, color};
                bool ok = true;
                // All indices are checked before any corner is stored, as later code uses them to
                // index positions_ without a check.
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
    // A file of only points and lines ends here.
    if (faces.empty()) return D3DRMERR_BADFILE;
    // Nothing can fail from here on, so the old model is replaced as a whole. The quality is kept.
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
    // The list carries no length, so the closing 0 is what ends the loop. With pairs, 3, 0,0, 1,0,
    // 2,0, 0 is one triangle; the zeros inside it are read as indices below and do not end the
    // list.
    while (*p != 0) {
        const std::uint32_t n = *p++;
        if (n < 3) return D3DRMERR_BADVALUE;
        // Corners gathered in this call go after the builder's own, so both counts make up the
        // start.
        Face face{std::uint32_t(corners_.size() + corners.size()), n, 0xFFFFFFFF};
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t v = *p++;
            const std::uint32_t nn = pairs ? *p++ : kNoNormal;
            // Indices are relative to this call's arrays and are checked before the base is added:
            // with 4 positions already present, vertex 1 is stored as 5.
            if (v >= vertexCount || (pairs && nn >= normalCount)) return D3DRMERR_BADVALUE;
            corners.push_back({vBase + v, pairs ? nBase + nn : kNoNormal});
        }
        faces.push_back(face);
    }
    // The whole face list has passed by now, so a bad value never leaves part of it behind. A list
    // of just 0 still adds its positions and normals.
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
    // Face colours are copied into the cached vertices, so these must be rebuilt.
    Invalidate();
    return D3DRM_OK;
}

Result MeshBuilder::SetColor(Color color) {
    for (auto& f : faces_) f.color = color;
    Invalidate();
    return D3DRM_OK;
}

Result MeshBuilder::SetQuality(std::uint32_t quality) {
    // Needs no Invalidate: quality is not part of the cached data and is read when a batch or mesh
    // is made.
    quality_ = quality;
    return D3DRM_OK;
}

Result MeshBuilder::Scale(float sx, float sy, float sz) {
    // A zero factor would flatten the model and make the normals' scaling below divide by zero.
    if (sx == 0 || sy == 0 || sz == 0) return D3DRMERR_BADVALUE;
    for (auto& p : positions_) p = {p.x * sx, p.y * sy, p.z * sz};
    // Dividing keeps a normal square to its stretched surface. With sx = 2 and the others 1,
    // (0.707, 0.707, 0) becomes (0.354, 0.707, 0), then (0.447, 0.894, 0) at unit length.
    for (auto& n : normals_) n = Normalize(Vector3{n.x / sx, n.y / sy, n.z / sz});
    Invalidate();
    return D3DRM_OK;
}

Result MeshBuilder::GetBox(Box* box) const {
    if (!box) return D3DRMERR_BADVALUE;
    *box = {};
    // An empty builder is not an error: the box stays at its default.
    if (positions_.empty()) return D3DRM_OK;
    // Starts from a real position, so the origin is not drawn into the box. Positions that no face
    // uses count as well.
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
        // Corners get vertices of their own even where they share a position, since colour and
        // normal can differ by face. A cube of 6 quads has 8 positions but gives 24 vertices and
        // 12 triangles.
        const auto first = std::uint32_t(drawVertices_.size());
        for (std::uint32_t k = 0; k < f.cornerCount; ++k) {
            D3DRMVERTEX v;
            v.position = positions_[c[k].vertex];
            v.normal = c[k].normal == kNoNormal ? plane : normals_[c[k].normal];
            v.color = f.color;
            drawVertices_.push_back(v);
        }
        // Fans the face from its first corner: a quad whose vertices start at 4 gives 4 5 6 and 4
        // 6 7.
        for (std::uint32_t k = 1; k + 1 < f.cornerCount; ++k) {
            drawTriangles_.push_back(first);
            drawTriangles_.push_back(first + k);
            drawTriangles_.push_back(first + k + 1);
        }
    }
    // Set last, so if memory runs out midway the next call clears the lists and builds them again.
    drawValid_ = true;
}

void MeshBuilder::GetBatches(std::vector<VisualBatch>& out) const {
    // Must come first, as it may reallocate the arrays the batch points into. Those pointers hold
    // until the builder is changed and its data built again, or until it is destroyed.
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
        // The mesh is given triangles, so a quad counts as two faces there. An empty builder gives
        // a mesh with one empty group.
        if (Failed(mesh->AddGroup(std::uint32_t(drawVertices_.size()), std::uint32_t(drawTriangles_.size() / 3), 3,
                                  drawTriangles_.data(), &id)))
            return nullptr;
        // AddGroup made blank vertices; this copies in the real ones, after which the mesh no
        // longer depends on the builder.
        if (Failed(mesh->SetVertices(id, 0, std::uint32_t(drawVertices_.size()), drawVertices_.data())) ||
            Failed(mesh->SetGroupQuality(id, quality_)))
            return nullptr;
        return mesh;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace rm
