#pragma once
// A mesh: groups of D3DRMVERTEX vertices and faces, each group with its own render quality, texture and
// colour. Group ids count from 0 in the order AddGroup made them. Destroy callbacks run when the last
// reference goes (a frame that is deleted takes its meshes with it).
#include <memory>
#include <vector>

#include "rm/RenderQuality.h"
#include "rm/Visual.h"

namespace rm {

using GroupIndex = std::uint32_t;

class Mesh final : public Visual {
    struct Key {};

public:
    static std::shared_ptr<Mesh> Create();
    explicit Mesh(Key) {}
    ~Mesh() override;

    Mesh* AsMesh() override { return this; }

    // faceData holds faceCount * verticesPerFace vertex indices (a trailing 0 after them is not read).
    // verticesPerFace is at least 3; larger faces are fanned into triangles for drawing. A group may have
    // no faces. D3DRMERR_BADVALUE for an index not below vertexCount, a face list missing while faces are
    // asked for, fewer than 3 vertices per face or a null id; nothing is added then. Vertices start zeroed
    // with colour 0xFFFFFFFF.
    Result AddGroup(std::uint32_t vertexCount, std::uint32_t faceCount, std::uint32_t verticesPerFace,
                    const std::uint32_t* faceData, GroupIndex* id);
    // Replaces vertices first .. first + count - 1 of the group; D3DRMERR_BADVALUE when the range does not
    // fit or the data is missing (count 0 is a no-op), D3DRMERR_NOTFOUND for an unknown group.
    Result SetVertices(GroupIndex id, std::uint32_t first, std::uint32_t count, const D3DRMVERTEX* data);
    Result GetVertices(GroupIndex id, std::uint32_t first, std::uint32_t count, D3DRMVERTEX* out) const;

    std::uint32_t GetGroupCount() const { return std::uint32_t(groups_.size()); }
    // 0 for an unknown group.
    std::uint32_t GetGroupVertexCount(GroupIndex id) const;
    std::uint32_t GetGroupFaceCount(GroupIndex id) const;

    // D3DRMRENDER_* bits (shade | light | fill); a new group starts at D3DRMRENDER_GOURAUD. The getter
    // gives 0 for an unknown group.
    Result SetGroupQuality(GroupIndex id, std::uint32_t quality);
    std::uint32_t GetGroupQuality(GroupIndex id) const;

    // Replaces the group's texture (null: none). The mesh holds a reference.
    Result SetGroupTexture(GroupIndex id, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetGroupTexture(GroupIndex id) const;

    // Multiplies the group's vertex colours when drawn; starts opaque white.
    Result SetGroupColor(GroupIndex id, Color color);
    Result SetGroupColorRGB(GroupIndex id, float r, float g, float b);
    Color GetGroupColor(GroupIndex id) const;

    // Box of every vertex of every group.
    Result GetBox(Box* box) const override;
    void GetBatches(std::vector<VisualBatch>& out) const override;

private:
    struct Group {
        std::vector<D3DRMVERTEX> vertices;
        std::vector<std::uint32_t> faceData;   // as given, verticesPerFace per face
        std::vector<std::uint32_t> triangles;  // 3 per triangle
        std::uint32_t faceCount = 0;
        std::uint32_t verticesPerFace = 3;
        std::uint32_t quality = D3DRMRENDER_GOURAUD;
        std::shared_ptr<Texture> texture;
        Color color = 0xFFFFFFFF;
    };
    Group* Find(GroupIndex id);
    const Group* Find(GroupIndex id) const;
    std::vector<Group> groups_;
};

}  // namespace rm
