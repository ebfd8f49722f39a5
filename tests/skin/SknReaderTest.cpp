#include "skin/SkinBindings.h"
#include "skin/SkinReading.h"
#include "skin/SknReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "SkinText.h"
#include "skin/VertexSkinning.h"
#include "ui/ErrorBox.h"

namespace skin {
namespace {

using test::SkinText;

// Opened as binary so that line ends arrive as they stand in the file. A file that can't be opened
// yields an empty string and no error here, so the caller has to check for that before relying on
// the text.
std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(PLINDRA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parses text from a heap block of exactly its size, so an over-read is an out-of-bounds access.
std::unique_ptr<SkinRecord> ParseExact(const std::string& text) {
    // An empty text still gets a one-byte block, while the view handed to the parser keeps length
    // 0. The block is freed on return, so nothing in the record may point into it: names and
    // arrays must be the record's own.
    std::unique_ptr<char[]> block(new char[text.size() ? text.size() : 1]);
    std::memcpy(block.get(), text.data(), text.size());
    return ParseSkinText(std::string_view(block.get(), text.size()), "mem.skn");
}

TEST(SknReader, ReadsEveryFieldOfAFile) {
    ui::ErrorRecorder errors;
    auto r = ParseSkin(std::string(PLINDRA_TEST_DATA_DIR) + "/three-bones.skn");
    ASSERT_TRUE(r) << errors.Last();
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(r->skinName, "testskin");
    EXPECT_EQ(r->textureName, "xskin-test-tex");
    EXPECT_EQ(r->skinPath, std::string(PLINDRA_TEST_DATA_DIR) + "/three-bones.skn");
    EXPECT_EQ(r->boneCount, 3u);
    EXPECT_EQ(r->faceCount, 2u);
    EXPECT_EQ(r->faces[1], (Face{2, 3, 4}));
    EXPECT_EQ(r->uvCount, 5u);
    EXPECT_EQ(r->blendCount, 1u);
    // The file says 6 vertices; the bones hold 5 regular ones.
    EXPECT_EQ(r->vertexCount, 5u);
    ASSERT_EQ(r->vertices.size(), 5u);

    const SkinBone& head = r->bones[1];
    EXPECT_EQ(head.name, "HEAD");
    EXPECT_EQ(head.boneIndex, 18u);
    EXPECT_EQ(head.boneMask, 1u << 18);
    EXPECT_EQ(head.firstVertex, 3u);
    EXPECT_EQ(head.firstBlend, 0u);
    // -1 is kept as its pattern so a save writes it back.
    EXPECT_EQ(r->bones[0].firstBlend, 0xFFFFFFFFu);
    EXPECT_EQ(r->bones[2].name, "L_ARM");

    // Texture v is flipped for display only; uv slightly outside 0..1 is kept.
    EXPECT_FLOAT_EQ(r->texV[2], 0.25f);
    EXPECT_FLOAT_EQ(r->vertices[2].tv, 0.75f);
    EXPECT_FLOAT_EQ(r->texV[3], 1.02f);
    EXPECT_FLOAT_EQ(r->texU[4], -0.01f);
    EXPECT_FLOAT_EQ(r->vertices[4].tu, -0.01f);
    EXPECT_FLOAT_EQ(r->blendWeights[0], 0.5f);
    EXPECT_EQ(r->blendTargets[0], 2u);

    EXPECT_FLOAT_EQ(r->positions[4].z, 0.125f);
    EXPECT_FLOAT_EQ(r->vertices[4].position.x, 0.25f);
    EXPECT_FLOAT_EQ(r->vertices[4].normal.z, -1.0f);
    EXPECT_FLOAT_EQ(r->blendPositions[0].x, 0.0f);
    EXPECT_FLOAT_EQ(r->blendNormals[0].z, 1.0f);

    // Colours: PELVIS white; HEAD and L_ARM (rows 18 and 19), red in the table, orange so as not to look
    // chosen (a chosen bone is red).
    EXPECT_EQ(r->vertices[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(r->vertices[3].color, 0xFFFF8C00u);

    // View state of a fresh record.
    EXPECT_EQ(r->selection, r->boneCount);
    EXPECT_EQ(r->skeleton, &skel::AdultSkeleton);
    EXPECT_EQ(r->isAdult, 1u);
    EXPECT_EQ(r->modified + r->linkPairs + r->poseMode, 0u);
    EXPECT_EQ(r->fillMode, 0x80u);
    EXPECT_EQ(r->lightMode, 8u);
    EXPECT_EQ(r->shadeMode, 1u);
    EXPECT_FLOAT_EQ(r->allScale.y, 1);
    for (std::uint32_t k = 0; k < r->boneCount; ++k) {
        EXPECT_FLOAT_EQ(r->bones[k].warp.scale.x, 1);
        EXPECT_FLOAT_EQ(r->bones[k].warp.shownScale.z, 1);
        EXPECT_FLOAT_EQ(r->bones[k].warp.rotation.y, 0);
    }
}

TEST(SknReader, UnmatchedAndMiscasedNamesBindToRootInTheUnmatchedColour) {
    SkinText t;
    t.boneNames = "2\npelvis\nHEAD\n";
    ui::ErrorRecorder errors;
    auto r = ParseExact(t.Str());
    ASSERT_TRUE(r) << errors.Last();
    EXPECT_EQ(r->bones[0].boneIndex, 0u);
    EXPECT_EQ(r->bones[0].boneMask, 1u);
    EXPECT_EQ(r->vertices[0].color, 0xFFFF8C00u) << "the unmatched red, shown orange";
    EXPECT_EQ(r->bones[1].boneIndex, 18u);
}

TEST(SknReader, AcceptsWhatRealFilesContain) {
    struct Case {
        const char* what;
        SkinText text;
    };
    // Each case starts from a fresh copy of the valid skin, so a change can't leak into the next
    // one. The section a case replaces has to carry its own count line, since the sections are
    // simply joined.
    auto with = [](auto change) {
        SkinText t;
        change(t);
        return t;
    };
    const Case cases[] = {
        {"texture name with extension", with([](SkinText& t) { t.header = "body\nxskin-body.bmp\n"; })},
        {"bones in any order", with([](SkinText& t) { t.boneNames = "2\nHEAD\nR_LEG\n"; })},
        {"29 bones", with([](SkinText& t) {
             // 29 is the largest bone count the reader takes; 30 is refused in the next test. The
             // names B0 to B28 match no standard bone, which is allowed.
             t.boneNames = "29\n";
             for (int i = 0; i < 29; ++i) t.boneNames += 'B' + std::to_string(i) + '\n';
             // The number of bindings must equal the number of names. The first two bindings keep
             // all the vertices, and the other 27 hold none: "2 4 0 -1 0" is name 2, first vertex
             // 4, no vertices, no blends. The sums stay at 4 regular and 1 blended, so the
             // remaining sections still fit.
             t.bindings = "29\n0 0 3 -1 0\n1 3 1 0 1\n";
             for (int i = 2; i < 29; ++i) t.bindings += std::to_string(i) + " 4 0 -1 0\n";
         })},
        {"six decimals, exponents, plus signs",
         with([](SkinText& t) { t.vertices = "0.123456 -1.5e-3 1e+006 +0.5 0 1\n" + t.vertices.substr(18); })},
        {"lone line feeds, tabs and CRLF mixed", with([](SkinText& t) { t.faces = "2\r\n0\t1 2\r\n\n1 2 3\n"; })},
        {"underflowing reals read as zero",
         with([](SkinText& t) { t.uvs = "4\n1e-60 -1e-400\n1 0\n0.5 0.25\n0.25 1.0625\n"; })},
        {"trailing data after the last vertex", with([](SkinText& t) { t.vertices += "junk 1 2 3\n"; })},
        {"file vertex count below the bones' sum", with([](SkinText& t) { t.vertexCount = "1\n"; })},
        {"no faces", with([](SkinText& t) { t.faces = "0\n"; })},
        {"name of exactly 255 and bone name of exactly 31",
         with([](SkinText& t) {
             // These are the longest names accepted. One character more, 256 for the skin name or
             // 32 for a bone, is refused in the next test, so the two tests together pin both
             // limits.
             t.header = std::string(255, 'n') + "\nx\n";
             t.boneNames = "2\n" + std::string(31, 'B') + "\nHEAD\n";
         })},
    };
    // Success means a record and also silence: a parse that returned a record but raised a message
    // would fail the second check.
    for (const Case& c : cases) {
        ui::ErrorRecorder errors;
        EXPECT_TRUE(ParseExact(c.text.Str())) << c.what << ": " << errors.Last();
        EXPECT_TRUE(errors.Messages().empty()) << c.what;
    }
}

// A refusal is a null record and exactly one message. Numbers are quoted as the file has them in
// most messages, so the cases use values whose 32-bit form would differ, such as -1 against
// 4294967295.
TEST(SknReader, RefusesBadInputWithOneClearMessage) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // the whole message, or a part of it
    };
    // Returns the joined text, not the sections, so that cases which aren't a skin at all, such as
    // the empty file, can stand in the same table as plain strings.
    auto with = [](auto change) {
        SkinText t;
        change(t);
        return t.Str();
    };
    const Case cases[] = {
        {"character file", "// Character File.\nbody\n", "This appears to be a .CMX file... please slect a .SKN file\n"},
        {"character file header", with([](SkinText& t) { t.header = "x Character\n"; }),
         "This appears to be a .CMX file"},
        {"character file without the blank", "//Character File. Copyright 1997\r\nversion 300\r\n",
         "This appears to be a .CMX file... please slect a .SKN file\n"},
        {"30 bones", with([](SkinText& t) { t.boneNames = "30\n"; }), "Invalid Bone Count: 30"},
        {"0 bones", with([](SkinText& t) { t.boneNames = "0\n"; }), "Invalid Bone Count: 0"},
        {"negative bones", with([](SkinText& t) { t.boneNames = "-1\n"; }), "Invalid Bone Count: -1"},
        {"bone count past 32 bits shown as written", with([](SkinText& t) { t.boneNames = "4294967297\n"; }),
         "Invalid Bone Count: 4294967297\r\n"},
        {"empty file", "", "ends early at line 1: the skin name is missing"},
        {"no vertices", with([](SkinText& t) { t.vertices = ""; }), "line 11: the bones' vertex count of 5 is more than the rest of the file can hold"},
        {"last regular vertex short", with([](SkinText& t) { t.vertices = t.vertices.substr(0, 56) + std::string(100, ' '); }),
         "ends early at line 22: vertex 3 is missing"},
        {"last blended vertex short", with([](SkinText& t) { t.vertices.resize(t.vertices.size() - 4); }),
         "blended vertex 0 is missing"},
        {"word for a count", with([](SkinText& t) { t.faces = "two\n"; }),
         "the face count should be a whole number, not \"two\""},
        {"real for an integer", with([](SkinText& t) { t.faces = "2\n0 1.5 2\n1 2 3\n"; }),
         "face 0 should be a whole number"},
        {"glued tokens", with([](SkinText& t) { t.uvs = "4\n0,0\n1 0\n0.5 0.25\n0.25 1\n"; }),
         "texture coordinate 0 should be a number, not \"0,0\""},
        {"not finite", with([](SkinText& t) { t.uvs = "4\nnan 0\n1 0\n0.5 0.25\n0.25 1\n"; }),
         "should be a finite number"},
        {"real too large", with([](SkinText& t) { t.uvs = "4\n1e50 0\n1 0\n0.5 0.25\n0.25 1\n"; }),
         "should be a number"},
        {"integer beyond 32 bits", with([](SkinText& t) { t.faces = "2\n0 1 4294967296\n1 2 3\n"; }),
         "face 0 is out of range"},
        {"integer beyond 64 bits", with([](SkinText& t) { t.faces = "99999999999999999999999\n"; }),
         "the face count is out of range"},
        {"skin name of 256", with([](SkinText& t) { t.header = std::string(256, 'n') + "\nx\n"; }),
         "the skin name is 256 characters long; at most 255"},
        {"texture name of 300", with([](SkinText& t) { t.header = "a\n" + std::string(300, 't') + "\n"; }),
         "the texture name is 300 characters long"},
        {"bone name of 32", with([](SkinText& t) { t.boneNames = "2\n" + std::string(32, 'B') + "\nHEAD\n"; }),
         "bone name 0 is 32 characters long; at most 31"},
        {"fewer bindings than bones", with([](SkinText& t) { t.bindings = "1\n0 0 4 -1 1\n"; }),
         "1 bone bindings for 2 bone names"},
        {"more bindings than 29", with([](SkinText& t) { t.bindings = "30\n"; }), "30 bone bindings for 2"},
        {"name index past the names", with([](SkinText& t) { t.bindings = "2\n0 0 3 -1 0\n2 3 1 0 1\n"; }),
         "bone binding 1 names bone 2, but there are only 2 bone names"},
        {"negative name index", with([](SkinText& t) { t.bindings = "2\n-1 0 3 -1 0\n1 3 1 0 1\n"; }),
         "names bone -1"},
        {"name index of 32 bits shown as written", with([](SkinText& t) { t.bindings = "2\n4294967295 0 3 -1 0\n1 3 1 0 1\n"; }),
         "names bone 4294967295, but"},
        {"binding count of 32 bits shown as written", with([](SkinText& t) { t.bindings = "4294967295\n"; }),
         "4294967295 bone bindings for 2 bone names"},
        {"face past the vertices", with([](SkinText& t) { t.faces = "2\n0 1 2\n1 2 4\n"; }),
         "face 1 uses vertex 4, but the bones hold only 4 vertices"},
        {"negative face index", with([](SkinText& t) { t.faces = "2\n0 -1 2\n1 2 3\n"; }), "face 0 uses vertex -1"},
        {"too few texture coordinates", with([](SkinText& t) { t.uvs = "3\n0 0\n1 0\n0.5 0.25\n"; }),
         "3 texture coordinates for 4 vertices"},
        {"blend counts below the total", with([](SkinText& t) { t.blends = "2\n2 16384\n1 100\n"; }),
         "2 blends, but the bones hold 1 blended vertices"},
        {"blend counts above the total", with([](SkinText& t) { t.blends = "0\n"; }), "0 blends, but the bones hold 1"},
        {"blend count of 32 bits shown as written", with([](SkinText& t) { t.blends = "4294967295\n"; }),
         "4294967295 blends, but the bones hold 1"},
        {"negative blend count shown as written", with([](SkinText& t) { t.blends = "-1\n"; }),
         "-1 blends, but the bones hold 1"},
        {"blend target past the vertices", with([](SkinText& t) { t.blends = "1\n4 16384\n"; }),
         "blend 0 pulls vertex 4, but the bones hold only 4 vertices"},
        {"blend target -1", with([](SkinText& t) { t.blends = "1\n-1 16384\n"; }), "blend 0 pulls vertex -1"},
        {"blend target of 32 bits shown as written", with([](SkinText& t) { t.blends = "1\n4294967295 16384\n"; }),
         "blend 0 pulls vertex 4294967295, but"},
        {"huge face count", with([](SkinText& t) { t.faces = "2000000000\n0 1 2\n"; }),
         "the face count of 2000000000 is more than the rest of the file can hold"},
        {"negative face count", with([](SkinText& t) { t.faces = "-1\n0 1 2\n"; }),
         "the face count of 4294967295 is more than"},
        {"huge bone vertex count", with([](SkinText& t) { t.bindings = "2\n0 0 4000000000 -1 0\n1 3 4000000000 0 1\n"; }),
         "the bones' vertex count of 8000000001 is more than"},
        {"huge uv count", with([](SkinText& t) { t.uvs = "300000000\n0 0\n"; }),
         "the texture coordinate count of 300000000 is more than"},
    };
    for (const Case& c : cases) {
        ui::ErrorRecorder errors;
        EXPECT_FALSE(ParseExact(c.text)) << c.what;
        // An ASSERT, because the next line indexes the first message. A case without one ends the
        // test here, and the cases after it are not run.
        ASSERT_EQ(errors.Messages().size(), 1u) << c.what;
        // Looks for a part of the message, so a case can leave out the line number or the closing
        // words when these aren't its point.
        EXPECT_NE(errors.Messages()[0].find(c.message), std::string::npos)
            << c.what << ": got \"" << errors.Last() << "\"";
    }
}

// LF, CR LF and a lone CR each end one line, so a fault is found on the same line whichever a file uses.
TEST(SknReader, MessagesCountLinesByEveryKindOfLineEnd) {
    // The change is a plain function pointer, which accepts a lambda only as long as it captures
    // nothing.
    struct Fault {
        const char* what;
        void (*change)(SkinText&);
        const char* message;
    };
    const Fault faults[] = {
        {"word for a face", [](SkinText& t) { t.faces = "2\n0 1 2\n1 x 3\n"; }, "line 8: face 1 should be a whole number"},
        {"last regular vertex short", [](SkinText& t) { t.vertices = t.vertices.substr(0, 56) + std::string(100, ' '); },
         "ends early at line 22: vertex 3 is missing"},
    };
    for (const char* lineEnd : {"\n", "\r\n", "\r"})
        for (const Fault& f : faults) {
            SkinText t;
            f.change(t);
            std::string text;
            for (char c : t.Str()) text += c == '\n' ? std::string(lineEnd) : std::string(1, c);
            ui::ErrorRecorder errors;
            EXPECT_FALSE(ParseExact(text)) << f.what;
            EXPECT_NE(errors.Last().find(f.message), std::string::npos)
                << f.what << " with line end " << testing::PrintToString(lineEnd) << ": got \"" << errors.Last() << "\"";
        }
}

// The invariants every caller relies on: arrays as long as their counts, every index inside.
void ExpectSound(const SkinRecord& r) {
    // These two come first because the loop below uses boneCount as its bound, and a count outside
    // 1 to 29 must not reach it. A failed ASSERT leaves only this function; the calling test goes
    // on.
    ASSERT_GE(r.boneCount, 1u);
    ASSERT_LE(r.boneCount, 29u);
    // Summed in 64 bits, so that bone counts which wrap around in 32 bits can't match the record's
    // total by accident.
    std::uint64_t vertices = 0, blends = 0;
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        vertices += r.bones[k].vertexCount;
        blends += r.bones[k].blendCount;
        // The index picks one of 29 standard rows and is also the bit position in a 32-bit mask,
        // so it has to stay below 29 even for names without a match.
        EXPECT_LT(r.bones[k].boneIndex, 29u);
    }
    EXPECT_EQ(vertices, r.vertexCount);
    EXPECT_EQ(blends, r.blendCount);
    EXPECT_EQ(r.faces.size(), r.faceCount);
    EXPECT_EQ(r.texU.size(), r.uvCount);
    EXPECT_EQ(r.texV.size(), r.uvCount);
    // At least as many, not equal: texture coordinates beyond the last vertex are allowed, while
    // fewer would leave a vertex without its pair.
    EXPECT_GE(r.uvCount, r.vertexCount);
    EXPECT_EQ(r.positions.size(), r.vertexCount);
    EXPECT_EQ(r.normals.size(), r.vertexCount);
    EXPECT_EQ(r.vertices.size(), r.vertexCount);
    EXPECT_EQ(r.blendTargets.size(), r.blendCount);
    EXPECT_EQ(r.blendWeights.size(), r.blendCount);
    EXPECT_EQ(r.blendPositions.size(), r.blendCount);
    EXPECT_EQ(r.blendNormals.size(), r.blendCount);
    EXPECT_EQ(r.blendVertices.size(), r.blendCount);
    for (const Face& f : r.faces)
        for (std::int32_t v : f) EXPECT_TRUE(v >= 0 && static_cast<std::uint32_t>(v) < r.vertexCount);
    for (std::uint32_t t : r.blendTargets) EXPECT_LT(t, r.vertexCount);
}

// Cuts the fixture after each possible number of characters, from the empty text to one short of
// the whole. Nearly every cut lands inside or between tokens, so each point at which the reader
// asks for the next token gets to meet the end of the text.
TEST(SknReader, EveryTruncatedPrefixIsRefusedOrReadWhole) {
    for (const char* fixture : {"three-bones.skn", "arms.skn"}) {
        SCOPED_TRACE(fixture);
        const std::string full = ReadFixture(fixture);
        ASSERT_FALSE(full.empty());
        // Up to the start of the last number, a prefix lacks a token and must be refused; past it, the
        // last number is merely shorter and the file reads.
        const std::size_t lastToken = full.find_last_not_of(" \r\n\t");
        // Index of the last number's first character. A prefix of exactly this length ends just
        // before that number, which is why the refusal branch below includes equality. If the text
        // ended in "0 0 1", the prefix "0 0 " would be refused and "0 0 1" read.
        const std::size_t lastStart = full.find_last_of(" \r\n\t", lastToken) + 1;
        for (std::size_t n = 0; n < full.size(); ++n) {
            ui::ErrorRecorder errors;
            auto r = ParseExact(full.substr(0, n));
            if (n <= lastStart) {
                EXPECT_FALSE(r) << "prefix of " << n;
                EXPECT_EQ(errors.Messages().size(), 1u) << "prefix of " << n;
            } else {
                ASSERT_TRUE(r) << "prefix of " << n << ": " << errors.Last();
                ExpectSound(*r);
            }
        }
    }
}

// Every token of a valid file replaced in turn by hostile values: each result is either one refusal or
// a record that keeps the invariants and survives the vertex transform (the sanitizers watch both).
TEST(SknReader, HostileTokensAreRefusedOrKeptSound) {
    // The token list is taken once from the unchanged text. Each replacement is made in a new
    // copy, because a value of another length would shift the offsets of the tokens after it.
    const std::string full = ReadFixture("three-bones.skn");
    std::vector<std::pair<std::size_t, std::size_t>> tokens;
    for (std::size_t i = 0; i < full.size();) {
        const std::size_t start = full.find_first_not_of(" \r\n\t", i);
        if (start == std::string::npos) break;
        // The search gives npos when the last token runs to the end of the text; the minimum turns
        // that into the text's size, so the length is right and the loop ends.
        const std::size_t end = std::min(full.find_first_of(" \r\n\t", start), full.size());
        tokens.emplace_back(start, end - start);
        i = end;
    }
    // The values sit at limits the reader has to keep: 29 and 30 around the largest bone count,
    // 4294967295 with the same 32 bits as -1, the lowest 32-bit integer, a real where an integer
    // may be due, and the word that marks a character file. Many are valid in some places, a name
    // for instance, so acceptance is as good an outcome as refusal.
    const char* hostile[] = {"-1", "0", "29", "30", "4294967295", "-2147483648", "1e38", "x", "Character"};
    for (const auto& [start, length] : tokens)
        for (const char* value : hostile) {
            std::string text = full;
            text.replace(start, length, value);
            SCOPED_TRACE(testing::Message() << "token at " << start << " = " << value);
            ui::ErrorRecorder errors;
            auto r = ParseExact(text);
            if (!r) {
                EXPECT_EQ(errors.Messages().size(), 1u);
                continue;
            }
            EXPECT_TRUE(errors.Messages().empty());
            ExpectSound(*r);
            // Runs only after the invariants were checked. The transform indexes by the record's
            // counts and blend targets, so an index out of range that slipped through would show
            // up here as a bad access.
            SkinVertices(*r, r->boneCount > 1);
        }
}

// A path that doesn't exist and a path that is a directory get the same message. The directory
// matters because on some systems it can be opened like a file and fails only when read.
TEST(SknReader, UnreadableFilesAreRefused) {
    for (const std::string& path : {std::string("/nonexistent/none.skn"), std::string(PLINDRA_TEST_DATA_DIR)}) {
        ui::ErrorRecorder errors;
        EXPECT_FALSE(ParseSkin(path)) << path;
        EXPECT_EQ(errors.Last(), "Failed to open Skin File") << path;
    }
}

// Opening a pipe that has no writer waits for ever, so the reader must refuse it by its type, unopened.
// Should it open the pipe all the same, the helper thread plays the writer that lets it go on.
TEST(SknReader, PipesAndDevicesAreRefusedByTheirType) {
    // The process id keeps test runs side by side apart, as mkfifo fails if the name is taken. The
    // check on mkfifo comes before the thread starts: returning early with a joinable std::thread
    // would end the whole program.
    const std::string fifo = testing::TempDir() + "/pipe-" + std::to_string(getpid()) + ".skn";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    std::atomic<bool> done{false};
    // Opening for writing with O_NONBLOCK fails at once while nobody reads, so this loop never
    // hangs. If the reader does open the pipe, one attempt succeeds and is closed straight away,
    // which gives the reader an end of file instead of an endless wait.
    std::thread writer([&] {
        while (!done) {
            // Succeeds only while someone has the pipe open for reading.
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {fifo, "Skin file is a named pipe, not a regular file: no skin can be read from it"},
        {"/dev/null", "Skin file is a device, not a regular file: no skin can be read from it"},
    };
    // Only EXPECT is used from here to the join, so that a failed case can't return past it and
    // destroy a running thread.
    for (const Case& c : cases) {
        ui::ErrorRecorder errors;
        EXPECT_FALSE(ParseSkin(c.path)) << c.path;
        EXPECT_EQ(errors.Last(), c.message) << c.path;
    }
    // Has to be set before the join, since the thread leaves its loop only when it sees the flag.
    done = true;
    writer.join();
    std::filesystem::remove(fifo);
}

// A caller without windows gets the refusal itself, nothing shown; the error box shows the same words.
TEST(SknReader, RefusalIsHandedBackInTheWordsOfTheErrorBox) {
    const std::string cmx = testing::TempDir() + "/character-" + std::to_string(getpid()) + ".cmx";
    { std::ofstream(cmx) << "// Character File. Copyright 1997\r\nversion 300\r\n"; }
    struct Case {
        std::string path;
        const char* refusal;  // empty: the file reads
    };
    const Case cases[] = {
        {"/nonexistent/none.skn", "Failed to open Skin File"},
        {"/dev/null", "Skin file is a device, not a regular file: no skin can be read from it"},
        {std::string(PLINDRA_TEST_DATA_DIR) + "/too-many-bones.skn", "Invalid Bone Count: 30"},
        {cmx, "This appears to be a .CMX file... please slect a .SKN file\n"},
        {std::string(PLINDRA_TEST_DATA_DIR) + "/three-bones.skn", ""},
    };
    for (const Case& c : cases) {
        ui::ErrorRecorder errors;
        // The first call must leave the recorder empty. The order matters: ParseSkin, called
        // further down on the same path, is the one that reports, and its message goes into the
        // same recorder.
        const ParsedSkin parsed = TryParseSkin(c.path);
        EXPECT_TRUE(errors.Messages().empty()) << c.path;
        EXPECT_EQ(parsed.refusal, c.refusal) << c.path;
        // The first character of the expected refusal is zero only for the empty string, the case
        // that reads. So a record exists exactly when there is no refusal, and the two entry
        // points must agree on it.
        EXPECT_EQ(parsed.record == nullptr, *c.refusal != 0) << c.path;
        EXPECT_EQ(ParseSkin(c.path) == nullptr, *c.refusal != 0) << c.path;
        EXPECT_EQ(errors.Last(), c.refusal) << c.path;
        EXPECT_EQ(errors.Messages().size(), *c.refusal ? 1u : 0u) << c.path;
    }
    std::filesystem::remove(cmx);

    ui::ErrorRecorder errors;
    const ParsedSkin parsed = TryParseSkinText("body x 2 PELVIS HEAD two", "mem.skn");
    EXPECT_FALSE(parsed.record);
    EXPECT_EQ(parsed.refusal, "Skin file, line 1: the face count should be a whole number, not \"two\"");
    EXPECT_TRUE(errors.Messages().empty());
}

TEST(SknReader, FileFarLargerThanAnySkinIsRefusedUnread) {
    // Sparse, so it takes no disk; reading it whole would take 300 MB of memory.
    const std::string path = testing::TempDir() + "/huge-" + std::to_string(getpid()) + ".skn";
    { std::ofstream(path) << "body\nxskin\n"; }
    // The stream above is closed by now, so its text is written before the file grows. 300 << 20
    // is 314572800 bytes, over the limit of 256 MB.
    std::filesystem::resize_file(path, std::uintmax_t{300} << 20);
    ui::ErrorRecorder errors;
    EXPECT_FALSE(ParseSkin(path));
    EXPECT_EQ(errors.Last(), "Skin file is larger than 256 MB: no skin is that large");
    std::filesystem::remove(path);
}

TEST(LinkCounterparts, PairsOnlyTheSidedBonesOfTheMask) {
    struct Case {
        std::vector<std::string> names;
        std::vector<int> expected;  // counterpart row per bone, -1 for none
    };
    // Having both sides is not enough: hands, fingers and TOE01 stay unpaired although left and
    // right are present, while TOE02 pairs. The rest of the name has to agree as well, so R_LEG1
    // finds L_LEG1, and R_LEG beside them stays alone.
    const Case cases[] = {
        {{"L_ARM", "R_ARM"}, {1, 0}},
        {{"L_HAND", "R_HAND", "L_FINGER0", "R_FINGER0"}, {-1, -1, -1, -1}},
        {{"L_TOE01", "R_TOE01", "L_TOE02", "R_TOE02"}, {-1, -1, 3, 2}},
        {{"L_LEG", "PELVIS"}, {-1, -1}},
        {{"R_LEG1", "SPINE", "L_LEG1", "R_LEG"}, {2, -1, 0, -1}},
        // An unmatched name has ROOT's mask, outside the pairs.
        {{"LX", "RX"}, {-1, -1}},
    };
    for (const Case& c : cases) {
        // Filled by hand with just the count, names and masks, so the pairing is tested without
        // the parser.
        SkinRecord r;
        r.boneCount = static_cast<std::uint32_t>(c.names.size());
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            r.bones[k].name = c.names[k];
            // Falls back to row 0 for an unknown name, as the reader does, so LX and RX get mask 1
            // and can't pair by their first letter alone.
            auto row = skel::matchStandardBone(skel::AdultSkeleton, c.names[k]);
            r.bones[k].boneMask = 1u << row.value_or(0);
        }
        LinkCounterparts(r);
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            // Counterparts are addresses inside this record's own bones, so the expected address
            // is taken from the same record, and the record must not move between linking and
            // comparing.
            const SkinBone* expected = c.expected[k] < 0 ? nullptr : &r.bones[static_cast<std::size_t>(c.expected[k])];
            EXPECT_EQ(r.bones[k].counterpart, expected) << c.names[k];
        }
    }
}

// Bones point at each other within a record, so a plain member-by-member copy would leave the copy
// pointing into its source. The arm names are used because PELVIS and HEAD have no counterpart to
// test with.
TEST(SkinRecord, CopyIsIndependentAndPointsIntoItself) {
    ui::ErrorRecorder errors;
    SkinText t;
    t.boneNames = "2\nL_ARM\nR_ARM\n";
    auto source = ParseExact(t.Str());
    ASSERT_TRUE(source) << errors.Last();
    ASSERT_EQ(source->bones[0].counterpart, &source->bones[1]);
    SkinRecord copy = *source;
    EXPECT_EQ(copy.bones[0].counterpart, &copy.bones[1]);
    EXPECT_EQ(copy.bones[1].counterpart, &copy.bones[0]);
    copy.positions[0].x = 42;
    EXPECT_NE(source->positions[0].x, 42);
    // With the source freed, a pointer still leading into it would be a use after free on the next
    // line, which a sanitizer build reports even if the old memory still holds the name.
    source.reset();
    EXPECT_EQ(copy.bones[0].counterpart->name, "R_ARM");
}

// Each channel is scaled by 255 and cut, not rounded: 0.5 gives 127.5 and is stored as 0x7F, where
// rounding would give 0x80. Alpha is always full, as the colour has no such channel to take it
// from.
TEST(SkinRecord, PackedColours) {
    EXPECT_EQ(PackBoneColor({1, 1, 1}), 0xFFFFFFFFu);
    EXPECT_EQ(PackBoneColor({0, 1, 1}), 0xFF00FFFFu);
    EXPECT_EQ(PackBoneColor({1, 0, 0.5f}), 0xFFFF007Fu);
}

}  // namespace
}  // namespace skin
