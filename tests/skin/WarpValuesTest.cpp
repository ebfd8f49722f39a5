// Warp values as text and back onto a record: the written layout, the round trip, and how far a short,
// broken or foreign file is read.
#include "skin/WarpValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "../support/ScratchDir.h"
#include "SkinText.h"
#include "skin/SknReader.h"

namespace skin {
namespace {

// Bone 0 PELVIS (standard 1), bone 1 L_ARM (standard 19).
std::unique_ptr<SkinRecord> TwoBones() {
    test::SkinText text;
    // Only the bone names are replaced; the rest of the fixture already describes two bones, so
    // the name indices in its bone rows stay valid.
    text.boneNames = "2\nPELVIS\nL_ARM\n";
    ParsedSkin parsed = TryParseSkinText(text.Str(), "two.skn");
    EXPECT_TRUE(parsed.record) << parsed.refusal;
    return std::move(parsed.record);
}

// Splits at CR LF and marks a tail that lacks it, so a bare LF stays inside a line, where a
// comparison shows it. A final CR LF adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// A block of eight value lines for name, each triple (code, code + 0.5, -code) so that every line differs.
std::string Block(const std::string& name) {
    std::string s = name + " 8\n";
    // Code 107 gives "107 107 107.5 -107". That code carries the warp rotation, which is why the
    // tests look for rotation x 107 and y 107.5.
    for (int code = 101; code <= 108; ++code)
        s += std::to_string(code) + " " + std::to_string(code) + " " + std::to_string(code) + ".5 -" +
             std::to_string(code) + "\n";
    return s;
}

std::string Header(int blocks, int marker = 100) {
    return "// Warp File. test\nversion 1\nsomeskin\n" + std::to_string(blocks) + "\n" + std::to_string(marker) + "\n";
}

// Reads text from a heap block of exactly its size, so an over-read is an out-of-bounds access.
WarpFileReading ReadExact(const std::string& text) {
    // There is no terminator after the text, and an empty text still gets a byte of its own. The
    // block is freed on return, so the reading must not keep pointers into it.
    std::unique_ptr<char[]> block(new char[text.size() ? text.size() : 1]);
    std::memcpy(block.get(), text.data(), text.size());
    return ReadWarpText(std::string_view(block.get(), text.size()));
}

// Fresh means zero turns and offsets and scales of 1. One component of each scale is enough,
// because the blocks made by Block set all three components of a triple to something else.
void ExpectFresh(const SkinBone& b) {
    for (const rm::Vector3* v : {&b.warp.rotation, &b.warp.poseRotation, &b.warp.offset, &b.warp.shownRotation,
                                 &b.warp.shownPoseRotation, &b.warp.shownOffset}) {
        EXPECT_EQ(v->x, 0);
        EXPECT_EQ(v->y, 0);
        EXPECT_EQ(v->z, 0);
    }
    EXPECT_EQ(b.warp.scale.x, 1);
    EXPECT_EQ(b.warp.shownScale.z, 1);
}

TEST(WarpFileText, WritesTheHeaderTheBlocksAndTheClosingZeroWithCrLf) {
    auto r = TwoBones();
    ASSERT_TRUE(r);
    r->skinName = "body";
    // L_ARM after two Move Out steps and ten Rotate Out steps on Y, and one Scale Up step on X.
    SkinBone& arm = r->bones[1];
    arm.warp.offset = arm.warp.shownOffset = {0, 0.02f, 0};
    arm.warp.scale = arm.warp.shownScale = {1.05f, 1, 1};
    arm.warp.rotation = arm.warp.shownRotation = {0, 10, 0};
    // Twenty Scale Down steps on the pelvis: about zero, written in exponent form.
    float s = 1;
    // 0.05 has no exact float, so twenty subtractions from 1 miss zero by a small rounding
    // remainder.
    for (int i = 0; i < 20; ++i) s += -0.05f;
    r->bones[0].warp.scale.y = s;
    r->bones[0].warp.poseRotation = {-180, 0.5f, 1e6f};

    const std::string text = WarpFileText(*r).text;
    const std::vector<std::string> lines = Lines(text);
    // 5 header lines, 9 for each bone (its name and eight triples) and the closing zero make 24.
    ASSERT_EQ(lines.size(), 5u + 2 * 9 + 1) << text;
    EXPECT_EQ(lines[0].rfind("// Warp File. ", 0), 0u) << lines[0];
    EXPECT_GT(lines[0].size(), std::strlen("// Warp File. "));
    const std::vector<std::string> expected = {
        "version 1", "body", "2", "100",
        "PELVIS 8", "101 -180 0.5 1e+006", "102 0 0 0", "103 0 0 0", "104 0 0 0", "",  // 105 checked below
        "106 1 1 1", "107 0 0 0", "108 0 0 0",
        "L_ARM 8", "101 0 0 0", "102 0 0 0", "103 0 0.02 0", "104 0 0.02 0", "105 1.05 1 1", "106 1.05 1 1",
        "107 0 10 0", "108 0 10 0", "0"};
    // The expected list starts at the file's second line, hence lines[i + 1]. Its empty entry at
    // index 9 is lines[10], which the pattern below checks, as the digits and sign of the
    // remainder are left open.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (!expected[i].empty()) {
            EXPECT_EQ(lines[i + 1], expected[i]) << "line " << i + 2;
        }
    EXPECT_TRUE(std::regex_match(lines[10], std::regex(R"(105 1 -?[1-9](\.[0-9]+)?e-0[0-9][0-9] 1)"))) << lines[10];
}

TEST(WarpFileText, ReadsBackEveryTripleOfEveryBone) {
    auto source = TwoBones();
    ASSERT_TRUE(source);
    // The factor is 1 for the first bone and 2 for the second, so triples swapped between bones,
    // or between a value and its shown twin, do not compare equal.
    for (std::uint32_t k = 0; k < 2; ++k) {
        SkinBone& b = source->bones[k];
        const float f = static_cast<float>(k + 1);
        b.warp.poseRotation = {1.25f * f, -2.5f, 179.999f};
        b.warp.shownPoseRotation = {-1.25f * f, 2.5f, -3};
        b.warp.offset = {0.0123456789f * f, -4e-7f, 5};
        b.warp.shownOffset = {6, 7 * f, 8};
        b.warp.scale = {1.05f, 0.95f * f, -0.1f};
        b.warp.shownScale = {0.333333333f, 2, 3 * f};
        b.warp.rotation = {10 * f, 20, -30};
        b.warp.shownRotation = {-10, -20 * f, 30};
    }
    const WarpFileReading reading = ReadWarpText(WarpFileText(*source).text);
    EXPECT_EQ(reading.stop, "");
    ASSERT_EQ(reading.blocks.size(), 2u);

    auto target = TwoBones();
    ASSERT_TRUE(target);
    // 16 is two bones times eight triples; the result counts the value lines that were stored.
    EXPECT_EQ(ApplyWarpReading(*target, reading), 16u);
    const auto same = [](const rm::Vector3& a, const rm::Vector3& b) {
        // Six written digits can be off by up to 5 parts in a million, so the tolerance grows with
        // the value, at 1e-5 of it.
        for (const auto& [x, y] : {std::pair{a.x, b.x}, std::pair{a.y, b.y}, std::pair{a.z, b.z}})
            EXPECT_NEAR(x, y, std::fabs(y) * 1e-5f + 1e-30f);
    };
    for (std::uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const SkinBone& a = target->bones[k];
        const SkinBone& b = source->bones[k];
        same(a.warp.poseRotation, b.warp.poseRotation);
        same(a.warp.shownPoseRotation, b.warp.shownPoseRotation);
        same(a.warp.offset, b.warp.offset);
        same(a.warp.shownOffset, b.warp.shownOffset);
        same(a.warp.scale, b.warp.scale);
        same(a.warp.shownScale, b.warp.shownScale);
        same(a.warp.rotation, b.warp.rotation);
        same(a.warp.shownRotation, b.warp.shownRotation);
        // The pose rotation reaches the vertex transform through the bone's standard index.
        const skel::PoseTriple& pose = target->poseRotations[a.boneIndex];
        EXPECT_EQ(pose[0], a.warp.poseRotation.x);
        EXPECT_EQ(pose[1], a.warp.poseRotation.y);
        EXPECT_EQ(pose[2], a.warp.poseRotation.z);
    }
    // Applying the values neither marks the skin as modified nor turns pose mode on, so the pose
    // rotations are stored without taking effect yet.
    EXPECT_EQ(target->modified, 0u);
    EXPECT_EQ(target->poseMode, 0u);
}

// What would not read back is refused; a skin name that would not stay one line is cut, as it is never read.
TEST(WarpFileText, RefusesWhatWouldNotReadBack) {
    const float inf = std::numeric_limits<float>::infinity();
    // A case changes only the second bone. Messages count bones from 1, so index 1 is bone 2
    // there.
    const struct {
        const char* what;
        std::string name;
        rm::Vector3 scale;
        const char* refusal;  // null: written
    } cases[] = {
        {"a good one", "L_ARM", {1, 1, 1}, nullptr},
        {"empty name", "", {1, 1, 1}, "bone 2's name \"\" is empty, too long or holds white space"},
        {"blank in the name", "L ARM", {1, 1, 1}, "bone 2's name \"L ARM\" is empty, too long or holds white space"},
        {"name too long", std::string(32, 'A'), {1, 1, 1},
         "bone 2's name \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\" is empty, too long or holds white space"},
        {"infinite scale", "L_ARM", {1, inf, 1}, "a warp value of bone L_ARM is not a finite number"},
        {"not a number", "L_ARM", {std::nanf(""), 1, 1}, "a warp value of bone L_ARM is not a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = TwoBones();
        ASSERT_TRUE(r);
        r->boneNames[1] = c.name;
        r->bones[1].warp.scale = c.scale;
        const WarpText text = WarpFileText(*r);
        EXPECT_EQ(static_cast<bool>(text), c.refusal == nullptr);
        EXPECT_EQ(text.refusal, c.refusal ? c.refusal : "");
        EXPECT_EQ(text.text.empty(), c.refusal != nullptr);
    }

    for (const std::string& name : {std::string(300, 'n'), std::string("two\nlines"), std::string("two\r\nlines")}) {
        SCOPED_TRACE(name);
        auto r = TwoBones();
        ASSERT_TRUE(r);
        r->skinName = name;
        r->bones[1].warp.rotation = {1, 2, 3};
        const WarpText text = WarpFileText(*r);
        ASSERT_TRUE(text) << text.refusal;
        const std::vector<std::string> lines = Lines(text.text);
        ASSERT_EQ(lines.size(), 24u);
        // find_first_of gives npos for the 300 letters, so the cut is at 253, the longest header
        // line the reader still takes as one; both broken names end at "two".
        EXPECT_EQ(lines[2], name.substr(0, std::min<std::size_t>(name.find_first_of("\r\n"), 253)));
        auto back = TwoBones();
        ASSERT_TRUE(back);
        EXPECT_EQ(ApplyWarpReading(*back, ReadWarpText(text.text)), 16u);
        EXPECT_EQ(back->bones[1].warp.rotation.z, 3);
    }
}

TEST(WarpFileRead, LfOnlyReadsAsCrLf) {
    auto source = TwoBones();
    ASSERT_TRUE(source);
    source->bones[1].warp.rotation = {1, 2, 3};
    source->bones[0].warp.shownOffset = {-1, 0.5f, 0.25f};
    const std::string crlf = WarpFileText(*source).text;
    std::string lf;
    for (char c : crlf)
        if (c != '\r') lf += c;
    ASSERT_NE(lf.size(), crlf.size());
    auto a = TwoBones(), b = TwoBones();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ApplyWarpReading(*a, ReadWarpText(crlf)), 16u);
    EXPECT_EQ(ApplyWarpReading(*b, ReadWarpText(lf)), 16u);
    // Writing both records again compares all their triples at once; the last check makes sure
    // they are not equal merely by both being untouched.
    EXPECT_EQ(WarpFileText(*a).text, WarpFileText(*b).text);
    EXPECT_EQ(a->bones[1].warp.rotation.z, 3);
}

// Files that hold fewer, other or no blocks: what is applied, and whether the reading says it stopped short.
TEST(WarpFileRead, AppliesOnlyTheBlocksThatNameABoneOfTheSkin) {
    // stored is the number of value lines put on the record, eight for a full block. stoppedShort
    // is independent of it: a reading can stop early and still have stored lines, or store nothing
    // without stopping, as with marker 99.
    struct Case {
        const char* what;
        std::string text;
        bool pelvisSet;
        float armRotationX;  // 0: the arm is left fresh
        std::size_t stored;
        bool stoppedShort;
    };
    const std::string thirtyOne = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    // An unknown name or code is skipped and reading goes on, while a value that is no finite
    // number ends it. In "text for a number" the 8 lines of PELVIS are stored, the arm's first
    // line fails at zero, and the complete L_ARM block after it is not reached, so the arm stays
    // fresh. The closing zero may be absent, but a block the header counts may not, as the count
    // of 3 against two blocks shows.
    const Case cases[] = {
        {"both", Header(2) + Block("PELVIS") + Block("L_ARM") + "0\n", true, 107, 16, false},
        {"no closing zero", Header(2) + Block("PELVIS") + Block("L_ARM"), true, 107, 16, false},
        {"only one named", Header(1) + Block("L_ARM") + "0\n", false, 107, 8, false},
        {"unknown first", Header(2) + Block("TAIL") + Block("PELVIS"), true, 0, 8, false},
        {"case counts", Header(2) + Block("pelvis") + Block("L_ARM"), false, 107, 8, false},
        {"marker 99", Header(2, 99) + Block("PELVIS") + Block("L_ARM"), false, 0, 0, false},
        {"no blocks", Header(0) + Block("PELVIS"), false, 0, 0, false},
        {"negative count", Header(-1) + Block("PELVIS"), false, 0, 0, false},
        {"fewer blocks than told", Header(3) + Block("PELVIS") + Block("L_ARM"), true, 107, 16, true},
        {"a name longer than a bone name", Header(2) + Block(thirtyOne + "56789") + Block("L_ARM"), false, 107,
         8, false},
        {"two lines, one foreign code",
         Header(1) + "L_ARM 2\n107 1 2 3\n999 4 5 6\n", false, 1, 1, false},
        {"no value lines", Header(2) + "PELVIS 0\n" + Block("L_ARM"), false, 107, 8, false},
        {"all on one line", Header(1) + "L_ARM 1 107 1 2 3", false, 1, 1, false},
        {"text for a number", Header(2) + Block("PELVIS") + "L_ARM 8\n101 0 zero 0\n" + Block("L_ARM"), true, 0, 8,
         true},
        {"text for the count", "// c\nversion 1\nbody\ntwo\n100\n" + Block("PELVIS"), false, 0, 0, true},
        {"infinity", Header(1) + "L_ARM 2\n107 1 2 3\n108 inf 0 0\n", false, 1, 1, true},
        {"ends inside a line", Header(1) + "L_ARM 2\n107 1 2 3\n108 1 2", false, 1, 1, true},
        {"empty", "", false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = TwoBones();
        ASSERT_TRUE(r);
        const WarpFileReading reading = ReadExact(c.text);
        EXPECT_EQ(!reading.stop.empty(), c.stoppedShort) << reading.stop;
        EXPECT_EQ(ApplyWarpReading(*r, reading), c.stored);
        if (c.pelvisSet) {
            EXPECT_EQ(r->bones[0].warp.rotation.y, 107.5f);
        } else {
            ExpectFresh(r->bones[0]);
        }
        if (c.armRotationX == 0) {
            ExpectFresh(r->bones[1]);
        } else {
            EXPECT_EQ(r->bones[1].warp.rotation.x, c.armRotationX);
        }
    }
}

// The reading that stopped says where and why.
TEST(WarpFileRead, AStopNamesTheLineAndWhatWasWrong) {
    const struct {
        std::string text;
        const char* stop;
    } cases[] = {
        {Header(1) + "L_ARM 8\n101 0 zero 0\n", "line 7: bone block 1 (L_ARM), value line 1: y should be a number, not \"zero\""},
        {Header(2) + Block("PELVIS"), "line 15: bone block 2: the bone name is missing (the file ends early)"},
        {Header(1) + "L_ARM eight\n", "line 6: bone block 1 (L_ARM): the number of value lines should be a whole number, not \"eight\""},
        {"a\nb\nc\n", "line 4: the number of bone blocks is missing (the file ends early)"},
        {"a\nb\nc\n2\n", "line 5: the marker is missing (the file ends early)"},
        {Header(1) + "L_ARM 1\n107 nan 0 0\n", "line 7: bone block 1 (L_ARM), value line 1: x should be a finite number, not \"nan\""},
        {Header(1) + "L_ARM 1\n99999999999999999999 0 0 0\n", "line 7: bone block 1 (L_ARM), value line 1: the code is out of range"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadExact(c.text).stop, c.stop) << c.text;
}

// A name of 31 characters is a bone name; one more and it is none, even when its first 31 name a bone,
// and the reading goes on with the next block.
TEST(WarpFileRead, ANameLongerThanABoneNameMatchesNothing) {
    const std::string thirtyOne = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
    test::SkinText text;
    text.boneNames = "2\n" + thirtyOne + "\nL_ARM\n";
    ParsedSkin parsed = TryParseSkinText(text.Str(), "long.skn");
    ASSERT_TRUE(parsed.record) << parsed.refusal;
    SkinRecord& r = *parsed.record;

    // The first name has 32 characters, and the first 31 are bone 0's name in full. The reading
    // keeps those 31 and sets nameTooLong, and the flag tells them from a real match: 8 lines are
    // stored, all of them the arm's.
    const WarpFileReading tooLong = ReadExact(Header(2) + Block(thirtyOne + "5") + Block("L_ARM"));
    ASSERT_EQ(tooLong.blocks.size(), 2u);
    EXPECT_TRUE(tooLong.blocks[0].nameTooLong);
    EXPECT_EQ(tooLong.blocks[0].name, thirtyOne);
    EXPECT_EQ(ApplyWarpReading(r, tooLong), 8u);
    ExpectFresh(r.bones[0]);
    EXPECT_EQ(r.bones[1].warp.rotation.x, 107);

    EXPECT_EQ(ApplyWarpReading(r, ReadExact(Header(1) + Block(thirtyOne))), 8u);
    EXPECT_EQ(r.bones[0].warp.rotation.x, 107);
}

// The first three lines are taken as a 255-byte line buffer takes them: a line of 254 characters or more
// counts as two, so the skin name is then read where the block count belongs.
TEST(WarpFileRead, AHeaderLineOf254CharactersCountsAsTwo) {
    for (const auto& [length, reads] : {std::pair{253, true}, std::pair{254, false}, std::pair{600, false}}) {
        SCOPED_TRACE(length);
        for (const char* end : {"\n", "\r\n"}) {
            const std::string text = std::string(static_cast<std::size_t>(length), 'x') + end + "version 1" + end +
                                     "body" + end + "1" + end + "100" + end + "L_ARM 1 107 1 2 3" + end;
            auto r = TwoBones();
            ASSERT_TRUE(r);
            const WarpFileReading reading = ReadExact(text);
            EXPECT_EQ(ApplyWarpReading(*r, reading), reads ? 1u : 0u) << reading.stop;
            EXPECT_EQ(reading.stop.empty(), reads) << reading.stop;
        }
    }
}

// Every cut of a good file reads without going past its end and gives the lines before the cut, the last of
// them perhaps with a shorter last number; only a cut after the last number reads whole.
TEST(WarpFileRead, EveryPrefixReadsTheLinesBeforeTheCut) {
    auto r = TwoBones();
    ASSERT_TRUE(r);
    r->bones[0].warp.rotation = {12.5f, -33.25f, 101.125f};
    r->bones[1].warp.shownScale = {1.05f, 0.95f, 2};
    const std::string text = WarpFileText(*r).text;
    const WarpFileReading whole = ReadWarpText(text);
    ASSERT_EQ(whole.stop, "");
    std::vector<WarpValueLine> all;
    for (const WarpBlock& b : whole.blocks) all.insert(all.end(), b.lines.begin(), b.lines.end());
    // The match is at the CR after the last triple, so this is the position just past its final
    // digit. That number is the single digit 0, so no earlier cut can leave a shorter number in
    // its place.
    const std::size_t lastNumberEnds = text.rfind("\r\n0\r\n");
    std::size_t previous = 0;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        const WarpFileReading part = ReadExact(text.substr(0, cut));
        std::vector<WarpValueLine> lines;
        for (const WarpBlock& b : part.blocks) lines.insert(lines.end(), b.lines.begin(), b.lines.end());
        ASSERT_LE(lines.size(), all.size());
        // One more character may complete a line but must not lose one.
        EXPECT_GE(lines.size(), previous);
        previous = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].code, all[i].code);
            EXPECT_EQ(lines[i].value.x, all[i].value.x);
            EXPECT_EQ(lines[i].value.y, all[i].value.y);
            if (i + 1 < lines.size()) {
                EXPECT_EQ(lines[i].value.z, all[i].value.z);
            }
        }
        // A cut inside the marker leaves a marker other than 100: a file of some other kind, not a short one.
        const bool foreign = part.countsRead && part.marker != kWarpFileMarker;
        // A cut after the last number reads whole even without the closing zero. A cut that leaves
        // 10 of the marker 100 gives marker 10 and no stop, unlike a cut before the marker.
        EXPECT_EQ(part.stop.empty(), cut >= lastNumberEnds || foreign) << part.stop;
    }
}

TEST(WarpFileRead, OnlyARegularFileOfAtMostAMegabyteIsRead) {
    const ::test::ScratchDir dir("plindra-warp-file-read");
    const std::string good = (dir / "good.wrp").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(good, std::ios::binary) << Header(1) << Block("L_ARM");
    const std::string big = (dir / "big.wrp").string();
    {
        std::ofstream out(big, std::ios::binary);
        // The text before the blanks is a valid file, so only the size can refuse it: the blanks
        // alone reach the limit, and the header and block take the file past it.
        out << Header(1) << Block("L_ARM") << std::string(kMaxWarpFileBytes, ' ');
    }
    const WarpFileRead read = ReadWarpFile(good);
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(read.reading.blocks.size(), 1u);
    for (const std::string& path : {(dir / "missing.wrp").string(), dir.String(), big}) {
        SCOPED_TRACE(path);
        const WarpFileRead refused = ReadWarpFile(path);
        EXPECT_FALSE(refused.opened);
        EXPECT_FALSE(refused.reason.empty());
        EXPECT_TRUE(refused.reading.blocks.empty());
    }
}

}  // namespace
}  // namespace skin

namespace {

// The third line names the skin the file was made for; loading ignores it, messages use it.
TEST(WarpFileRead, KeepsTheSkinNameOfTheThirdLine) {
    // Blanks at the end of the line and the CR are dropped, while the blank inside the name stays.
    // The last text ends on its third line, so the reading cannot go on to the counts, yet the
    // name is kept.
    const struct {
        const char* text;
        const char* skinName;
    } cases[] = {
        {"// c\r\nversion 1\r\nmy skin  \r\n0\r\n100\r\n", "my skin"},
        {"// c\nversion 1\nxskin-b001\n0\n100\n", "xskin-b001"},
        {"// c\r\nversion 1\r\n\r\n0\r\n100\r\n", ""},
        {"// c\r\nversion 1\r\nlast", "last"},
    };
    for (const auto& c : cases) EXPECT_EQ(skin::ReadWarpText(c.text).skinName, c.skinName) << c.text;
}

}  // namespace
