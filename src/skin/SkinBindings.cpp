/*
 * Checks that the counts and indices of a skin agree with each other, and ties its bones to names
 * and to their left or right partners. Each check returns an empty string when the numbers fit and
 * otherwise a message built through RefusalV. BindBone adds up the vertex and blend totals that
 * the later checks can be measured against, so those totals are complete only after it has run for
 * every bone. LinkCounterparts compares bone names, so it has to follow the binding.
 */
#include "skin/SkinBindings.h"

#include <algorithm>
#include <cstdio>

#include "skin/ParsedSkin.h"
#include "ui/ErrorBox.h"

namespace skin {
namespace {

__attribute__((format(printf, 1, 2))) std::string Words(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string words = RefusalV(format, args);
    va_end(args);
    return words;
}

}  // namespace

std::string RefusalV(const char* format, va_list args) {
    char buffer[ui::kErrorBoxBufferSize];
    // Longer words are cut to the buffer size less one, and the result is still null-terminated.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

std::string BoneCountProblem(std::int64_t countWritten) {
    if (countWritten >= 1 && countWritten <= kMaxBones) return {};
    return Words(kInvalidBoneCountFormat, static_cast<long>(countWritten));
}

std::string BindingCountProblem(std::int64_t bindingsWritten, std::uint32_t names) {
    if (bindingsWritten == names) return {};
    return Words("%lld bone bindings for %ld bone names; they must be equal", static_cast<long long>(bindingsWritten),
                 static_cast<long>(names));
}

// On a bad index it returns before the name lookup, leaving the bone's name and both sums as they
// were. The sums are added to and not reset here, so the caller must start them at zero.
std::string BindBone(SkinRecord& r, std::uint32_t k, std::int64_t nameIndexWritten, std::uint32_t names,
                     std::uint64_t& vertexSum, std::uint64_t& blendSum) {
    SkinBone& b = r.bones[k];
    if (b.nameIndex >= names)
        return Words("bone binding %ld names bone %lld, but there are only %ld bone names", static_cast<long>(k),
                     static_cast<long long>(nameIndexWritten), static_cast<long>(names));
    b.name = r.boneNames[b.nameIndex];
    MatchStandardBone(b);
    vertexSum += b.vertexCount;
    blendSum += b.blendCount;
    return {};
}

std::string FaceProblem(const SkinRecord& r, std::uint32_t vertexCount, bool unsignedCorners) {
    for (std::uint32_t i = 0; i < r.faceCount; ++i)
        for (const std::int32_t v : r.faces[i])
            if (v < 0 || static_cast<std::uint32_t>(v) >= vertexCount) {
                // Corners are held signed, so an unsigned 4294967295 is stored as -1; casting it
                // back makes the message show the number in the file.
                const long long written = unsignedCorners ? static_cast<long long>(static_cast<std::uint32_t>(v)) : v;
                return Words("face %ld uses vertex %lld, but the bones hold only %ld vertices", static_cast<long>(i),
                             written, static_cast<long>(vertexCount));
            }
    return {};
}

std::string UvCountProblem(std::uint32_t uvs, std::uint32_t vertexCount) {
    // Surplus texture coordinates are accepted; only too few are refused.
    if (uvs >= vertexCount) return {};
    return Words("%ld texture coordinates for %ld vertices", static_cast<long>(uvs), static_cast<long>(vertexCount));
}

std::string BlendCountProblem(std::int64_t blendsWritten, std::uint64_t blendSum) {
    // The sign is tested before the cast, since -1 would otherwise turn into a huge unsigned
    // count.
    if (blendsWritten >= 0 && static_cast<std::uint64_t>(blendsWritten) == blendSum) return {};
    return Words("%lld blends, but the bones hold %llu blended vertices", static_cast<long long>(blendsWritten),
                 static_cast<unsigned long long>(blendSum));
}

std::string BlendTargetProblem(std::uint32_t blend, std::int64_t targetWritten, std::uint32_t vertexCount) {
    if (targetWritten >= 0 && targetWritten < vertexCount) return {};
    return Words("blend %ld pulls vertex %lld, but the bones hold only %ld vertices", static_cast<long>(blend),
                 static_cast<long long>(targetWritten), static_cast<long>(vertexCount));
}

void LinkCounterparts(SkinRecord& record) {
    const std::uint32_t count = std::min<std::uint32_t>(record.boneCount, kMaxBones);
    for (std::uint32_t k = 0; k < count; ++k) {
        SkinBone& bone = record.bones[k];
        if ((bone.boneMask & PairedBoneMask) == 0) {
            bone.counterpart = nullptr;
            continue;
        }
        if (bone.name.empty() || (bone.name[0] != 'L' && bone.name[0] != 'R')) continue;
        std::string wanted = bone.name;
        wanted[0] = bone.name[0] == 'L' ? 'R' : 'L';
        for (std::uint32_t j = 0; j < count; ++j)
            if (record.bones[j].name == wanted) {
                // This points into the record's own bones, so it holds only while those elements
                // stay where they are.
                bone.counterpart = &record.bones[j];
                break;
            }
    }
}

}  // namespace skin
