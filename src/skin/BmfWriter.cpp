/*
 * Turns a skin record into the bytes of a binary mesh, held in one string in memory. BmfFileBytes
 * first collects the warped vertices in four temporary arrays and hands views of them to
 * EncodeBmf. That checks the names and counts before it writes, then appends each section in file
 * order through Out. A refusal comes back as text in the result, and BmfFileBytes also turns
 * running out of memory into one.
 */
#include "skin/BmfWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "skin/VertexSkinning.h"

namespace skin {
namespace {

// Bytes per item of the layout, for sizing the output once.
constexpr std::size_t kU32Bytes = 4;
constexpr std::size_t kLengthByteMax = 255;

class Out {
public:
    void Reserve(std::size_t n) { bytes_.reserve(n); }
    // Low byte first whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
    void U32(std::uint32_t v) {
        const char b[kU32Bytes] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                                   static_cast<char>(v >> 24)};
        bytes_.append(b, kU32Bytes);
    }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void Vector(const rm::Vector3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    // One length byte, then the characters without a terminator. A size of 256 would wrap to 0 in
    // that byte, so EncodeBmf checks the lengths before it calls this.
    void Name(std::string_view name) {
        bytes_ += static_cast<char>(name.size());
        bytes_ += name;
    }
    // Not const, so that EncodeBmf can move the finished string out instead of copying it.
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

EncodedMesh Refused(std::string why) { return {{}, std::move(why)}; }

constexpr const char* kNoMemory = "Cannot write the binary mesh: there is not enough memory for it";

// Only the first 40 characters of the name are quoted, but the length given is the full one: a
// 300-character skin name is cut in the message and still reported as 300.
std::string TooLong(const char* what, const std::string& name, std::size_t max) {
    return std::string("Cannot write the binary mesh: ") + what + " \"" + name.substr(0, 40) + "\" is " +
           std::to_string(name.size()) + " characters long; at most " + std::to_string(max) + " fit";
}

}  // namespace

MeshVertices SourceVertices(const SkinRecord& r) { return {r.positions, r.normals, r.blendPositions, r.blendNormals}; }

EncodedMesh EncodeBmf(const SkinRecord& r, const MeshVertices& v, std::string_view skinName) {
    // Checked first because the loops below index boneNames and bones by boneCount.
    if (r.boneCount < 1 || r.boneCount > kMaxBones) return Refused("Cannot write the binary mesh: it has no bones");
    if (skinName.size() > kLengthByteMax) return Refused(TooLong("the skin name", std::string(skinName), kLengthByteMax));
    if (r.textureName.size() > kLengthByteMax) return Refused(TooLong("the texture name", r.textureName, kLengthByteMax));
    for (std::uint32_t k = 0; k < r.boneCount; ++k)
        if (r.boneNames[k].size() > kMaxBoneNameLength)
            return Refused(TooLong("the bone name", r.boneNames[k], kMaxBoneNameLength));
    // The loops below index by the counts without further checks. The last test adds in 64 bits
    // because the sum is later written as one 32-bit word: 0xFFFFFFFF + 1 would wrap to 0 there.
    if (r.faces.size() < r.faceCount || r.texU.size() < r.uvCount || r.texV.size() < r.uvCount ||
        r.blendTargets.size() < r.blendCount || r.blendWeights.size() < r.blendCount ||
        v.positions.size() < r.vertexCount || v.normals.size() < r.vertexCount ||
        v.blendPositions.size() < r.blendCount || v.blendNormals.size() < r.blendCount ||
        std::uint64_t(r.vertexCount) + r.blendCount > 0xFFFFFFFFu)
        return Refused("Cannot write the binary mesh: its arrays are shorter than its counts");

    Out out;
    // The 2 is the length bytes of the skin and texture names, the 6 the count words. Each bone
    // gets 32 words, 128 bytes: 20 for its five binding fields and 108 for its name with the
    // length byte. A longer name would only make the string grow.
    out.Reserve(2 + skinName.size() + r.textureName.size() + kU32Bytes * (6 + 32 * std::size_t{r.boneCount}) +
                kU32Bytes * (3 * std::size_t{r.faceCount} + 2 * std::size_t{r.uvCount} + 2 * std::size_t{r.blendCount} +
                             6 * (std::size_t{r.vertexCount} + r.blendCount)));
    out.Name(skinName);
    out.Name(r.textureName);
    out.U32(r.boneCount);
    for (std::uint32_t k = 0; k < r.boneCount; ++k) out.Name(r.boneNames[k]);
    out.U32(r.faceCount);
    for (std::uint32_t i = 0; i < r.faceCount; ++i)
        for (const std::int32_t corner : r.faces[i]) out.U32(static_cast<std::uint32_t>(corner));
    // The bone count is written a second time, to head the bindings.
    out.U32(r.boneCount);
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        const SkinBone& b = r.bones[k];
        for (const std::uint32_t field : {b.nameIndex, b.firstVertex, b.vertexCount, b.firstBlend, b.blendCount})
            out.U32(field);
    }
    out.U32(r.uvCount);
    for (std::uint32_t i = 0; i < r.uvCount; ++i) {
        out.F32(r.texU[i]);
        out.F32(r.texV[i]);
    }
    out.U32(r.blendCount);
    for (std::uint32_t j = 0; j < r.blendCount; ++j) {
        out.U32(BlendWeightWord(r.blendWeights[j]));
        out.U32(r.blendTargets[j]);
    }
    // One count covers both kinds of vertex. The plain ones come first, so blended vertex j is
    // number vertexCount + j in the file.
    out.U32(r.vertexCount + r.blendCount);
    for (std::uint32_t i = 0; i < r.vertexCount; ++i) {
        out.Vector(v.positions[i]);
        out.Vector(v.normals[i]);
    }
    for (std::uint32_t j = 0; j < r.blendCount; ++j) {
        out.Vector(v.blendPositions[j]);
        out.Vector(v.blendNormals[j]);
    }
    return {std::move(out.Bytes()), {}};
}

EncodedMesh BmfFileBytes(const SkinRecord& r, std::string_view skinName) {
    try {
        // Sized in full beforehand because the callback stores by index. They must outlive the
        // EncodeBmf call, which sees them only through spans.
        std::vector<rm::Vector3> positions(r.vertexCount), normals(r.vertexCount), blendPositions(r.blendCount),
            blendNormals(r.blendCount);
        std::string refusal;
        const bool whole = ForEachWarpedVertex(
            r, [&](std::uint32_t k, bool blended, std::size_t i, const rm::Vector3& p, const rm::Vector3& n) {
                // Tested before storing: returning false ends in a refusal, so an infinity or NaN
                // never reaches the file.
                if (!IsFinite(p) || !IsFinite(n)) {
                    refusal = "Cannot write the binary mesh: the warps of bone " + r.boneNames[k] + " carry " +
                              (blended ? "blended vertex " : "vertex ") + std::to_string(i) + " out of range of a number";
                    return false;
                }
                (blended ? blendPositions : positions)[i] = p;
                (blended ? blendNormals : normals)[i] = n;
                return true;
            });
        if (!whole) return Refused(std::move(refusal));
        return EncodeBmf(r, {positions, normals, blendPositions, blendNormals}, skinName);
    } catch (const std::bad_alloc&) {
        return Refused(kNoMemory);
    } catch (const std::length_error&) {
        // A vector or string asked for more than its max_size throws this instead of bad_alloc;
        // both mean the mesh is too big to hold.
        return Refused(kNoMemory);
    }
}

}  // namespace skin
