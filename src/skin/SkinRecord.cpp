/*
 * Derives what a loaded skin shows and points at from what its file gave. A reader ends with
 * PrepareReadVertices, which builds the display vertices and selects "All"; from then on
 * ColorSelection repaints them from selection, hovered, linkPairs and boneColors. Both turn bone
 * colours into pixels through PackBoneColor, and they must keep the same block order and the same
 * white for leftover vertices to agree.
 */
#include "skin/SkinRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace skin {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr float kChannelMax = 255;
constexpr std::uint32_t kChannelBits = 0xFF;

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;

// The cast truncates and the mask keeps a channel out of its neighbours, so a value past 1 wraps
// instead of stopping at full: 0.55 gives 140, 2 gives 510 & 255 = 254.
std::uint32_t Channel(float c) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(c * kChannelMax)) & kChannelBits;
}

// The bone's range as the file wrote it, cut to the vertices there are.
void Highlight(SkinRecord& r, const SkinBone& b, std::uint32_t color = kRed) {
    // Added in 64 bits because firstVertex is unchecked: 0xFFFFFFFF + 3 would wrap to 2 in 32
    // bits, but here the range starts past the end and paints nothing.
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(b.firstVertex) + b.vertexCount, r.vertices.size());
    for (std::uint64_t i = b.firstVertex; i < end; ++i) r.vertices[static_cast<std::size_t>(i)].color = color;
}

void ColorChoice(SkinRecord& r);

}  // namespace

// Straight after the array copy the pointers still lead into source. Each becomes the same row
// here, row 5 for row 5, and one that matches no row becomes null.
void BoneTable::Reaim(const BoneTable& source) {
    for (SkinBone& b : *this) {
        if (!b.counterpart) continue;
        SkinBone* mine = nullptr;
        for (std::size_t row = 0; row < source.size(); ++row)
            if (b.counterpart == &source[row]) mine = &(*this)[row];
        b.counterpart = mine;
    }
}

void UseStandardSkeleton(SkinRecord& record, bool adult) {
    record.skeleton = adult ? &skel::AdultSkeleton : &skel::ChildSkeleton;
    // Let go only after skeleton points elsewhere, since this may free the skeleton it pointed at.
    record.fileSkeleton.reset();
    record.isAdult = adult ? 1 : 0;
}

std::uint32_t PackBoneColor(const rm::Vector3& color) {
    return kOpaque | Channel(color.x) << 16 | Channel(color.y) << 8 | Channel(color.z);
}

rm::Vector3 ShownBoneColor(const rm::Vector3& color) {
    // Pure red passes (0 <= 2) and turns orange; orange itself does not (0.55 * 5 = 2.75 > 2), so
    // a second call changes nothing.
    const bool looksChosen = color.x >= 0.3f && color.y * 5 <= color.x * 2 && color.z * 5 <= color.x * 2;
    return looksChosen ? rm::Vector3{1.0f, 0.55f, 0.0f} : color;
}

void ColorSelection(SkinRecord& r) {
    ColorChoice(r);
    const std::uint32_t bones = std::min<std::uint32_t>(r.boneCount, static_cast<std::uint32_t>(r.bones.size()));
    if (r.hovered >= bones || r.hovered == r.selection) return;
    const SkinBone& hovered = r.bones[r.hovered];
    // The linked counterpart is already red and would look unchosen in the paler hover colour.
    if (r.selection < bones && r.linkPairs && r.bones[r.selection].counterpart == &hovered) return;
    Highlight(r, hovered, kHoverColor);
}

namespace {

void ColorChoice(SkinRecord& r) {
    for (D3DRMVERTEX& v : r.vertices) v.color = kWhite;
    if (r.selection == r.boneCount && !r.boneColors) return;
    if (r.selection == r.boneCount) {
        // The bones' blocks follow one another in bone order.
        std::size_t i = 0;
        for (std::uint32_t k = 0; k < r.boneCount && k < r.bones.size(); ++k) {
            const std::uint32_t color = PackBoneColor(r.bones[k].color);
            for (std::uint32_t n = 0; n < r.bones[k].vertexCount && i < r.vertices.size(); ++n) r.vertices[i++].color = color;
        }
        return;
    }
    if (r.selection >= r.boneCount || r.selection >= r.bones.size()) return;  // "None"
    const SkinBone& bone = r.bones[r.selection];
    Highlight(r, bone);
    if (r.linkPairs && bone.counterpart) Highlight(r, *bone.counterpart);
}

}  // namespace

std::uint32_t BlendWeightWord(float weight) {
    const double word = std::trunc(static_cast<double>(weight) * kBlendWeightScale);
    if (!(word > 0)) return 0;  // NaN too
    // Tested before the cast, which is undefined for a double that does not fit.
    if (word >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(word);
}

void MatchStandardBone(SkinBone& b) {
    if (auto row = skel::matchStandardBone(skel::AdultSkeleton, b.name)) {
        b.boneIndex = static_cast<std::uint32_t>(*row);
        b.boneMask = skel::StandardBoneMask(*row);
        const skel::Float3& c = skel::AdultSkeleton[static_cast<std::size_t>(*row)].color;
        b.color = ShownBoneColor({c.x, c.y, c.z});
    } else {
        b.boneIndex = kUnmatchedBoneIndex;
        b.boneMask = skel::StandardBoneMask(kUnmatchedBoneIndex);
        b.color = ShownBoneColor(kUnmatchedBoneColor);
    }
}

void PrepareReadVertices(SkinRecord& r) {
    // The shortest array sets the count, so add never indexes past the end of one; surplus texture
    // coordinates go unused.
    const std::size_t n = std::min({r.positions.size(), r.normals.size(), r.texU.size(), r.texV.size()});
    r.selection = r.boneCount;  // "All"
    // Built in one pass, in the colours ColorSelection gives "All": a large skin is read at memory speed.
    r.vertices.clear();
    r.vertices.reserve(n);
    auto add = [&r](std::size_t i, std::uint32_t color) {
        r.vertices.push_back({r.positions[i], r.normals[i], r.texU[i], 1 - r.texV[i], color});
    };
    std::size_t i = 0;
    for (std::uint32_t k = 0; k < r.boneCount && k < r.bones.size(); ++k) {
        const std::uint32_t color = PackBoneColor(r.bones[k].color);
        for (std::uint32_t v = 0; v < r.bones[k].vertexCount && i < n; ++v) add(i++, color);
    }
    while (i < n) add(i++, kWhite);
}

}  // namespace skin
