/*
 * Turns the text of a skin into a record in one pass from front to back. ParseInto asks a Parser
 * for tokens in file order, checks counts before it sizes arrays by them, and ends with
 * PrepareReadVertices. The Parser holds the position, the line number and the refusal; a read that
 * fails stores its message and returns false, and the caller must then stop. Both entry points run
 * this same parse inside ParseFresh: one keeps the record, the other only the number of tokens
 * behind it.
 */
#include "skin/SknReader.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "skin/SkinBindings.h"
#include "skin/TextTokens.h"

namespace skin {
namespace {

constexpr const char* kCharacterFileMessage = "This appears to be a .CMX file... please slect a .SKN file\n";

// Tokens per item, for the size checks.
constexpr std::uint64_t kFaceTokens = std::tuple_size_v<Face>;
constexpr std::uint64_t kUvTokens = 2;      // u, v
constexpr std::uint64_t kVertexTokens = 6;  // position and normal
// Every token takes at least a character and a separator.
constexpr std::uint64_t kMinTokenBytes = 2;
// How much of a bad token a message quotes.
constexpr std::ptrdiff_t kMaxQuotedChars = 40;

// Built at compile time so that the scanning loops need one lookup per byte. Index it with an
// unsigned char: a plain char may be negative.
struct SpaceTable {
    bool is[256] = {};
    constexpr SpaceTable() {
        for (int c = 0; c < 256; ++c) is[c] = IsTextSpace(static_cast<unsigned char>(c));
    }
};
constexpr SpaceTable kSpace;

// What a token is for, for messages: "face" with item 12 reads "face 12".
struct Field {
    const char* what;
    long item = -1;
};

// A cursor over text it does not own, so the text must outlive it. Each read skips white space,
// takes one token and leaves p_ just behind it, where the next read starts. The loops stop at
// end_, so no terminating zero is needed.
class Parser {
public:
    explicit Parser(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    long Line() const { return line_; }
    std::uint64_t BytesLeft() const { return static_cast<std::uint64_t>(end_ - p_); }
    // The whitespace-separated tokens from here to the end, read no further.
    std::size_t TokensLeft() const {
        std::size_t count = 0;
        bool inToken = false;
        for (const char* q = p_; q < end_; ++q) {
            const bool space = kSpace.is[static_cast<unsigned char>(*q)];
            // Counts the first character of each token, so a run of spaces or a long token adds
            // nothing more.
            count += !space && !inToken;
            inToken = !space;
        }
        return count;
    }


    bool Text(std::string& out, std::size_t maxLength, Field f) {
        if (!Skip(f)) return false;
        const char* start = p_;
        while (p_ < end_ && !kSpace.is[static_cast<unsigned char>(*p_)]) ++p_;
        const std::size_t n = static_cast<std::size_t>(p_ - start);
        // A long name is refused, not cut; one of exactly maxLength characters passes. An empty
        // name cannot occur, as Skip succeeds only with a character at p_.
        if (n > maxLength) {
            Fail("Skin file, line %ld: %s is %lu characters long; at most %lu are allowed", line_,
                 Describe(f).c_str(), static_cast<unsigned long>(n), static_cast<unsigned long>(maxLength));
            return false;
        }
        out.assign(start, n);
        return true;
    }

    // A signed 32-bit integer.
    bool Int(std::int32_t& out, Field f) {
        std::int64_t v;
        if (!Integer(v, f)) return false;
        // Integer reads 64 bits so that this test sees the true value: 3000000000 is refused here
        // but accepted by Uint.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return OutOfRange(f);
        out = static_cast<std::int32_t>(v);
        return true;
    }

    // An unsigned 32-bit field: a negative number is taken as the 32-bit pattern it stands for (-1 as
    // 0xFFFFFFFF), as the files of the game write it, so that saving writes it back unchanged.
    // written, when given, receives the number as the file writes it, for messages.
    bool Uint(std::uint32_t& out, Field f, std::int64_t* written = nullptr) {
        std::int64_t v;
        if (!Integer(v, f)) return false;
        // Accepts -2147483648 to 4294967295. Both -1 and 4294967295 end up as 0xFFFFFFFF in out,
        // and only written tells them apart.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::uint32_t>::max())
            return OutOfRange(f);
        out = static_cast<std::uint32_t>(v);
        if (written) *written = v;
        return true;
    }

    // A whole number as written, for counts that are shown back in messages.
    bool Long(std::int64_t& out, Field f) { return Integer(out, f); }

    bool Real(float& out, Field f) {
        if (!Skip(f)) return false;
        const char* start = p_;
        const TokenRead r = ReadRealToken(start, end_, out);
        if (r.status == TokenStatus::NotFinite) return NotANumber(start, f, "a finite number");
        if (r.status != TokenStatus::Ok) return NotANumber(start, f, "a number");
        p_ = r.end;
        return true;
    }

    // Refuses a count of items of tokensEach tokens that the rest of the file cannot hold. Keeps a huge count in a small file from allocating anything.
    bool Fits(std::uint64_t count, std::uint64_t tokensEach, Field f) {
        // A lower bound on the bytes needed: 10 faces take at least 10 * 3 * 2 = 60. The 1 is
        // added because the last token needs no separator. The product is 64-bit, so a 32-bit
        // count cannot overflow it.
        if (count == 0 || count * tokensEach * kMinTokenBytes <= BytesLeft() + 1) return true;
        Fail("Skin file, line %ld: %s of %llu is more than the rest of the file can hold (is the file cut short?)", line_,
             Describe(f).c_str(), static_cast<unsigned long long>(count));
        return false;
    }

    // Keeps the reason; reading stops at the first one.
    void Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        refusal_ = RefusalV(format, args);
        va_end(args);
    }
    std::string& Refusal() { return refusal_; }

private:
    static std::string Describe(Field f) {
        std::string s = f.what;
        if (f.item >= 0) {
            s += ' ';
            s += std::to_string(f.item);
        }
        return s;
    }

    bool Skip(Field f) {
        while (p_ < end_ && kSpace.is[static_cast<unsigned char>(*p_)]) {
            // A line ends in LF, CR LF or a lone CR.
            if (*p_ == '\n' || (*p_ == '\r' && (p_ + 1 == end_ || p_[1] != '\n'))) ++line_;
            ++p_;
        }
        if (p_ < end_) return true;
        Fail("Skin file ends early at line %ld: %s is missing", line_, Describe(f).c_str());
        return false;
    }

    bool Integer(std::int64_t& v, Field f) {
        if (!Skip(f)) return false;
        const char* start = p_;
        const TokenRead r = ReadWholeToken(start, end_, v);
        if (r.status == TokenStatus::OutOfRange) return OutOfRange(f);
        if (r.status != TokenStatus::Ok) return NotANumber(start, f, "a whole number");
        p_ = r.end;
        return true;
    }

    bool NotANumber(const char* start, Field f, const char* kind) {
        const char* e = start;
        while (e < end_ && !kSpace.is[static_cast<unsigned char>(*e)] && e - start < kMaxQuotedChars) ++e;
        // The length goes in with %.*s because the token ends in white space or at the end of the
        // text, not in a zero.
        Fail("Skin file, line %ld: %s should be %s, not \"%.*s\"", line_, Describe(f).c_str(), kind,
             static_cast<int>(e - start), start);
        return false;
    }

    bool OutOfRange(Field f) {
        Fail("Skin file, line %ld: %s is out of range", line_, Describe(f).c_str());
        return false;
    }

    const char* p_;
    const char* end_;
    long line_ = 1;
    std::string refusal_;
};

// Fills r in file order. On false, r is left partly filled and the reason is in the parser, so the
// record must be dropped.
bool ParseInto(Parser& in, SkinRecord& r) {
    // Names. A character file begins "// Character File" or "//Character File".
    if (!in.Text(r.skinName, kMaxNameLength, {"the skin name"})) return false;
    // With a space after the slashes, the word Character is the second token and lands in
    // textureName; without one it is part of the first, and the file is refused before a second
    // token is asked for.
    const bool characterFile = r.skinName.starts_with("//Character");
    if (!characterFile && !in.Text(r.textureName, kMaxNameLength, {"the texture name"})) return false;
    if (characterFile || r.textureName.starts_with("Character")) {
        in.Fail("%s", kCharacterFileMessage);
        return false;
    }

    // Bone names.
    std::int64_t boneCountRead = 0;
    if (!in.Long(boneCountRead, {"the bone count"})) return false;
    // Must pass before the loop below, which indexes the kMaxBones rows of boneNames by this count
    // without a check of its own.
    if (const std::string problem = BoneCountProblem(boneCountRead); !problem.empty()) {
        in.Fail("%s", problem.c_str());
        return false;
    }
    const auto nameCount = static_cast<std::uint32_t>(boneCountRead);
    for (std::uint32_t i = 0; i < nameCount; ++i)
        if (!in.Text(r.boneNames[i], kMaxBoneNameLength, {"bone name", static_cast<long>(i)})) return false;

    // Faces; their indexes are checked once the bones have said how many vertices there are.
    if (!in.Uint(r.faceCount, {"the face count"})) return false;
    if (!in.Fits(r.faceCount, kFaceTokens, {"the face count"})) return false;
    // Only after Fits: a face count of -1 reads as 4294967295, which at 12 bytes a face would ask
    // for some 48 GB.
    r.faces.resize(r.faceCount);
    for (std::uint32_t i = 0; i < r.faceCount; ++i)
        for (std::int32_t& corner : r.faces[i])
            if (!in.Int(corner, {"face", static_cast<long>(i)})) return false;

    // Bindings.
    std::uint32_t bindings = 0;
    std::int64_t bindingsWritten = 0;
    if (!in.Uint(bindings, {"the bone binding count"}, &bindingsWritten)) return false;
    if (const std::string problem = BindingCountProblem(bindingsWritten, nameCount); !problem.empty()) {
        in.Fail("Skin file, line %ld: %s", in.Line(), problem.c_str());
        return false;
    }
    r.boneCount = bindings;
    UseStandardSkeleton(r, true);
    // Running totals handed to BindBone with each binding. In 32 bits, two counts of 3000000000
    // would wrap to 1705032704 and look harmless.
    std::uint64_t vertexSum = 0, blendSum = 0;
    for (std::uint32_t k = 0; k < bindings; ++k) {
        SkinBone& b = r.bones[k];
        const Field f{"bone binding", static_cast<long>(k)};
        std::int64_t nameIndexWritten = 0;
        if (!in.Uint(b.nameIndex, f, &nameIndexWritten) || !in.Uint(b.firstVertex, f) || !in.Uint(b.vertexCount, f) ||
            !in.Uint(b.firstBlend, f) || !in.Uint(b.blendCount, f))
            return false;
        if (const std::string problem = BindBone(r, k, nameIndexWritten, nameCount, vertexSum, blendSum);
            !problem.empty()) {
            in.Fail("Skin file, line %ld: %s", in.Line(), problem.c_str());
            return false;
        }
    }
    // Waits until all bones are bound, since a counterpart may stand in a later row.
    LinkCounterparts(r);

    // The sums are bounded by the rest of the file.
    if (!in.Fits(vertexSum + blendSum, kVertexTokens, {"the bones' vertex count"})) return false;
    // A large enough text can pass Fits with more vertices than the 32-bit vertexCount can hold.
    if (vertexSum > std::numeric_limits<std::uint32_t>::max()) {
        in.Fail("Skin file, line %ld: the bones hold too many vertices", in.Line());
        return false;
    }
    const std::uint32_t vertexCount = static_cast<std::uint32_t>(vertexSum);
    // The message gives no line, as the parser is by now past the faces.
    if (const std::string problem = FaceProblem(r, vertexCount, false); !problem.empty()) {
        in.Fail("Skin file: %s", problem.c_str());
        return false;
    }

    // Texture coordinates.
    if (!in.Uint(r.uvCount, {"the texture coordinate count"})) return false;
    if (!in.Fits(r.uvCount, kUvTokens, {"the texture coordinate count"})) return false;
    // PrepareReadVertices pairs coordinate i with vertex i, so too short a list would cost display
    // vertices.
    if (const std::string problem = UvCountProblem(r.uvCount, vertexCount); !problem.empty()) {
        in.Fail("Skin file, line %ld: %s", in.Line(), problem.c_str());
        return false;
    }
    r.texU.resize(r.uvCount);
    r.texV.resize(r.uvCount);
    for (std::uint32_t i = 0; i < r.uvCount; ++i) {
        const Field f{"texture coordinate", static_cast<long>(i)};
        if (!in.Real(r.texU[i], f) || !in.Real(r.texV[i], f)) return false;
    }

    // Blends.
    std::int64_t blendCountWritten = 0;
    if (!in.Uint(r.blendCount, {"the blend count"}, &blendCountWritten)) return false;
    // Held against the bones' own blend total, which has already been through Fits together with
    // the vertices.
    if (const std::string problem = BlendCountProblem(blendCountWritten, blendSum); !problem.empty()) {
        in.Fail("Skin file, line %ld: %s", in.Line(), problem.c_str());
        return false;
    }
    r.blendTargets.resize(r.blendCount);
    r.blendWeights.resize(r.blendCount);
    for (std::uint32_t j = 0; j < r.blendCount; ++j) {
        const Field f{"blend", static_cast<long>(j)};
        std::uint32_t weight = 0;
        std::int64_t targetWritten = 0;
        if (!in.Uint(r.blendTargets[j], f, &targetWritten) || !in.Uint(weight, f)) return false;
        if (const std::string problem = BlendTargetProblem(j, targetWritten, vertexCount); !problem.empty()) {
            in.Fail("Skin file, line %ld: %s", in.Line(), problem.c_str());
            return false;
        }
        // The factor is a power of two, so scaling adds no rounding: 16384 gives 0.5. A weight
        // written as -1 is read as 4294967295, becomes 131072 here, and BlendWeightWord turns that
        // back into 0xFFFFFFFF.
        r.blendWeights[j] = static_cast<float>(weight) * (1.0f / kBlendWeightScale);
    }

    // Vertices: driven by the bindings; the file's own count only sizes nothing.
    std::uint32_t fileVertexCount = 0;
    if (!in.Uint(fileVertexCount, {"the vertex count"})) return false;
    // Asked again because the coordinates and blends have used up bytes since the first check, and
    // the arrays below are sized by these totals.
    if (!in.Fits(vertexSum + blendSum, kVertexTokens, {"the bones' vertex count"})) return false;
    r.positions.resize(vertexCount);
    r.normals.resize(vertexCount);
    // Runs on across the bones and ignores firstVertex: vertex counts of 3 and 2 fill 0..2 and
    // then 3..4.
    std::uint32_t i = 0;
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        const SkinBone& b = r.bones[k];
        for (std::uint32_t n = 0; n < b.vertexCount; ++n, ++i) {
            const Field f{"vertex", static_cast<long>(i)};
            rm::Vector3& p = r.positions[i];
            rm::Vector3& nv = r.normals[i];
            if (!in.Real(p.x, f) || !in.Real(p.y, f) || !in.Real(p.z, f) || !in.Real(nv.x, f) ||
                !in.Real(nv.y, f) || !in.Real(nv.z, f))
                return false;
        }
    }
    r.blendPositions.resize(r.blendCount);
    r.blendNormals.resize(r.blendCount);
    // Only sized here; the file gives no values for it.
    r.blendVertices.resize(r.blendCount);
    for (std::uint32_t j = 0; j < r.blendCount; ++j) {
        const Field f{"blended vertex", static_cast<long>(j)};
        rm::Vector3& p = r.blendPositions[j];
        rm::Vector3& nv = r.blendNormals[j];
        if (!in.Real(p.x, f) || !in.Real(p.y, f) || !in.Real(p.z, f) || !in.Real(nv.x, f) || !in.Real(nv.y, f) ||
            !in.Real(nv.z, f))
            return false;
    }
    r.vertexCount = vertexCount;
    PrepareReadVertices(r);
    return true;
}


}  // namespace


ParsedSkin TryParseSkinText(std::string_view text, const std::string& path) {
    return ParseFresh(path, [text](SkinRecord& r, std::string& refusal) {
        Parser in(text);
        if (ParseInto(in, r)) return true;
        // Moved out now, as the parser and its message end with this lambda.
        refusal = std::move(in.Refusal());
        return false;
    });
}

// Costs a full parse, since only that finds where the last vertex ends; the record is then thrown
// away. A result of 0 can mean a refused skin as well as one with nothing behind it.
std::size_t CountTokensAfterSkin(std::string_view text) {
    std::size_t left = 0;
    const ParsedSkin parsed = ParseFresh({}, [text, &left](SkinRecord& r, std::string& refusal) {
        Parser in(text);
        if (!ParseInto(in, r)) {
            refusal = std::move(in.Refusal());
            return false;
        }
        left = in.TokensLeft();
        return true;
    });
    return parsed.record ? left : 0;
}

}  // namespace skin
