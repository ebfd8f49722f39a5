// The binary mesh reader and writer: the layout field by field, refusals, truncation, round trips.
#include "skin/BmfReader.h"
#include "skin/SkinReading.h"
#include "skin/BmfWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "MeshBytes.h"
#include "SameRecord.h"
#include "SkinText.h"
#include "ui/ErrorBox.h"

namespace skin {
namespace {

using test::ExpectSameRecord;
using test::MeshBytes;
using test::SkinText;

constexpr const char* kSamples[] = {"adult-body", "child-body", "head", "hands"};

// Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Sample(const std::string& name) { return std::string(PLINDRA_SAMPLES_DIR) + "/" + name; }

// Parses bytes from a heap block of exactly their size, so an over-read is an out-of-bounds access.
ParsedSkin ParseExact(const std::string& bytes) {
    // Empty input still gets one byte of storage, while the view over it keeps length zero.
    std::unique_ptr<char[]> block(new char[bytes.size() ? bytes.size() : 1]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return TryParseSkinBytes(std::string_view(block.get(), bytes.size()), "mem.bmf");
}

// A refusal is recorded as a failure with its reason, but the test goes on and null comes back, so
// callers assert the result before they use it.
std::unique_ptr<SkinRecord> Read(const std::string& bytes) {
    ParsedSkin parsed = ParseExact(bytes);
    EXPECT_TRUE(parsed.record) << parsed.refusal;
    return std::move(parsed.record);
}

// The values differ from field to field where they can, so two fields read in the wrong order show
// up as a wrong number.
TEST(BmfReader, ReadsEveryFieldInItsPlace) {
    MeshBytes m;
    m.boneNames = {"L_ARM", "R_ARM"};
    m.blends = {{24576, 1}};  // weight 0.75 before the target: the reverse of the text order
    auto r = Read(m.Str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->skinPath, "mem.bmf");
    EXPECT_EQ(r->skinName, "body");
    EXPECT_EQ(r->textureName, "xskin-body");
    EXPECT_EQ(r->boneCount, 2u);
    EXPECT_EQ(r->boneNames[1], "R_ARM");
    ASSERT_EQ(r->faceCount, 2u);
    EXPECT_EQ(r->faces[1], (Face{1, 2, 3}));
    // The first bone has no blended vertices, which the layout marks with all bits set instead of
    // an index.
    EXPECT_EQ(r->bones[0].firstBlend, 0xFFFFFFFFu);
    // Each bone owns a run of vertices: the first has 0 to 2, the second starts at 3 and has one,
    // which makes the four regular vertices.
    EXPECT_EQ(r->bones[1].firstVertex, 3u);
    EXPECT_EQ(r->bones[1].vertexCount, 1u);
    EXPECT_EQ(r->bones[1].blendCount, 1u);
    // This number is found from the bone's name; the bone's place in this mesh would be 1.
    EXPECT_EQ(r->bones[1].boneIndex, 24u);  // R_ARM
    // The left and right arm are paired by a pointer into the same record's bones, good only while
    // those bones stay where they are.
    EXPECT_EQ(r->bones[0].counterpart, &r->bones[1]);
    EXPECT_EQ(r->uvCount, 4u);
    // A coordinate above 1 must come through unclamped.
    EXPECT_EQ(r->texV[3], 1.0625f);
    EXPECT_EQ(r->vertices[2].tv, 0.75f);
    EXPECT_EQ(r->vertices[2].tu, 0.5f);
    ASSERT_EQ(r->blendCount, 1u);
    EXPECT_EQ(r->blendTargets[0], 1u);
    // The stored word counts in steps of 1/32768: 24576 / 32768 = 0.75.
    EXPECT_EQ(r->blendWeights[0], 0.75f);
    ASSERT_EQ(r->vertexCount, 4u);
    EXPECT_EQ(r->positions[3].x, 1.0f);
    EXPECT_EQ(r->normals[2].x, 1.0f);
    EXPECT_EQ(r->vertices[1].position.y, 0.5f);
    // The file keeps one list of five vertices, the four regular ones first; the reader moves the
    // fifth into the separate blend arrays.
    EXPECT_EQ(r->blendPositions[0].z, 0.125f);
    EXPECT_EQ(r->blendNormals[0].z, -1.0f);
    EXPECT_EQ(r->selection, 2u);  // "All"
    // A vertex takes the colour of the bone whose run holds it: vertex 0 belongs to bone 0 and
    // vertex 3 to bone 1.
    EXPECT_EQ(r->vertices[0].color, PackBoneColor(r->bones[0].color));
    EXPECT_EQ(r->vertices[3].color, PackBoneColor(r->bones[1].color));
}

// SkinText and MeshBytes describe one skin in two formats, so the text parser serves as the
// measure for the binary one.
TEST(BmfReader, GivesTheRecordOfTheSameSkinAsText) {
    auto text = ParseSkinText(SkinText().Str(), "mem.skn");
    ASSERT_TRUE(text);
    auto binary = Read(MeshBytes().Str());
    ASSERT_TRUE(binary);
    ExpectSameRecord(*text, *binary);
}

// Each case takes a good mesh, spoils one part and expects one message holding the given text. The
// byte numbers follow the layout: bone name 0 starts at byte 20, after 5 bytes for "body" with its
// length, 11 for "xskin-body" and 4 for the bone count.
TEST(BmfReader, RefusesBadInputWithOneClearMessage) {
    struct Case {
        const char* what;
        void (*change)(MeshBytes&);
        const char* message;  // the whole message, or a part of it
    };
    // Counts are held against the bytes that remain before they are believed. The huge cases also
    // need sums wider than 32 bits: 4000000000 + 4000000000 + 1 blended vertex must be reported as
    // 8000000001, not wrapped to a small number that would pass.
    const Case cases[] = {
        {"no bones", [](MeshBytes& m) { m.boneCount = 0; }, "Invalid Bone Count: 0"},
        {"30 bones", [](MeshBytes& m) { m.boneCount = 30; }, "Invalid Bone Count: 30"},
        {"bone count -1", [](MeshBytes& m) { m.boneCount = 0xFFFFFFFF; }, "Invalid Bone Count: -1"},
        {"bone name of 32", [](MeshBytes& m) { m.boneNames[0] = std::string(32, 'B'); },
         "Binary mesh, byte 20: bone name 0 is 32 characters long; at most 31 are allowed"},
        {"fewer bindings than bones", [](MeshBytes& m) { m.bindingCount = 1; },
         "Binary mesh, byte 64: 1 bone bindings for 2 bone names; they must be equal"},
        {"name index past the names", [](MeshBytes& m) { m.bindings[1][0] = 2; },
         "Binary mesh, byte 104: bone binding 1 names bone 2, but there are only 2 bone names"},
        {"face past the vertices", [](MeshBytes& m) { m.faces[1][2] = 4; },
         "Binary mesh: face 1 uses vertex 4, but the bones hold only 4 vertices"},
        {"face -1", [](MeshBytes& m) { m.faces[0][0] = 0xFFFFFFFF; }, "face 0 uses vertex 4294967295, but"},
        {"too few texture coordinates", [](MeshBytes& m) { m.uvs.pop_back(); },
         "Binary mesh, byte 108: 3 texture coordinates for 4 vertices"},
        {"blend count past the bones' blends", [](MeshBytes& m) { m.blends.push_back({1, 1}); },
         "Binary mesh, byte 144: 2 blends, but the bones hold 1 blended vertices"},
        {"blend target past the vertices", [](MeshBytes& m) { m.blends[0] = {16384, 4}; },
         "Binary mesh, byte 144: blend 0 pulls vertex 4, but the bones hold only 4 vertices"},
        {"blend in text order", [](MeshBytes& m) { m.blends[0] = {2, 16384}; }, "blend 0 pulls vertex 16384"},
        {"vertex count of the regular ones only", [](MeshBytes& m) { m.vertexCount = 4; },
         "Binary mesh, byte 156: 4 vertices, but the bones hold 4 regular and 1 blended ones"},
        {"vertex count above the bones'", [](MeshBytes& m) { m.vertexCount = 6; }, "6 vertices, but the bones hold"},
        {"NaN in a vertex", [](MeshBytes& m) { m.vertices[3][1] = std::numeric_limits<float>::quiet_NaN(); },
         "Binary mesh, byte 232: vertex 3 should be a finite number"},
        {"infinity in a blended vertex", [](MeshBytes& m) { m.vertices[4][5] = -std::numeric_limits<float>::infinity(); },
         "Binary mesh, byte 272: blended vertex 0 should be a finite number"},
        {"infinite texture coordinate", [](MeshBytes& m) { m.uvs[2][1] = std::numeric_limits<float>::infinity(); },
         "Binary mesh, byte 124: texture coordinate 2 should be a finite number"},
        {"a byte after the last vertex", [](MeshBytes& m) { m.trailing.assign(1, 'x'); },
         "Binary mesh, byte 276: 1 more bytes after the last vertex, where the file should end"},
        {"face count of four billion", [](MeshBytes& m) { m.faceCount = 0xFFFFFFFF; },
         "Binary mesh, byte 36: the face count of 4294967295 is more than the rest of the file can hold"},
        {"huge texture coordinate count", [](MeshBytes& m) { m.uvCount = 300000000; },
         "byte 108: the texture coordinate count of 300000000 is more than"},
        {"huge bone vertex counts",
         [](MeshBytes& m) { m.bindings = {{0, 0, 4000000000u, 0xFFFFFFFF, 0}, {1, 3, 4000000000u, 0, 1}}; },
         "byte 104: the bones' vertex count of 8000000001 is more than"},
        {"huge blend count", [](MeshBytes& m) { m.bindings[1][4] = 0x10000000; m.blendCount = 0x10000000; },
         "the bones' vertex count of 268435460 is more than"},
    };
    for (const Case& c : cases) {
        MeshBytes m;
        c.change(m);
        // The recorder must exist before the parse to collect its message, and a new one per case
        // keeps the count at one.
        ui::ErrorRecorder errors;
        EXPECT_FALSE(ParseSkinBytes(m.Str(), "mem.bmf")) << c.what;
        ASSERT_EQ(errors.Messages().size(), 1u) << c.what;
        EXPECT_NE(errors.Messages()[0].find(c.message), std::string::npos)
            << c.what << ": got \"" << errors.Last() << "\"";
    }
    // Cut inside the second bone name.
    EXPECT_EQ(TryParseBmf(MeshBytes().Str().substr(0, 30), "mem.bmf").refusal,
              "Binary mesh ends early at byte 30: bone name 1 is missing");
}

// A file cut at any point must be refused, and by the binary reader: the refusal has to begin with
// "Binary mesh", so even a single byte is enough to choose the format.
TEST(BmfReader, EveryTruncatedPrefixIsRefusedAsABinaryMesh) {
    const std::string small = MeshBytes().Str();
    const std::string head = ReadWhole(Sample("head.bmf"));
    // ReadWhole gives an empty string for a missing file, and the loop below would then test
    // nothing.
    ASSERT_FALSE(head.empty());
    for (const std::string* full : {&small, &head}) {
        SCOPED_TRACE(full->size());
        // Starts at 1 because empty input does not count as binary. The longest prefix lacks only
        // the last byte.
        for (std::size_t n = 1; n < full->size(); ++n) {
            const ParsedSkin parsed = ParseExact(full->substr(0, n));
            ASSERT_FALSE(parsed.record) << "prefix of " << n;
            ASSERT_EQ(parsed.refusal.rfind("Binary mesh", 0), 0u) << "prefix of " << n << ": " << parsed.refusal;
        }
        // The uncut bytes parse, so it was the cut that caused each refusal above.
        EXPECT_TRUE(ParseExact(*full).record);
    }
}

// Names of the greatest length push the bone count as far into the file as it can stand, the
// hardest case for a check that looks only at the first bytes.
MeshBytes LongestNames() {
    MeshBytes m;
    m.skinName.assign(kMaxNameLength, 'n');
    m.textureName.assign(kMaxNameLength, 't');
    return m;
}

// Control bytes other than white space mark a binary mesh, while bytes above 0x7F are still text.
// Only the first kBmfSniffBytes count: a zero byte at index kBmfSniffBytes - 1 decides, one place
// further it is not seen.
TEST(BmfReader, TellsBinaryFromTextByContent) {
    const struct {
        const char* what;
        std::string bytes;
        bool binary;
    } cases[] = {
        {"text skin", SkinText().Str(), false},
        {"text skin with every kind of white space", "a\tb\r\nc\v\fd 1\n", false},
        {"names in Windows-1252", "caf\xE9 t\xEAte\n", false},
        {"empty", "", false},
        {"binary mesh", MeshBytes().Str(), true},
        {"a name length and nothing more", "\x04", true},
        {"a zero byte at the last place a bone count can end", std::string(kBmfSniffBytes - 1, 'a') + '\0', true},
        {"a zero byte past it", std::string(kBmfSniffBytes, 'a') + '\0', false},
        {"longest names", LongestNames().Str(), true},
    };
    for (const auto& c : cases) EXPECT_EQ(LooksLikeBinaryMesh(c.bytes), c.binary) << c.what;
}

TEST(BmfReader, EachSampleReadsAsItsTextSkin) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        const ParsedSkin text = TryParseSkin(Sample(std::string(name) + ".skn"));
        const ParsedSkin binary = TryParseSkin(Sample(std::string(name) + ".bmf"));
        ASSERT_TRUE(text.record) << text.refusal;
        ASSERT_TRUE(binary.record) << binary.refusal;
        // Guards against two nearly empty records that would agree without proving anything.
        EXPECT_GT(binary.record->vertexCount, 400u);
        ExpectSameRecord(*text.record, *binary.record);
    }
}

// The expected bytes come from MeshBytes and not from the reader, so a mistake that reader and
// writer share cannot hide here as it could in a round trip.
TEST(BmfWriter, WritesTheLayoutFieldByField) {
    auto r = ParseSkinText(SkinText().Str(), "mem.skn");
    ASSERT_TRUE(r);
    const EncodedMesh mesh = EncodeBmf(*r);
    ASSERT_TRUE(mesh) << mesh.error;
    EXPECT_EQ(mesh.bytes, MeshBytes().Str());
}

// The text skin is encoded, read back and compared as a record, then the bytes are held against
// the sample file. A change to the writer's output therefore fails here until the binary samples
// are made again.
TEST(BmfWriter, ARecordWrittenAndReadBackIsTheSame) {
    for (const char* name : kSamples) {
        SCOPED_TRACE(name);
        const ParsedSkin text = TryParseSkin(Sample(std::string(name) + ".skn"));
        ASSERT_TRUE(text.record) << text.refusal;
        const EncodedMesh mesh = EncodeBmf(*text.record);
        ASSERT_TRUE(mesh) << mesh.error;
        auto back = Read(mesh.bytes);
        ASSERT_TRUE(back);
        ExpectSameRecord(*text.record, *back);
        // The checked-in binary sample is this writer's output for its text.
        EXPECT_TRUE(mesh.bytes == ReadWhole(Sample(std::string(name) + ".bmf")));
    }
}

// The caller's vertices and name take the place of the record's own, while the rest, such as the
// texture coordinates, still comes from the record.
TEST(BmfWriter, WritesTheVerticesItIsGiven) {
    auto r = Read(MeshBytes().Str());
    ASSERT_TRUE(r);
    // The sizes match the record's counts, four regular vertices and one blended, and every value
    // differs from the record's so that old data would show.
    std::vector<rm::Vector3> positions(4, {1, 2, 3}), normals(4, {0, 1, 0}), blendPositions(1, {-5, 6, 7}),
        blendNormals(1, {1, 0, 0});
    // The order inside the braces matters: all four are vectors of the same type, so the compiler
    // would not notice a swap.
    const EncodedMesh mesh = EncodeBmf(*r, {positions, normals, blendPositions, blendNormals}, "renamed");
    ASSERT_TRUE(mesh) << mesh.error;
    auto back = Read(mesh.bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->skinName, "renamed");
    EXPECT_TRUE(back->positions == positions);
    EXPECT_TRUE(back->normals == normals);
    EXPECT_TRUE(back->blendPositions == blendPositions);
    EXPECT_TRUE(back->blendNormals == blendNormals);
    EXPECT_TRUE(back->texU == r->texU);
}

// The record holds each weight as a float, so the writer has to rebuild the word from it. The
// largest word, 0xFFFFFFFF, is read as 2^32 / 32768 = 131072, which the writer turns back into
// 0xFFFFFFFF.
TEST(BmfWriter, KeepsEveryWeightWordARecordCanHold) {
    // Words up to 2^24 are floats exactly and come back as written; larger ones come back as the float read.
    const std::uint32_t words[] = {0, 1, 3, 16384, 32767, 32768, 65536, 16777216, 16777217, 0x7FFFFFFF, 0xFFFFFFFF};
    for (std::uint32_t word : words) {
        MeshBytes m;
        m.blends[0][0] = word;
        auto r = Read(m.Str());
        ASSERT_TRUE(r);
        const EncodedMesh mesh = EncodeBmf(*r);
        ASSERT_TRUE(mesh) << mesh.error;
        auto back = Read(mesh.bytes);
        ASSERT_TRUE(back);
        // Compares the two weights as read, not the words: 16777217 has no exact float, so its
        // bytes may change while its weight must not.
        EXPECT_EQ(back->blendWeights[0], r->blendWeights[0]) << word;
        // Up to 2^24 each whole number has its own float, so here the whole file must come back
        // byte for byte.
        if (word <= (1u << 24)) {
            EXPECT_EQ(mesh.bytes, m.Str()) << word;
        }
    }
}

// Each case spoils a record that was read without error. Name lengths are stored in one byte, so
// 256 is the first that cannot be written, and bone names keep the reader's limit of 31.
TEST(BmfWriter, RefusesWhatTheLayoutCannotHold) {
    struct Case {
        const char* what;
        void (*change)(SkinRecord&);
        const char* message;
    };
    const Case cases[] = {
        {"skin name of 256", [](SkinRecord& r) { r.skinName.assign(256, 'n'); }, "the skin name \"nnnn"},
        {"texture name of 300", [](SkinRecord& r) { r.textureName.assign(300, 't'); },
         "the texture name \"tttttttttttttttttttttttttttttttttttttttt\" is 300 characters long; at most 255 fit"},
        {"bone name of 32", [](SkinRecord& r) { r.boneNames[1].assign(32, 'B'); }, "is 32 characters long; at most 31 fit"},
        {"faces shorter than their count", [](SkinRecord& r) { r.faces.pop_back(); }, "shorter than its counts"},
        {"positions shorter than their count", [](SkinRecord& r) { r.positions.pop_back(); }, "shorter than its counts"},
        {"blend weights shorter than their count", [](SkinRecord& r) { r.blendWeights.clear(); }, "shorter than its counts"},
        {"no bones", [](SkinRecord& r) { r.boneCount = 0; }, "it has no bones"},
    };
    for (const Case& c : cases) {
        auto r = Read(MeshBytes().Str());
        ASSERT_TRUE(r);
        c.change(*r);
        const EncodedMesh mesh = EncodeBmf(*r);
        EXPECT_FALSE(mesh) << c.what;
        // A refusal leaves no partial output that a caller could save by mistake.
        EXPECT_TRUE(mesh.bytes.empty()) << c.what;
        // The fixed opening is checked at position 0; the reason may stand anywhere after it.
        EXPECT_EQ(mesh.error.rfind("Cannot write the binary mesh: ", 0), 0u) << c.what << ": " << mesh.error;
        EXPECT_NE(mesh.error.find(c.message), std::string::npos) << c.what << ": " << mesh.error;
    }
}

// The word is the weight times 32768 with the fraction dropped: 0.99999994 gives 32767.998 and so
// 32767, and 1/65536 gives 0.5 and so 0. Weights that do not fit are held to the ends of the
// range: 131072 would give 2^32, one too many, and becomes 0xFFFFFFFF, while negative weights and
// NaN become 0. C++ leaves converting such floats to an unsigned integer undefined, so they have
// to be caught before the conversion.
TEST(BlendWeightWord, TruncatesTowardsZeroWithinThirtyTwoBits) {
    const struct {
        float weight;
        std::uint32_t word;
    } cases[] = {
        {0.5f, 16384},
        {1.0f, 32768},
        {0.0f, 0},
        {1.0f / 65536, 0},
        {0.99999994f, 32767},
        {131072.0f, 0xFFFFFFFFu},
        {1e30f, 0xFFFFFFFFu},
        {-1.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(BlendWeightWord(c.weight), c.word) << c.weight;
}

}  // namespace
}  // namespace skin
