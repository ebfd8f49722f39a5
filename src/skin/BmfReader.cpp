#include "skin/BmfReader.h"

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "ui/ErrorBox.h"

namespace skin {
namespace {

constexpr std::uint64_t kU32Bytes = 4;
constexpr std::uint64_t kFaceBytes = 3 * kU32Bytes;
constexpr std::uint64_t kBindingBytes = 5 * kU32Bytes;
constexpr std::uint64_t kUvBytes = 2 * kU32Bytes;
constexpr std::uint64_t kBlendBytes = 2 * kU32Bytes;
constexpr std::uint64_t kVertexBytes = 6 * kU32Bytes;

static_assert(sizeof(Face) == kFaceBytes && sizeof(float) == kU32Bytes);
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

std::uint32_t LoadU32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (!kLittleEndian)
        v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return v;
}

float LoadF32(const unsigned char* p) { return std::bit_cast<float>(LoadU32(p)); }

// What a field is for, for messages: "face" with item 12 reads "face 12".
struct Field {
    const char* what;
    long item = -1;
};

std::string Describe(Field f) {
    std::string s = f.what;
    if (f.item >= 0) s += ' ' + std::to_string(f.item);
    return s;
}

class Cursor {
public:
    explicit Cursor(std::string_view bytes)
        : begin_(reinterpret_cast<const unsigned char*>(bytes.data())), p_(begin_), end_(begin_ + bytes.size()) {}

    unsigned long long Offset() const { return static_cast<unsigned long long>(p_ - begin_); }
    std::uint64_t Left() const { return static_cast<std::uint64_t>(end_ - p_); }
    const unsigned char* At() const { return p_; }
    void Advance(std::uint64_t n) { p_ += n; }

    bool U32(std::uint32_t& out, Field f) {
        if (!Has(kU32Bytes, f)) return false;
        out = LoadU32(p_);
        p_ += kU32Bytes;
        return true;
    }

    bool Name(std::string& out, std::size_t maxLength, Field f) {
        if (!Has(1, f)) return false;
        const std::size_t n = *p_;
        if (n > maxLength) {
            Fail("Binary mesh, byte %llu: %s is %lu characters long; at most %lu are allowed", Offset(),
                 Describe(f).c_str(), static_cast<unsigned long>(n), static_cast<unsigned long>(maxLength));
            return false;
        }
        if (!Has(1 + n, f)) return false;
        out.assign(reinterpret_cast<const char*>(p_ + 1), n);
        p_ += 1 + n;
        return true;
    }

    // Refuses count items of itemBytes each that the rest of the file cannot hold, before anything is
    // allocated for them.
    bool Fits(std::uint64_t count, std::uint64_t itemBytes, Field f) {
        if (count * itemBytes <= Left()) return true;
        Fail("Binary mesh, byte %llu: %s of %llu is more than the rest of the file can hold (is the file cut short?)",
             Offset(), Describe(f).c_str(), static_cast<unsigned long long>(count));
        return false;
    }

    void Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[ui::kErrorBoxBufferSize];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        refusal_ = buffer;
    }
    std::string& Refusal() { return refusal_; }

private:
    bool Has(std::uint64_t n, Field f) {
        if (n <= Left()) return true;
        Fail("Binary mesh ends early at byte %llu: %s is missing", static_cast<unsigned long long>(end_ - begin_),
             Describe(f).c_str());
        return false;
    }

    const unsigned char* begin_;
    const unsigned char* p_;
    const unsigned char* end_;
    std::string refusal_;
};

// The first of count reals from p, 4 bytes each, that is not finite, or count.
std::uint64_t FirstNonFinite(const float* p, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i)
        if (!std::isfinite(p[i])) return i;
    return count;
}

bool ReadBones(Cursor& in, SkinRecord& r, std::uint32_t& nameCount) {
    std::uint32_t boneCount = 0;
    if (!in.U32(boneCount, {"the bone count"})) return false;
    if (boneCount < 1 || boneCount > kMaxBones) {
        // As the text reader shows it: a count that is negative as a 32-bit number reads negative.
        in.Fail(kInvalidBoneCountFormat, static_cast<long>(static_cast<std::int32_t>(boneCount)));
        return false;
    }
    nameCount = boneCount;
    for (std::uint32_t i = 0; i < nameCount; ++i)
        if (!in.Name(r.boneNames[i], kMaxBoneNameLength, {"bone name", static_cast<long>(i)})) return false;
    return true;
}

bool ReadFaces(Cursor& in, SkinRecord& r) {
    if (!in.U32(r.faceCount, {"the face count"}) || !in.Fits(r.faceCount, kFaceBytes, {"the face count"})) return false;
    r.faces.resize(r.faceCount);
    if constexpr (kLittleEndian) {
        if (r.faceCount) std::memcpy(r.faces.data(), in.At(), r.faceCount * kFaceBytes);
    } else {
        for (std::uint32_t i = 0; i < r.faceCount; ++i)
            for (int c = 0; c < 3; ++c)
                r.faces[i][c] = static_cast<std::int32_t>(LoadU32(in.At() + i * kFaceBytes + c * kU32Bytes));
    }
    in.Advance(r.faceCount * kFaceBytes);
    return true;
}

bool ReadBindings(Cursor& in, SkinRecord& r, std::uint32_t nameCount, std::uint64_t& vertexSum, std::uint64_t& blendSum) {
    std::uint32_t bindings = 0;
    if (!in.U32(bindings, {"the bone binding count"})) return false;
    if (bindings != nameCount) {
        in.Fail("Binary mesh, byte %llu: %lu bone bindings for %ld bone names; they must be equal", in.Offset(),
                static_cast<unsigned long>(bindings), static_cast<long>(nameCount));
        return false;
    }
    r.boneCount = bindings;
    UseStandardSkeleton(r, true);
    for (std::uint32_t k = 0; k < bindings; ++k) {
        SkinBone& b = r.bones[k];
        const Field f{"bone binding", static_cast<long>(k)};
        if (!in.U32(b.nameIndex, f) || !in.U32(b.firstVertex, f) || !in.U32(b.vertexCount, f) ||
            !in.U32(b.firstBlend, f) || !in.U32(b.blendCount, f))
            return false;
        if (b.nameIndex >= nameCount) {
            in.Fail("Binary mesh, byte %llu: bone binding %ld names bone %lu, but there are only %ld bone names",
                    in.Offset(), static_cast<long>(k), static_cast<unsigned long>(b.nameIndex),
                    static_cast<long>(nameCount));
            return false;
        }
        b.name = r.boneNames[b.nameIndex];
        MatchStandardBone(b);
        vertexSum += b.vertexCount;
        blendSum += b.blendCount;
    }
    LinkCounterparts(r);
    return true;
}

bool ReadUvs(Cursor& in, SkinRecord& r, std::uint32_t vertexCount) {
    const Field count{"the texture coordinate count"};
    if (!in.U32(r.uvCount, count) || !in.Fits(r.uvCount, kUvBytes, count)) return false;
    if (r.uvCount < vertexCount) {
        in.Fail("Binary mesh, byte %llu: %ld texture coordinates for %ld vertices", in.Offset(),
                static_cast<long>(r.uvCount), static_cast<long>(vertexCount));
        return false;
    }
    r.texU.resize(r.uvCount);
    r.texV.resize(r.uvCount);
    const unsigned char* p = in.At();
    for (std::uint32_t i = 0; i < r.uvCount; ++i, p += kUvBytes) {
        r.texU[i] = LoadF32(p);
        r.texV[i] = LoadF32(p + kU32Bytes);
    }
    const std::uint64_t badU = FirstNonFinite(r.texU.data(), r.uvCount), badV = FirstNonFinite(r.texV.data(), r.uvCount);
    if (badU < r.uvCount || badV < r.uvCount) {
        const std::uint64_t bad = std::min(badU, badV);
        in.Fail("Binary mesh, byte %llu: texture coordinate %llu should be a finite number",
                in.Offset() + bad * kUvBytes, static_cast<unsigned long long>(bad));
        return false;
    }
    in.Advance(r.uvCount * kUvBytes);
    return true;
}

bool ReadBlends(Cursor& in, SkinRecord& r, std::uint32_t vertexCount, std::uint64_t blendSum) {
    if (!in.U32(r.blendCount, {"the blend count"})) return false;
    if (r.blendCount != blendSum) {
        in.Fail("Binary mesh, byte %llu: %lu blends, but the bones hold %llu blended vertices", in.Offset(),
                static_cast<unsigned long>(r.blendCount), static_cast<unsigned long long>(blendSum));
        return false;
    }
    if (!in.Fits(r.blendCount, kBlendBytes, {"the blend count"})) return false;
    r.blendTargets.resize(r.blendCount);
    r.blendWeights.resize(r.blendCount);
    const unsigned char* p = in.At();
    for (std::uint32_t j = 0; j < r.blendCount; ++j, p += kBlendBytes) {
        r.blendWeights[j] = static_cast<float>(LoadU32(p)) * (1.0f / kBlendWeightScale);
        const std::uint32_t target = LoadU32(p + kU32Bytes);
        if (target >= vertexCount) {
            in.Fail("Binary mesh, byte %llu: blend %ld pulls vertex %lu, but the bones hold only %ld vertices",
                    in.Offset() + j * kBlendBytes, static_cast<long>(j), static_cast<unsigned long>(target),
                    static_cast<long>(vertexCount));
            return false;
        }
        r.blendTargets[j] = target;
    }
    in.Advance(r.blendCount * kBlendBytes);
    return true;
}

// Six reals per vertex from p into positions and normals.
void LoadVertices(const unsigned char* p, std::uint32_t count, rm::Vector3* positions, rm::Vector3* normals) {
    for (std::uint32_t i = 0; i < count; ++i, p += kVertexBytes) {
        positions[i] = {LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)};
        normals[i] = {LoadF32(p + 12), LoadF32(p + 16), LoadF32(p + 20)};
    }
}

bool ReadVertices(Cursor& in, SkinRecord& r, std::uint32_t vertexCount) {
    const Field count{"the vertex count"};
    std::uint32_t fileVertexCount = 0;
    if (!in.U32(fileVertexCount, count)) return false;
    if (fileVertexCount != std::uint64_t(vertexCount) + r.blendCount) {
        in.Fail("Binary mesh, byte %llu: %lu vertices, but the bones hold %lu regular and %lu blended ones", in.Offset(),
                static_cast<unsigned long>(fileVertexCount), static_cast<unsigned long>(vertexCount),
                static_cast<unsigned long>(r.blendCount));
        return false;
    }
    if (!in.Fits(fileVertexCount, kVertexBytes, count)) return false;
    r.positions.resize(vertexCount);
    r.normals.resize(vertexCount);
    r.vertices.resize(vertexCount);
    r.blendPositions.resize(r.blendCount);
    r.blendNormals.resize(r.blendCount);
    r.blendVertices.resize(r.blendCount);
    const unsigned char* p = in.At();
    const std::uint64_t reals = std::uint64_t(fileVertexCount) * 6;
    LoadVertices(p, vertexCount, r.positions.data(), r.normals.data());
    LoadVertices(p + std::uint64_t(vertexCount) * kVertexBytes, r.blendCount, r.blendPositions.data(), r.blendNormals.data());
    for (std::uint64_t i = 0; i < reals; ++i) {
        if (std::isfinite(LoadF32(p + i * kU32Bytes))) continue;
        const std::uint64_t v = i / 6;
        const bool blended = v >= vertexCount;
        in.Fail("Binary mesh, byte %llu: %s %llu should be a finite number", in.Offset() + i * kU32Bytes,
                blended ? "blended vertex" : "vertex", static_cast<unsigned long long>(blended ? v - vertexCount : v));
        return false;
    }
    in.Advance(reals * kU32Bytes);
    r.vertexCount = vertexCount;
    return true;
}

bool ParseInto(Cursor& in, SkinRecord& r) {
    if (!in.Name(r.skinName, kMaxNameLength, {"the skin name"}) ||
        !in.Name(r.textureName, kMaxNameLength, {"the texture name"}))
        return false;
    std::uint32_t nameCount = 0;
    if (!ReadBones(in, r, nameCount) || !ReadFaces(in, r)) return false;
    std::uint64_t vertexSum = 0, blendSum = 0;
    if (!ReadBindings(in, r, nameCount, vertexSum, blendSum)) return false;
    // Each vertex takes 24 bytes, so sums the rest of the file cannot hold are refused before they are used.
    if (!in.Fits(vertexSum + blendSum, kVertexBytes, {"the bones' vertex count"})) return false;
    if (vertexSum > std::numeric_limits<std::int32_t>::max()) {
        in.Fail("Binary mesh, byte %llu: the bones hold too many vertices", in.Offset());
        return false;
    }
    const auto vertexCount = static_cast<std::uint32_t>(vertexSum);
    for (std::uint32_t i = 0; i < r.faceCount; ++i)
        for (const std::int32_t v : r.faces[i])
            if (static_cast<std::uint32_t>(v) >= vertexCount) {
                in.Fail("Binary mesh: face %ld uses vertex %lu, but the bones hold only %ld vertices",
                        static_cast<long>(i), static_cast<unsigned long>(static_cast<std::uint32_t>(v)),
                        static_cast<long>(vertexCount));
                return false;
            }
    if (!ReadUvs(in, r, vertexCount) || !ReadBlends(in, r, vertexCount, blendSum) || !ReadVertices(in, r, vertexCount))
        return false;
    if (in.Left() != 0) {
        in.Fail("Binary mesh, byte %llu: %llu more bytes after the last vertex, where the file should end", in.Offset(),
                static_cast<unsigned long long>(in.Left()));
        return false;
    }
    PrepareReadVertices(r);
    return true;
}

constexpr bool IsTextByte(unsigned char c) { return c >= 0x20 || (c >= '\t' && c <= '\r'); }

}  // namespace

bool LooksLikeBinaryMesh(std::string_view bytes) {
    const std::size_t n = std::min(bytes.size(), kBmfSniffBytes);
    for (std::size_t i = 0; i < n; ++i)
        if (!IsTextByte(static_cast<unsigned char>(bytes[i]))) return true;
    return false;
}

ParsedSkin TryParseBmf(std::string_view bytes, const std::string& path) {
    try {
        ParsedSkin parsed{std::make_unique<SkinRecord>(), {}};
        parsed.record->skinPath = path;
        Cursor in(bytes);
        if (!ParseInto(in, *parsed.record)) return {nullptr, std::move(in.Refusal())};
        return parsed;
    } catch (const std::bad_alloc&) {
        return {nullptr, kSkinMemoryMessage};
    } catch (const std::length_error&) {
        return {nullptr, kSkinMemoryMessage};
    }
}

}  // namespace skin
