/*
 * Turns the bytes of a binary mesh into a SkinRecord in one forward pass, with no backtracking.
 * TryParseBmf puts a Cursor over the bytes and ParseInto runs the section readers in file order,
 * each filling part of the record and leaving the cursor at the next section. Later sections
 * depend on earlier ones: the bindings yield the vertex and blend sums against which faces,
 * texture coordinates, blends and vertices are checked. A step that fails stores its message in
 * the cursor and returns false, which stops the parse, and TryParseBmf hands that message on.
 */
#include "skin/BmfReader.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "skin/SkinBindings.h"

namespace skin {
namespace {

// These sizes are 64-bit so that a 32-bit count from the file multiplied by one of them cannot
// wrap. For example, 4294967295 faces of 12 bytes come to 51539607540, which Fits can then compare
// with the bytes left.
constexpr std::uint64_t kU32Bytes = 4;
constexpr std::uint64_t kFaceBytes = 3 * kU32Bytes;
constexpr std::uint64_t kUvBytes = 2 * kU32Bytes;
constexpr std::uint64_t kBlendBytes = 2 * kU32Bytes;
constexpr std::uint64_t kVertexBytes = 6 * kU32Bytes;

// Load copies whole faces, floats and vectors straight from file bytes, so these types must have
// no padding and exactly the file's sizes.
static_assert(sizeof(Face) == kFaceBytes && sizeof(float) == kU32Bytes && sizeof(rm::Vector3) == 3 * kU32Bytes);
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Reverses the byte order: 0x11223344 becomes 0x44332211.
constexpr std::uint32_t SwapBytes(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Reads a little-endian word at an address of any alignment. The names have arbitrary lengths, so
// the fields after them need not start on a multiple of 4, and memcpy avoids an unaligned access.
std::uint32_t LoadU32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (!kLittleEndian) v = SwapBytes(v);
    return v;
}

// Walks items of type T (made of 32-bit words) that lie Stride bytes apart in the file, each Offset bytes
// into its stride, for building an array in one pass with std::vector::assign: no zero fill first, no
// second pass. The pointer moves by whole strides, so it never passes the end of the strides read.
template <typename T, std::size_t Stride, std::size_t Offset>
class Items {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = T;
    // An item must consist of whole words, because the big-endian path swaps word by word, and
    // must lie inside its own stride, so that the last item never reads past the strides the
    // caller has checked.
    static_assert(sizeof(T) % kU32Bytes == 0 && std::is_trivially_copyable_v<T> && Offset + sizeof(T) <= Stride);

    Items() = default;
    explicit Items(const unsigned char* stride) : p_(stride) {}
    T operator*() const {
        T v;
        if constexpr (kLittleEndian) {
            std::memcpy(&v, p_ + Offset, sizeof v);
        } else {
            // On a big-endian machine each word is converted separately; swapping the item as one
            // block would also reverse the order of its members.
            std::uint32_t words[sizeof(T) / kU32Bytes];
            for (std::size_t w = 0; w < std::size(words); ++w) words[w] = LoadU32(p_ + Offset + w * kU32Bytes);
            std::memcpy(&v, words, sizeof v);
        }
        return v;
    }
    Items& operator++() {
        p_ += Stride;
        return *this;
    }
    Items operator++(int) {
        Items before = *this;
        p_ += Stride;
        return before;
    }
    bool operator==(const Items& other) const { return p_ == other.p_; }

private:
    const unsigned char* p_ = nullptr;
};

// count items from the strides that start at first into out.
template <typename T, std::size_t Stride, std::size_t Offset = 0>
void Load(std::vector<T>& out, const unsigned char* first, std::uint64_t count) {
    // The caller must already have checked that count strides are left, since nothing is checked
    // here. As the iterators are forward iterators, assign can measure the range first and
    // allocate once. A count of 0 makes both ends equal and leaves out empty.
    out.assign(Items<T, Stride, Offset>(first), Items<T, Stride, Offset>(first + count * Stride));
}

// What a field is for, for messages: "face" with item 12 reads "face 12".
struct Field {
    const char* what;
    // Negative means the field is not one of a numbered series, and Describe then leaves the
    // number out.
    long item = -1;
};

std::string Describe(Field f) {
    std::string s = f.what;
    if (f.item >= 0) s += ' ' + std::to_string(f.item);
    return s;
}

// A read position over bytes it does not own, so they must outlive it. U32 and Name check the
// length before they read, and move only on success; At and Advance are unchecked and rely on a
// preceding Fits. The position stays between begin_ and end_ as long as that order is kept, and
// Left depends on it because its difference is cast to unsigned.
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

    // Reads one length byte and that many characters. The limit is tested before the characters
    // are looked for, so an overlong name is reported as such even when the file also ends inside
    // it. On failure neither out nor the position changes.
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
        // The product is formed in 64 bits. A count of 0 fits even at the very end of the file.
        if (count * itemBytes <= Left()) return true;
        Fail("Binary mesh, byte %llu: %s of %llu is more than the rest of the file can hold (is the file cut short?)",
             Offset(), Describe(f).c_str(), static_cast<unsigned long long>(count));
        return false;
    }

    // The format attribute counts the hidden this as argument 1, so the format string is argument
    // 2 and the values start at 3. A later call replaces the earlier message, but the readers
    // return at their first failure.
    void Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        refusal_ = RefusalV(format, args);
        va_end(args);
    }
    std::string& Refusal() { return refusal_; }

private:
    bool Has(std::uint64_t n, Field f) {
        if (n <= Left()) return true;
        // The byte named is the file's end, not the start of the missing field, because it tells
        // where the file stops.
        Fail("Binary mesh ends early at byte %llu: %s is missing", static_cast<unsigned long long>(end_ - begin_),
             Describe(f).c_str());
        return false;
    }

    const unsigned char* begin_;
    const unsigned char* p_;
    const unsigned char* end_;
    std::string refusal_;
};

// A float is not finite when its exponent bits are all set.
constexpr std::uint32_t kExponentBits = 0x7F800000u;
constexpr bool NotFinite(std::uint32_t bits) { return (bits & kExponentBits) == kExponentBits; }

// The largest of count 32-bit words in memory order at p, each first masked with mask. Blocks of a fixed
// size let the compiler vectorise the loop at its cheapest setting. A masked word is never above the mask,
// so the result equals the mask exactly when some word has all of the mask's bits.
std::uint32_t HighestMasked(const void* at, std::uint64_t count, std::uint32_t mask) {
    constexpr std::size_t kBlock = 16;
    const auto* p = static_cast<const unsigned char*>(at);
    std::uint32_t highest = 0;
    std::uint64_t i = 0;
    // Full blocks of 16 words are taken here and the remainder below: with 35 words, two blocks
    // cover 0 to 31 and the last loop 32 to 34. A count of 0 gives 0.
    for (; i + kBlock <= count; i += kBlock) {
        std::uint32_t w[kBlock];
        std::memcpy(w, p + i * kU32Bytes, sizeof w);
        std::uint32_t block = 0;
        for (std::size_t k = 0; k < kBlock; ++k) block = std::max(block, w[k] & mask);
        highest = std::max(highest, block);
    }
    for (; i < count; ++i) {
        std::uint32_t w;
        std::memcpy(&w, p + i * kU32Bytes, sizeof w);
        highest = std::max(highest, w & mask);
    }
    return highest;
}

// The index of the first of count reals at p (4 bytes each, file order) that is not finite, or count.
std::uint64_t FirstNonFinite(const unsigned char* p, std::uint64_t count) {
    // HighestMasked looks at words in memory order, so on a big-endian machine the mask is swapped
    // once instead of swapping each word.
    const std::uint32_t mask = kLittleEndian ? kExponentBits : SwapBytes(kExponentBits);
    // The usual case of wholly finite data ends after this one fast pass. The word-by-word search
    // runs only when a bad value is known to exist and its index is needed for the message.
    if (HighestMasked(p, count, mask) != mask) return count;
    for (std::uint64_t i = 0; i < count; ++i)
        if (NotFinite(LoadU32(p + i * kU32Bytes))) return i;
    return count;
}

// Reads the names into the record and passes their number on in nameCount, which the bindings'
// name indexes are later checked against. The count must pass BoneCountProblem before it is used
// to index boneNames.
bool ReadBones(Cursor& in, SkinRecord& r, std::uint32_t& nameCount) {
    std::uint32_t boneCount = 0;
    if (!in.U32(boneCount, {"the bone count"})) return false;
    // As the text reader shows it: a count that is negative as a 32-bit number reads negative.
    if (const std::string problem = BoneCountProblem(static_cast<std::int32_t>(boneCount)); !problem.empty()) {
        in.Fail("%s", problem.c_str());
        return false;
    }
    nameCount = boneCount;
    for (std::uint32_t i = 0; i < nameCount; ++i)
        if (!in.Name(r.boneNames[i], kMaxBoneNameLength, {"bone name", static_cast<long>(i)})) return false;
    return true;
}

// Corners are stored unchecked here, because the number of vertices is known only after the
// bindings; ParseInto checks them then.
bool ReadFaces(Cursor& in, SkinRecord& r) {
    if (!in.U32(r.faceCount, {"the face count"}) || !in.Fits(r.faceCount, kFaceBytes, {"the face count"})) return false;
    Load<Face, kFaceBytes>(r.faces, in.At(), r.faceCount);
    in.Advance(r.faceCount * kFaceBytes);
    return true;
}

// Reads the bindings and hands each to BindBone together with the running sums, which the caller
// starts at 0 and uses afterwards as the expected vertex and blend counts. Messages give the byte
// just after the fields already read, since the cursor has moved past them.
bool ReadBindings(Cursor& in, SkinRecord& r, std::uint32_t nameCount, std::uint64_t& vertexSum, std::uint64_t& blendSum) {
    std::uint32_t bindings = 0;
    if (!in.U32(bindings, {"the bone binding count"})) return false;
    if (const std::string problem = BindingCountProblem(bindings, nameCount); !problem.empty()) {
        in.Fail("Binary mesh, byte %llu: %s", in.Offset(), problem.c_str());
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
        if (const std::string problem = BindBone(r, k, b.nameIndex, nameCount, vertexSum, blendSum); !problem.empty()) {
            in.Fail("Binary mesh, byte %llu: %s", in.Offset(), problem.c_str());
            return false;
        }
    }
    // Runs once the loop has bound the last bone, so it sees the complete set.
    LinkCounterparts(r);
    return true;
}

bool ReadUvs(Cursor& in, SkinRecord& r, std::uint32_t vertexCount) {
    const Field count{"the texture coordinate count"};
    if (!in.U32(r.uvCount, count) || !in.Fits(r.uvCount, kUvBytes, count)) return false;
    if (const std::string problem = UvCountProblem(r.uvCount, vertexCount); !problem.empty()) {
        in.Fail("Binary mesh, byte %llu: %s", in.Offset(), problem.c_str());
        return false;
    }
    // Two reals make one entry, so halving the index of the first bad real gives its entry: real 5
    // is the v of entry 2, which starts 16 bytes into the section. With no bad real the result is
    // uvCount itself, and the test below is false.
    const std::uint64_t bad = FirstNonFinite(in.At(), std::uint64_t(r.uvCount) * 2) / 2;
    if (bad < r.uvCount) {
        in.Fail("Binary mesh, byte %llu: texture coordinate %llu should be a finite number",
                in.Offset() + bad * kUvBytes, static_cast<unsigned long long>(bad));
        return false;
    }
    Load<float, kUvBytes>(r.texU, in.At(), r.uvCount);
    // u and v alternate in the file but go to separate arrays, so the same bytes are walked twice,
    // the second time 4 bytes into each pair.
    Load<float, kUvBytes, kU32Bytes>(r.texV, in.At(), r.uvCount);
    in.Advance(r.uvCount * kUvBytes);
    return true;
}

// The count must agree with blendSum, the total from the bindings, and then fit the file before
// the two arrays are sized.
bool ReadBlends(Cursor& in, SkinRecord& r, std::uint32_t vertexCount, std::uint64_t blendSum) {
    if (!in.U32(r.blendCount, {"the blend count"})) return false;
    if (const std::string problem = BlendCountProblem(r.blendCount, blendSum); !problem.empty()) {
        in.Fail("Binary mesh, byte %llu: %s", in.Offset(), problem.c_str());
        return false;
    }
    if (!in.Fits(r.blendCount, kBlendBytes, {"the blend count"})) return false;
    r.blendTargets.resize(r.blendCount);
    r.blendWeights.resize(r.blendCount);
    const unsigned char* p = in.At();
    for (std::uint32_t j = 0; j < r.blendCount; ++j, p += kBlendBytes) {
        // The weight is a whole number in the file: at the scale of 32768, a stored 16384 becomes
        // 0.5.
        r.blendWeights[j] = static_cast<float>(LoadU32(p)) * (1.0f / kBlendWeightScale);
        const std::uint32_t target = LoadU32(p + kU32Bytes);
        if (const std::string problem = BlendTargetProblem(j, target, vertexCount); !problem.empty()) {
            // The cursor stays at the first blend during the loop, so the offset of blend j is
            // added by hand.
            in.Fail("Binary mesh, byte %llu: %s", in.Offset() + j * kBlendBytes, problem.c_str());
            return false;
        }
        r.blendTargets[j] = target;
    }
    in.Advance(r.blendCount * kBlendBytes);
    return true;
}

bool ReadVertices(Cursor& in, SkinRecord& r, std::uint32_t vertexCount) {
    const Field count{"the vertex count"};
    std::uint32_t fileVertexCount = 0;
    if (!in.U32(fileVertexCount, count)) return false;
    // The sum is taken in 64 bits, as a wrapped 32-bit sum could match a wrong count in the file.
    if (fileVertexCount != std::uint64_t(vertexCount) + r.blendCount) {
        in.Fail("Binary mesh, byte %llu: %lu vertices, but the bones hold %lu regular and %lu blended ones", in.Offset(),
                static_cast<unsigned long>(fileVertexCount), static_cast<unsigned long>(vertexCount),
                static_cast<unsigned long>(r.blendCount));
        return false;
    }
    if (!in.Fits(fileVertexCount, kVertexBytes, count)) return false;
    const unsigned char* p = in.At();
    const std::uint64_t reals = std::uint64_t(fileVertexCount) * 6;
    if (const std::uint64_t i = FirstNonFinite(p, reals); i < reals) {
        // Six reals make a vertex, and blended vertices are numbered from 0 again in the message.
        // With 10 regular vertices, bad real 62 belongs to vertex 10 of the file, reported as
        // blended vertex 0, at 248 bytes into the section.
        const std::uint64_t v = i / 6;
        const bool blended = v >= vertexCount;
        in.Fail("Binary mesh, byte %llu: %s %llu should be a finite number", in.Offset() + i * kU32Bytes,
                blended ? "blended vertex" : "vertex", static_cast<unsigned long long>(blended ? v - vertexCount : v));
        return false;
    }
    const unsigned char* blended = p + std::uint64_t(vertexCount) * kVertexBytes;
    // Position and normal share a 24-byte stride, the normal 12 bytes in. The regular vertices
    // come first, so the blended ones start after vertexCount strides.
    Load<rm::Vector3, kVertexBytes>(r.positions, p, vertexCount);
    Load<rm::Vector3, kVertexBytes, sizeof(rm::Vector3)>(r.normals, p, vertexCount);
    Load<rm::Vector3, kVertexBytes>(r.blendPositions, blended, r.blendCount);
    Load<rm::Vector3, kVertexBytes, sizeof(rm::Vector3)>(r.blendNormals, blended, r.blendCount);
    // Only sized here: the file holds no values for this array.
    r.blendVertices.resize(r.blendCount);
    in.Advance(reals * kU32Bytes);
    r.vertexCount = vertexCount;
    return true;
}

// Runs the sections in file order and makes the checks that need more than one of them. The record
// is complete only when this returns true; after a failure it may be partly filled.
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
    // Taken as unsigned, a corner of -1 is the largest index there is; the faces are searched only when one is out.
    const std::uint64_t corners = std::uint64_t(r.faceCount) * 3;
    // The test for corners is needed because HighestMasked returns 0 for no words, which would
    // count as out of range in a mesh with neither faces nor vertices.
    if (corners && HighestMasked(r.faces.data(), corners, 0xFFFFFFFFu) >= vertexCount) {
        in.Fail("Binary mesh: %s", FaceProblem(r, vertexCount, true).c_str());
        return false;
    }
    if (!ReadUvs(in, r, vertexCount) || !ReadBlends(in, r, vertexCount, blendSum) || !ReadVertices(in, r, vertexCount))
        return false;
    if (in.Left() != 0) {
        in.Fail("Binary mesh, byte %llu: %llu more bytes after the last vertex, where the file should end", in.Offset(),
                static_cast<unsigned long long>(in.Left()));
        return false;
    }
    // Comes last, when the counts, indexes and reals have passed their checks and the arrays are
    // loaded.
    PrepareReadVertices(r);
    return true;
}

// Bytes from 0x80 up count as text, so names with accented letters do not make a text skin look
// binary. The parameter must be unsigned: as a negative char such a byte would fail both tests.
constexpr bool IsTextByte(unsigned char c) { return c >= 0x20 || (c >= '\t' && c <= '\r'); }

}  // namespace

// A length byte alone may not decide, since 9 to 13 and 32 upwards pass as text bytes; the search
// therefore has to reach the bone count. Empty input gives false.
bool LooksLikeBinaryMesh(std::string_view bytes) {
    const std::size_t n = std::min(bytes.size(), kBmfSniffBytes);
    for (std::size_t i = 0; i < n; ++i)
        if (!IsTextByte(static_cast<unsigned char>(bytes[i]))) return true;
    return false;
}

// The lambda copies only the view, so the bytes must stay alive during the call. The message is
// moved out before the cursor goes out of scope.
ParsedSkin TryParseBmf(std::string_view bytes, const std::string& path) {
    return ParseFresh(path, [bytes](SkinRecord& r, std::string& refusal) {
        Cursor in(bytes);
        if (ParseInto(in, r)) return true;
        refusal = std::move(in.Refusal());
        return false;
    });
}

}  // namespace skin
