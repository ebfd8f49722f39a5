/*
 * Feeds skins and bitmaps built in memory to the game checks and compares the findings that come
 * back by id, severity, file and message. Most skin cases start from the sound SkinText fixture,
 * change one part and go through CheckSkinBytes as text; faults the text reader would refuse are
 * put into an already parsed SkinRecord and go to CheckSkinRecord instead. Bitmaps are built byte
 * by byte, and damaged ones are also handed to the texture loader so that the two verdicts can be
 * compared. The last group writes real files to a scratch directory to reach the functions that
 * take paths. Table cases with a null id demand no finding at all, which pins the allowed side of
 * a limit next to the refused one.
 */
#include "skin/GameCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "../support/BitmapBytes.h"
#include "../support/ScratchDir.h"
#include "SkinText.h"
#include "rm/Texture.h"
#include "skin/BmfWriter.h"
#include "skin/SknReader.h"

namespace skin {
namespace {

namespace fs = std::filesystem;
using test::SkinText;
using test_support::Bitmap;

// The span owns nothing. Passing Bytes(SkinText().Str()) straight into a check works because the
// temporary string lives until the call's full expression ends; keeping the span in a variable
// would leave it dangling.
std::span<const unsigned char> Bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A set folds repeated ids together, so comparing with it proves which kinds of finding came back
// but not how many. Tests that care about the number assert the vector's size as well.
std::set<std::string> Ids(const std::vector<GameFinding>& findings) {
    std::set<std::string> ids;
    for (const GameFinding& f : findings) ids.insert(f.id);
    return ids;
}

// Gives the whole list as the failure text, one finding a line, so that a wrong count shows what
// was found instead of just two numbers.
std::string Listed(const std::vector<GameFinding>& findings) {
    std::string s;
    for (const GameFinding& f : findings) s += f.id + " (" + SeverityName(f.severity) + "): " + f.message + "\n";
    return s;
}

// Every finding names the file it was handed and says what to do on one line.
void ExpectWellFormed(const std::vector<GameFinding>& findings, const std::string& file) {
    for (const GameFinding& f : findings) {
        EXPECT_EQ(f.file, file) << f.id;
        EXPECT_FALSE(f.message.empty()) << f.id;
        // find_first_of looks for either character, so a lone CR fails here just as a lone LF
        // does.
        EXPECT_EQ(f.message.find_first_of("\r\n"), std::string::npos) << f.id << ": " << f.message;
    }
}

// A skin of `regular` vertices on one bone, with one blended vertex on a second.
std::string DenseSkin(std::uint32_t regular) {
    SkinText t;
    // A binding row holds name index, first vertex, vertex count, first blend and blend count.
    // With regular = 10 the rows are "0 0 10 -1 0" and "1 10 0 0 1": the second bone starts where
    // the first ends, has no vertices of its own and takes the one blend, so neither order check
    // is set off.
    t.bindings = "2\n0 0 " + std::to_string(regular) + " -1 0\n1 " + std::to_string(regular) + " 0 0 1\n";
    t.uvs = std::to_string(regular) + "\n";
    // The fixture's own vertices must go first, since the loop appends; left in place they would
    // put the text out of step with the counts.
    t.vertices.clear();
    for (std::uint32_t i = 0; i < regular; ++i) {
        t.uvs += "0.5 0.5\n";
        t.vertices += "0 0 0 0 0 1\n";
    }
    // The blended vertex comes after the regular ones and gets no texture coordinates, so the skin
    // has regular + 1 vertices for regular coordinate pairs. The faces are still the fixture's.
    t.vertices += "0 0 0 0 0 1\n";
    t.vertexCount = std::to_string(regular + 1) + "\n";
    return t.Str();
}

// One row of the table for skins checked as text. When id is null the severity is not looked at,
// and the value given there is a mere filler.
struct SkinCase {
    const char* what;
    std::string file;  // the name the skin is checked under
    std::string text;
    const char* id;    // the one finding expected; null for none
    Severity severity;
};

// Begins with a new default fixture on each call, so a case differs from the sound skin by its own
// change and nothing carries over from the case before.
SkinText With(std::function<void(SkinText&)> change) {
    SkinText t;
    change(t);
    return t;
}

TEST(GameCheck, EachFaultOfASkinFileGivesItsOneFinding) {
    // Limits come in pairs. A weight of 32768 is the whole and passes, 32769 does not; coordinates
    // of -0.5 and 1.5 pass, -0.51 and 1.51 do not. For the order checks, the first bone holds
    // vertices 0 to 2, so the second must start at 3 and a start of 2 is reported. DenseSkin adds
    // one blended vertex, so the "one vertex fewer" skin has the limit's number in total and still
    // passes: the limit counts regular vertices.
    const SkinCase cases[] = {
        {"the fixture as it is", "body.skn", SkinText().Str(), nullptr, Severity::Warning},
        {"a path around the file name", "some/folder/body.skn", SkinText().Str(), nullptr, Severity::Warning},
        {"first line not the file name", "other.skn", SkinText().Str(), "skin-name", Severity::Error},
        {"first line differing in case", "Body.skn", SkinText().Str(), "skin-name-case", Severity::Warning},
        {"a bone the skeleton has not", "body.skn", With([](SkinText& t) { t.boneNames = "2\nPELVIS\nTAIL\n"; }).Str(),
         "unknown-bone", Severity::Error},
        {"bone names are case-sensitive", "body.skn",
         With([](SkinText& t) { t.boneNames = "2\nPELVIS\nhead\n"; }).Str(), "unknown-bone", Severity::Error},
        {"one bone bound twice", "body.skn",
         With([](SkinText& t) { t.bindings = "2\n0 0 3 -1 0\n0 3 1 0 1\n"; }).Str(), "duplicate-bone", Severity::Error},
        {"a bone's vertices not after the ones before", "body.skn",
         With([](SkinText& t) { t.bindings = "2\n0 0 3 -1 0\n1 2 1 0 1\n"; }).Str(), "binding-order", Severity::Error},
        {"a bone's blends not after the ones before", "body.skn",
         With([](SkinText& t) { t.bindings = "2\n0 0 3 -1 0\n1 3 1 5 1\n"; }).Str(), "blend-order", Severity::Error},
        {"no blends, any first blend", "body.skn",
         With([](SkinText& t) { t.bindings = "2\n0 0 3 7 0\n1 3 1 0 1\n"; }).Str(), nullptr, Severity::Warning},
        {"a blend weighing more than the whole", "body.skn", With([](SkinText& t) { t.blends = "1\n2 32769\n"; }).Str(),
         "blend-weight", Severity::Warning},
        {"a whole weight", "body.skn", With([](SkinText& t) { t.blends = "1\n2 32768\n"; }).Str(), nullptr,
         Severity::Warning},
        {"v far below 0", "body.skn", With([](SkinText& t) { t.uvs = "4\n0 0\n1 0\n0.5 -0.51\n0 1\n"; }).Str(),
         "uv-range", Severity::Warning},
        {"u far above 1", "body.skn", With([](SkinText& t) { t.uvs = "4\n0 0\n1.51 0\n0.5 0.25\n0 1\n"; }).Str(),
         "uv-range", Severity::Warning},
        {"coordinates at the margin", "body.skn", With([](SkinText& t) { t.uvs = "4\n-0.5 0\n1.5 0\n0 -0.5\n0 1.5\n"; }).Str(),
         nullptr, Severity::Warning},
        {"far-off coordinates no vertex uses", "body.skn",
         With([](SkinText& t) { t.uvs = "5\n0 0\n1 0\n0.5 0.25\n0 1\n9 9\n"; }).Str(), nullptr, Severity::Warning},
        {"no line break at the end", "body.skn", SkinText().Str().substr(0, SkinText().Str().size() - 1),
         "no-final-newline", Severity::Warning},
        {"ends in CR LF", "body.skn", SkinText().Str().substr(0, SkinText().Str().size() - 1) + "\r\n", nullptr,
         Severity::Warning},
        // Face splitting's limit, not the game's: a note.
        {"as many vertices as face splitting takes", "body.skn", DenseSkin(kGameCheckVertexLimit), "vertex-count",
         Severity::Note},
        {"one vertex fewer", "body.skn", DenseSkin(kGameCheckVertexLimit - 1), nullptr, Severity::Warning},
        // "0.4" of the second vertex with its "." turned into a line break: "0" and "4" are two numbers, and
        // every value after them is read one place late; the last one is left over.
        {"a number broken in two", "body.skn",
         With([](SkinText& t) { t.vertices.replace(t.vertices.find("0.4"), 3, "0\n4"); }).Str(), "trailing-tokens",
         Severity::Error},
        {"text after the last vertex", "body.skn", SkinText().Str() + "made by hand\n", "trailing-tokens",
         Severity::Error},
        {"blanks after the last vertex", "body.skn", SkinText().Str() + " \r\n\t\n", nullptr, Severity::Warning},
        {"a file the reader refuses", "body.skn",
         With([](SkinText& t) { t.boneNames = "30\n"; }).Str(), "unreadable", Severity::Error},
    };
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<GameFinding> findings = CheckSkinBytes(Bytes(c.text), c.file);
        if (!c.id) {
            EXPECT_TRUE(findings.empty()) << Listed(findings);
            continue;
        }
        // Exactly one finding is wanted: a fault must not set off a second report as a side
        // effect. The assertion also guards the reads of findings[0] below.
        ASSERT_EQ(findings.size(), 1u) << Listed(findings);
        EXPECT_EQ(findings[0].id, c.id);
        EXPECT_EQ(findings[0].severity, c.severity);
        // Holds HasError to errors alone: for the cases whose finding is a warning or a note it
        // has to answer false.
        EXPECT_EQ(HasError(findings), c.severity == Severity::Error);
        ExpectWellFormed(findings, c.file);
    }
}

// The count of what is left over, and what it means, are in the message.
TEST(GameCheck, TokensAfterTheLastVertexAreCountedAndExplained) {
    // The tails cover the singular and the plural wording. In "1 2 3\nend\n" the tokens are split
    // at blanks and line breaks alike, which makes four.
    const struct {
        std::string tail;
        const char* count;
    } cases[] = {{"x\n", "1 token is left after the last vertex: "}, {"1 2 3\nend\n", "4 tokens are left after the last vertex: "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        const std::vector<GameFinding> findings = CheckSkinBytes(Bytes(SkinText().Str() + c.tail), "body.skn");
        ASSERT_EQ(findings.size(), 1u) << Listed(findings);
        // rfind with position 0 can match at the very start only, so this tests that the message
        // begins with the count.
        EXPECT_EQ(findings[0].message.rfind(c.count, 0), 0u) << findings[0].message;
        EXPECT_NE(findings[0].message.find("a damaged number before them"), std::string::npos) << findings[0].message;
        EXPECT_NE(findings[0].message.find("shifts every value after it"), std::string::npos) << findings[0].message;
    }
    // The fixture's text ends in a line break, so "a" does not run into the last number, and "b"
    // counts although nothing follows it.
    EXPECT_EQ(CountTokensAfterSkin(SkinText().Str() + "a b"), 2u);
    EXPECT_EQ(CountTokensAfterSkin("not a skin"), 0u) << "a skin the reader refuses has no end to count from";
}

// TAIL is a name the text reader accepts, so the fault survives parsing and encoding and must be
// found again in the binary form. The text form's demand for a final line break must not be
// applied to these bytes.
TEST(GameCheck, ABinaryMeshIsCheckedAsItsRecordWithoutTheTextsFindings) {
    SkinText t;
    t.boneNames = "2\nPELVIS\nTAIL\n";
    ParsedSkin parsed = TryParseSkinText(t.Str(), "body.skn");
    ASSERT_TRUE(parsed.record) << parsed.refusal;
    const EncodedMesh mesh = EncodeBmf(*parsed.record);
    ASSERT_TRUE(mesh) << mesh.error;
    // Without this the test could pass by chance: a mesh that happened to end in a line break
    // would not show that the demand is skipped.
    ASSERT_NE(mesh.bytes.back(), '\n');  // a binary mesh need not end in a line break
    const std::vector<GameFinding> findings = CheckSkinBytes(Bytes(mesh.bytes), "body.bmf");
    EXPECT_EQ(Ids(findings), std::set<std::string>{"unknown-bone"}) << Listed(findings);
    // One byte less than the encoder wrote is enough to make the mesh unreadable, and that finding
    // then stands alone, without the unknown bone.
    const std::string cut = mesh.bytes.substr(0, mesh.bytes.size() - 1);
    EXPECT_EQ(Ids(CheckSkinBytes(Bytes(cut), "body.bmf")), std::set<std::string>{"unreadable"});
}

// The second argument is the label that findings carry, the third the name compared with the
// skin's first line. The label with its archive prefix must come back unchanged in the finding's
// file, while the comparison uses the entry's name.
TEST(GameCheck, AnArchivesEntryIsNamedByTheEntry) {
    const std::string text = SkinText().Str();  // skin "body"
    EXPECT_TRUE(CheckSkinBytes(Bytes(text), "meshes.far:body.skn", "body.skn").empty());
    const std::vector<GameFinding> other = CheckSkinBytes(Bytes(text), "meshes.far:other.skn", "other.skn");
    ASSERT_EQ(Ids(other), std::set<std::string>{"skin-name"});
    EXPECT_EQ(other[0].file, "meshes.far:other.skn");
}

TEST(GameCheck, MessagesNameWhatToChange) {
    // The message has to quote both names, and the file's one without its folder and extension:
    // "dir/other.skn" appears as "other".
    const std::vector<GameFinding> name = CheckSkinBytes(Bytes(SkinText().Str()), "dir/other.skn");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_NE(name[0].message.find("\"body\""), std::string::npos) << name[0].message;
    EXPECT_NE(name[0].message.find("\"other\""), std::string::npos) << name[0].message;

    // Whichever of the two names follows the game's "xskin-" naming is the one to keep.
    const struct {
        const char* firstLine;
        const char* file;
        const char* advice;
    } names[] = {
        {"xskin-b001-PELVIS-BODY", "dir/body 2.skn", "rename the file to \"xskin-b001-PELVIS-BODY.skn\""},
        {"xskin-b001-PELVIS-BODY", "dir/Xskin-b002.bmf", "change the first line to \"Xskin-b002\" or rename the file"},
        {"body", "dir/xskin-b001.skn", "change the first line to \"xskin-b001\" or rename the file"},
        {"XSKIN-b001", "dir/copy.skn", "rename the file to \"XSKIN-b001.skn\""},
    };
    // The prefix is recognised in any case, as "Xskin-b002" and "XSKIN-b001" show. When both names
    // carry it, as in the second row, the file's name is the one kept and the advice is to change
    // the first line. Renaming the file is the sole advice when the first line alone has the
    // prefix.
    for (const auto& n : names) {
        const std::vector<GameFinding> f = CheckSkinBytes(
            Bytes(With([&](SkinText& t) { t.header = std::string(n.firstLine) + "\nxskin-body\n"; }).Str()), n.file);
        ASSERT_EQ(f.size(), 1u) << n.file;
        EXPECT_NE(f[0].message.find(n.advice), std::string::npos) << f[0].message;
    }

    const std::vector<GameFinding> order =
        CheckSkinBytes(Bytes(With([](SkinText& t) { t.bindings = "2\n0 0 3 -1 0\n1 2 1 0 1\n"; }).Str()), "body.skn");
    ASSERT_EQ(order.size(), 1u);
    // The number named is the start the second bone should have had, 0 + 3 = 3, and not the 2 that
    // was read.
    EXPECT_NE(order[0].message.find("starting at 3"), std::string::npos) << order[0].message;

    const std::vector<GameFinding> refused =
        CheckSkinBytes(Bytes(With([](SkinText& t) { t.boneNames = "30\n"; }).Str()), "body.skn");
    ASSERT_EQ(refused.size(), 1u);
    // A refusal by the reader is passed on word for word as the finding's message.
    EXPECT_EQ(refused[0].message, "Invalid Bone Count: 30");
}

// The reader refuses these in a text file; a record made another way (a binary mesh, an edit) may hold them.
TEST(GameCheck, RecordsWithFacesAndBlendsOutsideTheirVertices) {
    struct Case {
        const char* what;
        std::function<void(SkinRecord&)> change;
        std::set<std::string> ids;
    };
    // The fixture has regular vertices 0 to 3 and a blended one at 4, so 5 is the first index
    // outside the skin. A face corner may be 0 to 3; 4 is reported as a blended vertex, 5 or -1 as
    // out of range. A blend too must pull a regular vertex, which rules out 4 as a target.
    const Case cases[] = {
        {"a face on the blended vertex", [](SkinRecord& r) { r.faces[1] = {1, 2, 4}; }, {"face-blended"}},
        {"a face past every vertex", [](SkinRecord& r) { r.faces[0] = {0, 5, 2}; }, {"face-range"}},
        {"a negative corner", [](SkinRecord& r) { r.faces[0] = {-1, 1, 2}; }, {"face-range"}},
        {"one of each", [](SkinRecord& r) { r.faces = {{0, 1, 4}, {0, 1, 9}}; }, {"face-blended", "face-range"}},
        {"a blend pulling a blended vertex", [](SkinRecord& r) { r.blendTargets[0] = 4; }, {"blend-target"}},
    };
    const std::string text = SkinText().Str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed anew for each case, because the change is made in the record itself and would
        // otherwise pile up on the earlier ones.
        ParsedSkin parsed = TryParseSkinText(text, "body.skn");
        ASSERT_TRUE(parsed.record) << parsed.refusal;
        c.change(*parsed.record);
        const std::vector<GameFinding> findings = CheckSkinRecord(*parsed.record, "body.skn");
        EXPECT_EQ(Ids(findings), c.ids) << Listed(findings);
        EXPECT_TRUE(HasError(findings));
        ExpectWellFormed(findings, "body.skn");
    }
}

TEST(GameCheck, ManyFaultsOfOneKindAreOneFindingThatCountsThem) {
    ParsedSkin parsed = TryParseSkinText(SkinText().Str(), "body.skn");
    ASSERT_TRUE(parsed.record);
    // Three of the four u values lie beyond the 1.5 margin. They must give one finding that opens
    // with the count 3 and names the first of them, vertex 0 at u 5 and v 0, as its example.
    parsed.record->texU = {5, 5, 5, 0};
    const std::vector<GameFinding> findings = CheckSkinRecord(*parsed.record, "body.skn");
    ASSERT_EQ(findings.size(), 1u) << Listed(findings);
    EXPECT_EQ(findings[0].message.rfind("3 vertices", 0), 0u) << findings[0].message;
    EXPECT_NE(findings[0].message.find("vertex 0 at 5 0"), std::string::npos) << findings[0].message;
}

// A full palette of 256 entries, as the 8-bit pictures here use; the colour itself plays no part
// in the checks.
const std::vector<std::uint32_t> kGrey(256, 0x808080);

// Rows of a bitmap are padded to a multiple of four bytes, hence (width + 3) / 4 * 4. A negative
// height means that the rows are stored top first, so its absolute value gives the number of rows:
// 256 by -256 still needs 65536 bytes of pixels.
std::string Eight(int width, int height) {
    return Bitmap(width, height, 8, 0, kGrey, std::string(std::size_t((width + 3) / 4 * 4) * std::size_t(std::abs(height)), '\0'));
}

// 32 x 32 run-length coded: each row one run, then the end of the picture.
std::string Runs8() {
    std::string runs;
    // 0x20 0x01 is a run of 32 pixels of colour 1, and 0x00 0x00 ends the row. The length must be
    // given, since a string made from the literal alone would stop at the first zero byte and hold
    // two bytes instead of four.
    for (int y = 0; y < 32; ++y) runs += std::string("\x20\x01\x00\x00", 4);
    // 0x00 0x01 marks the end of the picture. Without the explicit length this would append
    // nothing.
    runs += std::string("\x00\x01", 2);
    return Bitmap(32, 32, 8, 1, kGrey, runs);
}

TEST(GameCheck, EachFaultOfATextureGivesItsOneFinding) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* id;
        Severity severity;
    };
    const std::string whole = Eight(32, 32);
    // Each faulty picture breaks one rule and keeps the others, so that one finding is the right
    // answer. The 24-bit and 4-bit ones are 32 x 32 to leave the size in order. The three size
    // cases separate the conditions: 64 x 32 has sides that are powers of two but differ, 48 x 48
    // is square but no power of two, and 16 x 16 is both but too small.
    const Case cases[] = {
        {"32 x 32, 8 bits", whole, nullptr, Severity::Warning},
        {"256 x 256, rows top first", Eight(256, -256), nullptr, Severity::Warning},
        {"512 x 512", Eight(512, 512), "texture-large", Severity::Warning},
        {"24 bits", Bitmap(32, 32, 24, 0, {}, std::string(32 * 32 * 3, '\0')), "texture-depth", Severity::Error},
        {"4 bits", Bitmap(32, 32, 4, 0, std::vector<std::uint32_t>(16, 0), std::string(32 * 16, '\0')), "texture-depth",
         Severity::Error},
        {"run-length coded", Runs8(), "texture-rle", Severity::Error},
        {"not square", Eight(64, 32), "texture-size", Severity::Error},
        {"square, side not a power of two", Eight(48, 48), "texture-size", Severity::Error},
        {"square, side below 32", Eight(16, 16), "texture-size", Severity::Error},
        {"pixels cut short", whole.substr(0, whole.size() - 1), "texture-unreadable", Severity::Error},
        {"no bitmap at all", "GIF89a and so on", "texture-unreadable", Severity::Error},
        {"nothing", "", "texture-unreadable", Severity::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<GameFinding> findings = CheckTextureBytes(Bytes(c.bytes), "tex.bmp");
        if (!c.id) {
            EXPECT_TRUE(findings.empty()) << Listed(findings);
            continue;
        }
        ASSERT_EQ(findings.size(), 1u) << Listed(findings);
        EXPECT_EQ(findings[0].id, c.id);
        EXPECT_EQ(findings[0].severity, c.severity);
        ExpectWellFormed(findings, "tex.bmp");
    }
}

// The check and the texture loader make one decision: a damaged header the loader refuses is an error of
// the check, saying what is wrong, and a bitmap the loader takes is none.
TEST(GameCheck, ATextureTheLoaderRefusesIsUnreadableToTheCheckToo) {
    const std::string whole = Eight(32, 32);
    // Overwrites bytes in a copy of the sound bitmap, so the length stays right and the header
    // field is the one thing wrong. Header numbers are stored low byte first: {0x2C, 0x01, 0, 0}
    // is 0x12C, or 300.
    const auto patched = [&](std::size_t at, std::initializer_list<unsigned char> bytes) {
        std::string b = whole;
        for (const unsigned char v : bytes) b[at++] = static_cast<char>(v);
        return b;
    };
    // In the 40-byte info header after the 14-byte file header: planes at 26, bits at 28, compression at
    // 30, colours used at 46.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;  // the start of the check's message; null: readable
    } cases[] = {
        {"whole", whole, nullptr},
        {"no colour planes", patched(26, {0, 0}), "the header gives 0 colour planes; a bitmap has one"},
        {"two colour planes", patched(26, {2, 0}), "the header gives 2 colour planes"},
        {"300 colours on 8 bits", patched(46, {0x2C, 0x01, 0, 0}), "the palette gives 300 colours; a bitmap of 8 bits"},
        {"bit fields on 8 bits", patched(30, {3, 0, 0, 0}), "bit fields are for 16- and 32-bit pixels, not 8-bit ones"},
        {"7 bits a pixel", patched(28, {7, 0}), "the header gives 7 bits a pixel"},
        {"pixels cut short", whole.substr(0, whole.size() - 1), "the bitmap is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<rm::Texture> texture;
        const rm::Result loaded = rm::Texture::FromBitmapBytes({c.bytes.begin(), c.bytes.end()}, "tex.bmp", &texture);
        std::vector<GameFinding> unreadable;
        // Other findings are left out on purpose: the comparison with the loader is about whether
        // the bytes can be read at all.
        for (const GameFinding& f : CheckTextureBytes(Bytes(c.bytes), "tex.bmp"))
            if (f.id == "texture-unreadable") unreadable.push_back(f);
        // The loader must succeed exactly where the check reports nothing unreadable. If one of
        // the two becomes stricter or laxer about a header, the matching row fails here or at the
        // count below.
        EXPECT_EQ(rm::Succeeded(loaded), c.reason == nullptr);
        ASSERT_EQ(unreadable.size(), c.reason ? 1u : 0u) << Listed(unreadable);
        if (c.reason) {
            EXPECT_EQ(unreadable[0].message.rfind(c.reason, 0), 0u) << unreadable[0].message;
            EXPECT_EQ(unreadable[0].severity, Severity::Error);
        }
    }
}

TEST(GameCheck, TheBitmapMustBeTheOneTheSkinNames) {
    ParsedSkin parsed = TryParseSkinText(SkinText().Str(), "body.skn");  // names "xskin-body"
    ASSERT_TRUE(parsed.record);
    struct Case {
        std::string textureName, bitmap;
        bool found;
    };
    // The folder and the case of letters do not matter, and the skin may give its texture with or
    // without ".bmp". A name that already has the extension is not given a second one, so
    // "xskin-body.bmp" does not match the file "xskin-body.bmp.bmp".
    const Case cases[] = {
        {"xskin-body", "dir/xskin-body.bmp", false},
        {"xskin-body.bmp", "xskin-body.bmp", false},
        {"xskin-body", "XSKIN-Body.BMP", false},
        {"xskin-body", "xskin-other.bmp", true},
        {"xskin-body.bmp", "xskin-body.bmp.bmp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textureName + " / " + c.bitmap);
        // The parsed record is used again for each case; that is sound because the texture name is
        // the one field changed and it is set anew every time.
        parsed.record->textureName = c.textureName;
        const std::vector<GameFinding> findings = CheckTextureName(*parsed.record, "body.skn", c.bitmap);
        EXPECT_EQ(Ids(findings), c.found ? std::set<std::string>{"texture-name"} : std::set<std::string>{});
        ExpectWellFormed(findings, "body.skn");
    }
}

// GoogleTest makes a new fixture object for each test, so the directory member is constructed anew
// each time and files are written under it by plain names.
class GameCheckFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out. Binary mode keeps the bytes as given, which matters for
        // the bitmaps.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    const ::test::ScratchDir dir_{"plindra-game-check"};
};

TEST_F(GameCheckFiles, TheChosenBitmapIsCheckedAndNoneFoundIsAWarning) {
    const std::string skin = Write("body.skn", SkinText().Str());
    const std::vector<GameFinding> none = CheckSkinAndTexture(skin, "");
    ASSERT_EQ(none.size(), 1u) << Listed(none);
    EXPECT_EQ(none[0].id, "texture-missing");
    EXPECT_EQ(none[0].severity, Severity::Warning);
    // With no bitmap to name, the warning is filed under the skin, and its message gives the file
    // name to look for: the skin's texture name plus ".bmp".
    EXPECT_EQ(none[0].file, skin);
    EXPECT_NE(none[0].message.find("\"xskin-body.bmp\""), std::string::npos) << none[0].message;

    // The caller chooses once the record is read, by the name it gives.
    const std::string named = Write("xskin-body.bmp", Bitmap(32, 32, 24, 0, {}, std::string(32 * 32 * 3, '\0')));
    // Records the calls of the chooser, so that the test can tell how often it was asked and with
    // which texture name.
    std::vector<std::string> asked;
    const TextureChoice choose = [&](const SkinRecord& record) {
        asked.push_back(record.textureName);
        return named;
    };
    const std::vector<GameFinding> findings = CheckSkinAndTexture(skin, choose);
    EXPECT_EQ(asked, std::vector<std::string>{"xskin-body"});
    // The bitmap bears the name the skin gives, so its 24-bit depth is the one fault left, and it
    // is filed under the bitmap's path.
    ASSERT_EQ(findings.size(), 1u) << Listed(findings);
    EXPECT_EQ(findings[0].id, "texture-depth");
    EXPECT_EQ(findings[0].file, named);

    // A skin that cannot be read has no texture to choose.
    const std::vector<GameFinding> unread = CheckSkinAndTexture((dir_ / "gone.skn").string(), choose);
    ASSERT_EQ(unread.size(), 1u) << Listed(unread);
    EXPECT_EQ(unread[0].id, "unreadable");
    // Still one entry, from the readable skin: the chooser must not be called without a record to
    // choose by.
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(GameCheckFiles, AGivenBitmapIsCheckedAndComparedWithTheName) {
    const std::string skin = Write("body.skn", SkinText().Str());
    // The picture itself is sound, so the mismatch of names is the one thing to report. It is
    // filed under the skin, since the name compared is the skin's.
    const std::string other = Write("other.bmp", Eight(32, 32));
    const std::vector<GameFinding> findings = CheckSkinAndTexture(skin, other);
    ASSERT_EQ(findings.size(), 1u) << Listed(findings);
    EXPECT_EQ(findings[0].id, "texture-name");
    EXPECT_EQ(findings[0].file, skin);
}

TEST_F(GameCheckFiles, FilesThatCannotBeReadSayWhy) {
    const std::string missing = (dir_ / "gone.skn").string();
    // A bitmap given by path is checked even when the skin cannot be read, so both failures are
    // reported, the skin's first. No texture-name finding joins them, because there is no record
    // to take a name from.
    const std::vector<GameFinding> skin = CheckSkinAndTexture(missing, (dir_ / "gone.bmp").string());
    ASSERT_EQ(skin.size(), 2u) << Listed(skin);
    EXPECT_EQ(skin[0].id, "unreadable");
    EXPECT_EQ(skin[0].message, "Failed to open Skin File (No such file or directory)");
    EXPECT_EQ(skin[1].id, "texture-unreadable");
    EXPECT_NE(skin[1].message.find("No such file or directory"), std::string::npos) << skin[1].message;
    EXPECT_EQ(skin[1].file, (dir_ / "gone.bmp").string());

    // A directory exists but has no bytes to read as a file; the finding must still carry the
    // system's reason.
    const std::vector<GameFinding> folder = CheckTextureFile(dir_.String());
    ASSERT_EQ(folder.size(), 1u);
    EXPECT_EQ(folder[0].id, "texture-unreadable");
    EXPECT_NE(folder[0].message.find("Is a directory"), std::string::npos) << folder[0].message;
}

}  // namespace
}  // namespace skin
