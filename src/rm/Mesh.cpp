/*
 * Keeps vertices and faces in groups and hands them to the renderer as batches. AddGroup checks
 * the face list, fans the faces into triangles once and stores both, so that GetBatches need only
 * point at the stored arrays. Later calls reach a group by its index through Find, and the setters
 * among them return D3DRMERR_NOTFOUND for an unknown one. Changing vertices, quality, texture or
 * colour leaves the triangles as they are.
 */
#include "rm/Mesh.h"

#include <algorithm>
#include <cstring>

#include "rm/Texture.h"

namespace rm {

std::shared_ptr<Mesh> Mesh::Create() { return std::make_shared<Mesh>(Key{}); }

// The callbacks run in the destructor's body, before groups_ is destroyed.
Mesh::~Mesh() { RunDestroyCallbacks(); }

// The pointer is into groups_, so it must not be kept across an AddGroup, which may move the
// groups.
Mesh::Group* Mesh::Find(GroupIndex id) { return id < groups_.size() ? &groups_[id] : nullptr; }
const Mesh::Group* Mesh::Find(GroupIndex id) const { return id < groups_.size() ? &groups_[id] : nullptr; }

Result Mesh::AddGroup(std::uint32_t vertexCount, std::uint32_t faceCount, std::uint32_t verticesPerFace,
                      const std::uint32_t* faceData, GroupIndex* id) {
    if (!id || verticesPerFace < 3) return D3DRMERR_BADVALUE;
    if (faceCount > 0 && !faceData) return D3DRMERR_BADVALUE;
    // Multiplied in 64 bits: 65536 faces of 65536 corners would wrap to 0 in 32 bits, and the loop
    // below would check nothing.
    const std::uint64_t entries = std::uint64_t(faceCount) * verticesPerFace;
    for (std::uint64_t i = 0; i < entries; ++i)
        if (faceData[i] >= vertexCount) return D3DRMERR_BADVALUE;
    // Built aside and moved into groups_ as the last step, so running out of memory leaves the
    // mesh and *id unchanged.
    Group g;
    try {
        D3DRMVERTEX blank;
        blank.color = 0xFFFFFFFF;
        g.vertices.assign(vertexCount, blank);
        g.faceData.assign(faceData, faceData + entries);
        // A face of n corners gives n - 2 triangles: a pentagon gives 3, which is 9 indices.
        g.triangles.reserve(std::size_t(faceCount) * (verticesPerFace - 2) * 3);
        for (std::uint32_t f = 0; f < faceCount; ++f) {
            const std::uint32_t* face = faceData + std::size_t(f) * verticesPerFace;
            // Each triangle starts at the face's first corner and keeps its winding: corners 0 to
            // 4 give 0 1 2, 0 2 3 and 0 3 4.
            for (std::uint32_t k = 1; k + 1 < verticesPerFace; ++k) {
                g.triangles.push_back(face[0]);
                g.triangles.push_back(face[k]);
                g.triangles.push_back(face[k + 1]);
            }
        }
        // Counts the faces as given, not the triangles made from them.
        g.faceCount = faceCount;
        g.verticesPerFace = verticesPerFace;
        groups_.push_back(std::move(g));
    } catch (const std::bad_alloc&) {
        return D3DRMERR_BADALLOC;
    }
    *id = GroupIndex(groups_.size() - 1);
    return D3DRM_OK;
}

Result Mesh::SetVertices(GroupIndex id, std::uint32_t first, std::uint32_t count, const D3DRMVERTEX* data) {
    Group* g = Find(id);
    if (!g) return D3DRMERR_NOTFOUND;
    // Comes before the other checks, so an empty range succeeds even with null data or a first
    // past the end.
    if (count == 0) return D3DRM_OK;
    // The sum is taken in 64 bits, since first 0xFFFFFFFF with count 2 would wrap to 1 and seem to
    // fit.
    if (!data || std::uint64_t(first) + count > g->vertices.size()) return D3DRMERR_BADVALUE;
    std::memcpy(g->vertices.data() + first, data, sizeof(D3DRMVERTEX) * count);
    return D3DRM_OK;
}

Result Mesh::GetVertices(GroupIndex id, std::uint32_t first, std::uint32_t count, D3DRMVERTEX* out) const {
    const Group* g = Find(id);
    if (!g) return D3DRMERR_NOTFOUND;
    if (count == 0) return D3DRM_OK;
    if (!out || std::uint64_t(first) + count > g->vertices.size()) return D3DRMERR_BADVALUE;
    std::memcpy(out, g->vertices.data() + first, sizeof(D3DRMVERTEX) * count);
    return D3DRM_OK;
}

std::uint32_t Mesh::GetGroupVertexCount(GroupIndex id) const {
    const Group* g = Find(id);
    return g ? std::uint32_t(g->vertices.size()) : 0;
}

std::uint32_t Mesh::GetGroupFaceCount(GroupIndex id) const {
    const Group* g = Find(id);
    return g ? g->faceCount : 0;
}

Result Mesh::SetGroupQuality(GroupIndex id, std::uint32_t quality) {
    Group* g = Find(id);
    if (!g) return D3DRMERR_NOTFOUND;
    g->quality = quality;
    return D3DRM_OK;
}

std::uint32_t Mesh::GetGroupQuality(GroupIndex id) const {
    const Group* g = Find(id);
    return g ? g->quality : 0;
}

Result Mesh::SetGroupTexture(GroupIndex id, std::shared_ptr<Texture> texture) {
    Group* g = Find(id);
    if (!g) return D3DRMERR_NOTFOUND;
    g->texture = std::move(texture);
    return D3DRM_OK;
}

std::shared_ptr<Texture> Mesh::GetGroupTexture(GroupIndex id) const {
    const Group* g = Find(id);
    return g ? g->texture : nullptr;
}

Result Mesh::SetGroupColor(GroupIndex id, Color color) {
    Group* g = Find(id);
    if (!g) return D3DRMERR_NOTFOUND;
    g->color = color;
    return D3DRM_OK;
}

Result Mesh::SetGroupColorRGB(GroupIndex id, float r, float g, float b) {
    return SetGroupColor(id, CreateColorRGB(r, g, b));
}

Color Mesh::GetGroupColor(GroupIndex id) const {
    const Group* g = Find(id);
    return g ? g->color : 0;
}

Result Mesh::GetBox(Box* box) const {
    if (!box) return D3DRMERR_BADVALUE;
    bool any = false;
    Box all;
    for (const auto& g : groups_) {
        // A group without vertices has no extent and must not stretch the box. If all are like
        // that, the result is a default Box and still D3DRM_OK.
        if (g.vertices.empty()) continue;
        Box b = BoxOfPoints(g.vertices.data(), g.vertices.size());
        if (!any) {
            // The first box found is the starting value; merging into the default Box instead
            // could pull in points the mesh does not have.
            all = b;
            any = true;
        } else {
            all.min = {std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y), std::min(all.min.z, b.min.z)};
            all.max = {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y), std::max(all.max.z, b.max.z)};
        }
    }
    *box = all;
    return D3DRM_OK;
}

void Mesh::GetBatches(std::vector<VisualBatch>& out) const {
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = groups_[i];
        if (g.triangles.empty()) continue;
        VisualBatch b;
        // The batch borrows the group's arrays and texture without a reference, so the mesh must
        // outlive it, and the texture pointer is good only while something still holds that
        // texture.
        b.vertices = g.vertices.data();
        b.vertexCount = std::uint32_t(g.vertices.size());
        b.indices = g.triangles.data();
        b.triangleCount = std::uint32_t(g.triangles.size() / 3);
        b.quality = g.quality;
        b.texture = g.texture.get();
        b.tint = g.color;
        // The group's own id, not the batch's position in out: the two differ once a group without
        // triangles has been skipped.
        b.group = std::uint32_t(i);
        out.push_back(b);
    }
}

}  // namespace rm
