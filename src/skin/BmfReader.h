#pragma once
// The binary mesh reader. A binary mesh (*.bmf) holds the same fields as a text skin, little-endian, in
// this order: skin name and texture name (each a length byte, then that many bytes, no terminator), the
// bone count (u32) and that many names, the face count (u32) and three u32 vertex indexes per face, the
// binding count (u32) and five u32 per binding (name index, first vertex, vertex count, first blend, blend
// count), the texture coordinate count (u32) and u, v (f32) per entry, the blend count (u32) and per blend
// the weight x 32768 then the target vertex (u32 each: the reverse of the text order), the vertex count
// (u32, regular and blended together) and six f32 per vertex (position, normal), regular vertices bone by
// bone, then the blended ones. Nothing follows.
#include <string>
#include <string_view>

#include "skin/ParsedSkin.h"

namespace skin {

// The bytes a binary mesh always has before its bone count can end: two length bytes, two names of at most
// kMaxNameLength, the count itself.
inline constexpr std::size_t kBmfSniffBytes = 2 * (1 + kMaxNameLength) + 4;

// Whether bytes are a binary mesh rather than a text skin: a text skin holds only printable bytes and white
// space, while a binary mesh has a control byte (its bone count's zero high bytes at the latest) within its
// first kBmfSniffBytes. A text skin with such a byte there is taken for a binary mesh and refused as one.
[[nodiscard]] bool LooksLikeBinaryMesh(std::string_view bytes);

// Reads a whole binary mesh from memory into a complete record whose tag is not yet set, or says why not:
// in the words of the text reader where the fault is the same, with the byte offset where the text reader
// gives a line. Every count is checked against the bytes left before anything is allocated for it; counts
// must agree as the text reader requires, the vertex count must be the regular plus the blended vertices,
// every real must be finite and the file must end after the last vertex. path is only stored as skinPath.
ParsedSkin TryParseBmf(std::string_view bytes, const std::string& path);

}  // namespace skin
