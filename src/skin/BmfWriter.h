#pragma once
// The binary mesh writer: a skin record as the bytes of a binary mesh (the layout is described in
// BmfReader.h). Bytes only; saving them is SaveFileAtomically's.
#include <span>
#include <string>
#include <string_view>

#include "skin/SkinRecord.h"

namespace skin {

// The bytes, or why the record cannot be written: exactly one of the two is set (an empty error means bytes).
struct [[nodiscard]] EncodedMesh {
    std::string bytes;
    std::string error;  // in words for a message box
    explicit operator bool() const { return error.empty(); }
};

// The vertices a mesh is written with: the record's source arrays, or warped copies of them of the same sizes.
struct MeshVertices {
    std::span<const rm::Vector3> positions, normals;            // vertexCount each
    std::span<const rm::Vector3> blendPositions, blendNormals;  // blendCount each
};

// The record's source arrays.
[[nodiscard]] MeshVertices SourceVertices(const SkinRecord& record);

// skinName, then the record's texture and bone names, faces, bindings (as read, -1 fields as 0xFFFFFFFF),
// texture coordinates as stored (v not flipped), blends with each weight x 32768 truncated towards zero
// (and held within 32 bits), then vertexCount + blendCount vertices from vertices. Refused, with nothing
// written: a name longer than a length byte can say (a bone name longer than the readers take), or arrays
// shorter than the counts.
EncodedMesh EncodeBmf(const SkinRecord& record, const MeshVertices& vertices, std::string_view skinName);
// The record as it was read: its own skin name and source vertices.
inline EncodedMesh EncodeBmf(const SkinRecord& record) {
    return EncodeBmf(record, SourceVertices(record), record.skinName);
}

// What saving writes: the record under skinName with each bone's warp baked into its vertices in the
// bone's own space, as the text writer does (WarpInBoneSpace: no pose, skeleton or blends). Refuses warps
// that carry a vertex out of the range of a number. The record is not changed.
EncodedMesh BmfFileBytes(const SkinRecord& record, std::string_view skinName);

}  // namespace skin
