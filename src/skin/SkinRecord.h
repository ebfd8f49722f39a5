#pragma once
// One loaded skin: the file's contents as read, the display vertices derived from them, the per-bone
// warp state and the view flags.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "math/Matrix4.h"
#include "rm/RenderQuality.h"
#include "rm/Vector.h"
#include "rm/Vertex.h"
#include "skeleton/BoneTransforms.h"
#include "skeleton/StandardSkeletons.h"

namespace rm {
class Texture;
}

namespace skin {

inline constexpr int kMaxBones = skel::kStandardBoneCount;
// Longest paths and names, and longest bone names, in characters (a terminating zero not counted).
inline constexpr std::size_t kMaxNameLength = 255;
inline constexpr std::size_t kMaxBoneNameLength = skel::kBoneNameCapacity - 1;

// A bone whose name matches no standard bone is bound to ROOT and drawn red.
inline constexpr std::uint32_t kUnmatchedBoneIndex = skel::kRootRow;
inline constexpr rm::Vector3 kUnmatchedBoneColor{1, 0, 0};

// Files store a blend weight as weight x kBlendWeightScale: 32768 is full weight.
inline constexpr float kBlendWeightScale = 32768;

// A weight as files store it: weight x kBlendWeightScale truncated towards zero, held within 0..0xFFFFFFFF
// (a weight read from any file comes back as the number it was read from).
[[nodiscard]] std::uint32_t BlendWeightWord(float weight);

// Standard bones that can have a left/right counterpart, as boneMask bits.
inline constexpr std::uint32_t PairedBoneMask = 0x07382FBC;

using Face = std::array<std::int32_t, 3>;

// What the commands on the chosen bone say while "None" is the bone selector's choice.
inline constexpr const char* kNothingChosenText =
    "No Mesh Parts are currently Selected\nPlease select a body part, or \"All\"";

// One bone's warp as the user made it: the values the vertex transform uses and the ones the read-outs
// show as entered (angles in degrees). The pose rotation is mirrored into SkinRecord::poseRotations.
struct BoneWarp {
    rm::Vector3 offset{0, 0, 0};
    rm::Vector3 scale{1, 1, 1};
    rm::Vector3 rotation{0, 0, 0};
    rm::Vector3 poseRotation{0, 0, 0};
    rm::Vector3 shownOffset{0, 0, 0};
    rm::Vector3 shownScale{1, 1, 1};
    rm::Vector3 shownRotation{0, 0, 0};
    rm::Vector3 shownPoseRotation{0, 0, 0};
    bool operator==(const BoneWarp&) const = default;
};

struct SkinBone {
    std::string name;  // at most kMaxBoneNameLength characters
    // The binding line as read; negative numbers are kept as their 32-bit pattern.
    std::uint32_t nameIndex = 0;
    std::uint32_t firstVertex = 0;  // not checked by the reader: use the running sum of vertexCount instead
    std::uint32_t vertexCount = 0;
    std::uint32_t firstBlend = 0;   // kept to be written back, never used
    std::uint32_t blendCount = 0;
    rm::Vector3 color = kUnmatchedBoneColor;
    std::uint32_t boneIndex = kUnmatchedBoneIndex;  // standard bone 0..28
    std::uint32_t boneMask = skel::StandardBoneMask(kUnmatchedBoneIndex);
    BoneWarp warp;
    math::Matrix4 matrix;  // work matrix of the vertex transform
    SkinBone* counterpart = nullptr;  // into the same record, or null
};

// The bones of one record. Copying re-aims each counterpart at the same row of the copy, so a copied
// record never points into its source.
struct BoneTable : std::array<SkinBone, kMaxBones> {
    BoneTable() = default;
    BoneTable(const BoneTable& other) : std::array<SkinBone, kMaxBones>(other) { Reaim(other); }
    BoneTable& operator=(const BoneTable& other) {
        std::array<SkinBone, kMaxBones>::operator=(other);
        Reaim(other);
        return *this;
    }

private:
    void Reaim(const BoneTable& source);
};

inline constexpr std::uint32_t kNoBoneHovered = 0xFFFFFFFFu;

// Copyable: a copy is independent of its source (own arrays, counterparts into the copy); the textures
// are shared references.
struct SkinRecord {
    std::string skinPath;
    std::string skinName;
    std::string textureName;
    std::string texturePath;
    std::string blankTexturePath;
    std::uint32_t faceCount = 0;
    std::uint32_t uvCount = 0;
    std::uint32_t blendCount = 0;
    std::uint32_t vertexCount = 0;
    std::vector<Face> faces;                   // faceCount
    std::vector<float> texU, texV;             // uvCount; texV as stored (display tv = 1 - v)
    std::vector<std::uint32_t> blendTargets;   // blendCount, each < vertexCount
    std::vector<float> blendWeights;           // blendCount
    std::vector<rm::Vector3> positions;        // vertexCount, bone space
    std::vector<rm::Vector3> normals;          // vertexCount
    std::vector<D3DRMVERTEX> vertices;         // vertexCount, model space after SkinVertices
    std::vector<rm::Vector3> blendPositions;   // blendCount
    std::vector<rm::Vector3> blendNormals;     // blendCount
    std::vector<D3DRMVERTEX> blendVertices;    // blendCount, work area
    std::uint32_t boneCount = 0;               // 1..kMaxBones
    std::uint32_t selection = 0;               // bone, boneCount = "All", boneCount + 1 = "None"
    std::array<std::string, kMaxBones> boneNames;
    BoneTable bones;
    const skel::Skeleton* skeleton = &skel::AdultSkeleton;  // never owned
    // The skeleton read from a character file that skeleton points at, kept alive with the skin; null
    // while the skin is on a standard skeleton.
    std::shared_ptr<const skel::Skeleton> fileSkeleton;
    // Worn as part of a character: carried to its bones' places on the skeleton even with one bone (a
    // head on HEAD), so that the character's skins stand as one figure.
    bool onCharacter = false;
    std::array<skel::PoseTriple, kMaxBones> poseRotations{};  // degrees, by standard bone index
    std::shared_ptr<const void> templateBitmap;  // the last UV map template made for this skin, or none
    std::uint32_t groupId = 0;
    std::shared_ptr<rm::Texture> texture;
    std::shared_ptr<rm::Texture> blankTexture;
    std::uint32_t fillMode = D3DRMFILL_SOLID;
    std::uint32_t shadeMode = D3DRMSHADE_GOURAUD;
    std::uint32_t lightMode = D3DRMLIGHT_ON;
    rm::Vector3 allRotation{0, 0, 0};
    rm::Vector3 allPoseRotation{0, 0, 0};
    rm::Vector3 allOffset{0, 0, 0};
    rm::Vector3 allScale{1, 1, 1};
    std::uint32_t isAdult = 1;
    std::uint32_t textureIsBlank = 0;
    std::uint32_t modified = 0;
    std::uint32_t linkPairs = 0;
    // "All" shows the bones' colours; off (View > Bone Colours), the skin untinted.
    bool boneColors = true;
    std::uint32_t poseMode = 0;
    // The bone under the pointer while Alt is held (what Alt and a click would choose), shown kHoverColor;
    // kNoBoneHovered (or any index past the bones): none. A view state: no change of the skin.
    std::uint32_t hovered = kNoBoneHovered;
};

// Pale red: what the chosen red would be, not yet it.
inline constexpr std::uint32_t kHoverColor = 0xFFFFA8A8u;

// Puts the skin on the adult or the child standard skeleton, keeping skeleton and isAdult in step (a
// skeleton from a file is let go).
void UseStandardSkeleton(SkinRecord& record, bool adult);

// The packed display colour of a bone colour: 0xFF000000 | r*255 << 16 | g*255 << 8 | b*255, each truncated.
[[nodiscard]] std::uint32_t PackBoneColor(const rm::Vector3& color);
// A bone's colour as "All" shows it: one that could pass for the chosen bone's red (red well above green
// and blue) is shown orange instead, so a bone in its colour never looks chosen.
[[nodiscard]] rm::Vector3 ShownBoneColor(const rm::Vector3& color);

// The display colours of the bone selector's choice (record.selection): every vertex white, then for "All"
// each bone's block in its bone colour, for one bone its range firstVertex .. firstVertex + vertexCount - 1
// red (and its counterpart's too while linkPairs is set). "None", and a range or choice past the vertices,
// leave white. The hovered bone, unless it is chosen (or linked to the chosen one), then shows kHoverColor.
// Colours only: the caller uploads.
void ColorSelection(SkinRecord& record);

// Binds bone to the adult standard bone that its name matches exactly (boneIndex, boneMask, colour), or to
// ROOT in red when none does.
void MatchStandardBone(SkinBone& bone);

// The last step of a reader, once the arrays hold what the file gave and the counts are checked (uvCount at
// least vertexCount): the display vertices are made from the source positions and normals and the texture
// coordinates with tv = 1 - v, "All" is selected and the vertices take their bones' colours.
void PrepareReadVertices(SkinRecord& record);

}  // namespace skin
