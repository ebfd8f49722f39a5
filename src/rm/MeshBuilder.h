#pragma once
// A mesh builder: a visual made of faces (polygons of three or more corners), each corner a position and
// a normal, each face with its own colour. It is not a mesh: AsMesh() is null, so commands meant for
// skins leave builders (light markers, boxes) alone. CreateMesh() turns it into a mesh.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "rm/RenderQuality.h"
#include "rm/Visual.h"

namespace rm {

class MeshBuilder final : public Visual {
    struct Key {};

public:
    static std::shared_ptr<MeshBuilder> Create();
    explicit MeshBuilder(Key) {}
    ~MeshBuilder() override;

    MeshBuilder* AsMeshBuilder() override { return this; }

    // Replaces the contents with the model of a text .x file (a bare name is looked for through
    // rm::SearchPath), read by ReadXModel: binary and compressed files, and anything else outside the
    // part of the format ReadXModel takes, are refused. Coordinates and face winding come back as the file
    // writes them (left-handed); frames are flattened into their meshes. Each face takes the colour of its
    // material (white without); corners that agree in position and normal share a vertex; a face without
    // normals is drawn with its plane's; a corner repeating its face's position is dropped, and a face left
    // with fewer than three corners.
    // D3DRMERR_FILENOTFOUND when no such file exists, D3DRMERR_BADFILE when it cannot be read as a model,
    // is not a regular file or is longer than kMaxFileBytes; the builder is unchanged then, and *problem
    // (when given) says why, naming the file and, for a model refused, the line.
    Result Load(const std::string& nameOrPath, std::string* problem = nullptr);
    // Load's work on a file's bytes already read; fileName only names it in *problem.
    Result LoadModel(std::span<const unsigned char> bytes, const std::string& fileName, std::string* problem = nullptr);
    // The light markers are a few kilobytes; a file far past that is no marker.
    static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

    // Adds faces over the given positions and normals (appended to the builder's own). faceData is a
    // list of faces, each its corner count n (at least 3) followed by n corners, ended by a 0. A corner is
    // a (vertex, normal) index pair when normalCount > 0, else a vertex index alone; a face without normals
    // is drawn with its plane's normal. D3DRMERR_BADVALUE for an index out of range, a corner count below 3
    // or missing data; nothing is added then. New faces are white.
    Result AddFaces(std::uint32_t vertexCount, const Vector3* vertices, std::uint32_t normalCount,
                    const Vector3* normals, const std::uint32_t* faceData);

    std::uint32_t GetFaceCount() const { return std::uint32_t(faces_.size()); }
    std::uint32_t GetVertexCount() const { return std::uint32_t(positions_.size()); }
    // Opaque black for an index out of range.
    Color GetFaceColor(std::uint32_t face) const;
    Result SetFaceColor(std::uint32_t face, Color color);
    // Every face.
    Result SetColor(Color color);
    Result SetColorRGB(float r, float g, float b) { return SetColor(CreateColorRGB(r, g, b)); }

    // D3DRMRENDER_* bits; starts at D3DRMRENDER_GOURAUD.
    Result SetQuality(std::uint32_t quality);
    std::uint32_t GetQuality() const { return quality_; }

    // Scales every position about the builder's origin; normals follow (inverse scale, renormalised).
    // D3DRMERR_BADVALUE for a zero factor.
    Result Scale(float sx, float sy, float sz);

    Result GetBox(Box* box) const override;
    void GetBatches(std::vector<VisualBatch>& out) const override;

    // One group of all faces (fanned into triangles), a vertex per corner coloured by its face, the
    // builder's quality. Null only when memory runs out.
    [[nodiscard]] std::shared_ptr<Mesh> CreateMesh() const;

    struct Corner {
        std::uint32_t vertex;
        std::uint32_t normal;  // kNoNormal: the face's plane normal
    };
    static constexpr std::uint32_t kNoNormal = 0xFFFFFFFFu;
    // Corners of a face in the order given (empty for an index out of range).
    std::vector<Corner> GetFaceCorners(std::uint32_t face) const;
    Vector3 GetVertex(std::uint32_t i) const { return i < positions_.size() ? positions_[i] : Vector3{}; }
    Vector3 GetNormal(std::uint32_t i) const { return i < normals_.size() ? normals_[i] : Vector3{}; }

private:
    struct Face {
        std::uint32_t firstCorner;
        std::uint32_t cornerCount;
        Color color;
    };
    void Invalidate() { drawValid_ = false; }
    void BuildDrawData() const;

    std::vector<Vector3> positions_;
    std::vector<Vector3> normals_;
    std::vector<Corner> corners_;
    std::vector<Face> faces_;
    std::uint32_t quality_ = D3DRMRENDER_GOURAUD;

    mutable bool drawValid_ = false;
    mutable std::vector<D3DRMVERTEX> drawVertices_;
    mutable std::vector<std::uint32_t> drawTriangles_;
};

}  // namespace rm
