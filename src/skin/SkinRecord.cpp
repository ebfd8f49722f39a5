#include "skin/SkinRecord.h"

namespace skin {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr float kChannelMax = 255;
constexpr std::uint32_t kChannelBits = 0xFF;

std::uint32_t Channel(float c) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(c * kChannelMax)) & kChannelBits;
}

}  // namespace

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
    record.isAdult = adult ? 1 : 0;
}

std::uint32_t PackBoneColor(const rm::Vector3& color) {
    return kOpaque | Channel(color.x) << 16 | Channel(color.y) << 8 | Channel(color.z);
}

SkinRecord* SkinRecordFromAppData(void* data) {
    auto* record = static_cast<SkinRecord*>(data);
    return record && record->tag == kSkinTag ? record : nullptr;
}

void DestroySkinRecord(void* data) {
    SkinRecord* record = SkinRecordFromAppData(data);
    if (!record) return;
    record->texture.reset();
    record->blankTexture.reset();
    delete record;
}

}  // namespace skin
