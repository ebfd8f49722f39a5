// plindra-cli split: a bone or "all" split and saved with its character file (or not), read back as
// split; the skins and bones it refuses, with nothing written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../skin/SkinBuilder.h"
#include "../support/ScratchDir.h"
#include "CliRun.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/FaceSplit.h"
#include "skin/SkinReading.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Outcome;
using skin::test::SkinBuilder;
using skin::test::Strip;

// Each test works in a scratch folder of its own, so Files() lists what that test and its commands
// wrote.
class SplitCommand : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes in binary so that line ends stay as given, and returns the unquoted path. The stream
    // closes at the end of its statement, before a command opens the file.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return Path(name);
    }
    // For the command line; the expected messages and the library calls need the bare path.
    static std::string Q(const std::string& path) { return "'" + path + "'"; }

    // Sorted because a directory is listed in no particular order, and the result is compared with
    // a fixed list.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    const test::ScratchDir dir_{"plindra-split"};
};

// PELVIS (4 vertices, 2 faces), then HEAD twice (3 vertices, 1 face each): the second HEAD is never the
// one a name chooses.
SkinBuilder Body() {
    // The numbers given to Strip are the vertex count, the bone's index and its first vertex. The
    // first vertices run 0, 4, 4 + 3 = 7, so the ranges follow one another without a gap, as split
    // demands.
    SkinBuilder b;
    std::vector<skin::Face> faces;
    b.bones.push_back(Strip("PELVIS", 4, 0, 0, faces));
    b.bones.push_back(Strip("HEAD", 3, 1, 4, faces));
    b.bones.push_back(Strip("HEAD", 3, 2, 7, faces));
    b.faces = faces;
    return b;
}

TEST_F(SplitCommand, SplitsTheChoiceAndSavesWhatReadsBackAsSplit) {
    skel::buildSkeletons();
    const std::string in = Write("body.skn", Body().Text());
    struct Case {
        std::string bone;
        std::vector<std::uint32_t> counts;  // each bone's vertices in the saved skin
    };
    // Here a split bone gains one vertex for each of its faces: PELVIS goes from 4 to 4 + 2 = 6, a
    // HEAD from 3 to 3 + 1 = 4. With "HEAD" the last count stays 3, which shows that the first of
    // the two was chosen.
    const Case cases[] = {{"HEAD", {4, 4, 3}}, {"PELVIS", {6, 3, 3}}, {"all", {6, 4, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        const std::string out = Path("split" + c.bone + ".skn");
        const Outcome r = Cli("split " + Q(in) + " --bone " + c.bone + " -o " + Q(out));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // What the program's own split gives.
        auto expected = Body().Record();
        ASSERT_TRUE(expected);
        // The selection is a bone's index, and boneCount, one past the last index, stands for all
        // bones. "HEAD" is 1, the first with that name.
        expected->selection = c.bone == "all" ? expected->boneCount : c.bone == "HEAD" ? 1 : 0;
        ASSERT_EQ(skin::SplitChosenFaces(*expected).status, skin::SplitStatus::Done);

        // Parses the saved file with the skin library, so the comparison below covers both the
        // split and the writing.
        skin::ParsedSkin back = skin::TryParseSkin(out);
        ASSERT_TRUE(back.record) << back.refusal;
        const skin::SkinRecord& s = *back.record;
        for (std::uint32_t k = 0; k < 3; ++k) {
            EXPECT_EQ(s.bones[k].vertexCount, c.counts[k]) << k;
            EXPECT_EQ(s.bones[k].firstVertex, expected->bones[k].firstVertex) << k;
        }
        EXPECT_EQ(s.faces, expected->faces);
        // Must hold before the loop, which indexes both skins by the same i.
        ASSERT_EQ(s.positions.size(), expected->positions.size());
        for (std::size_t i = 0; i < s.positions.size(); ++i) {
            // Coordinates have gone through decimal text, so they are compared within a tolerance,
            // while the faces above must match exactly.
            EXPECT_NEAR(s.positions[i].x, expected->positions[i].x, 1e-5f) << i;
            EXPECT_NEAR(s.positions[i].y, expected->positions[i].y, 1e-5f) << i;
            EXPECT_NEAR(s.texU[i], expected->texU[i], 1e-6f) << i;
        }
        // The saved skin is named after the output file, not after the input.
        EXPECT_EQ(s.skinName, "split" + c.bone);
        EXPECT_TRUE(fs::is_regular_file(Path("split" + c.bone + ".cmx")));
    }
}

TEST_F(SplitCommand, NoCmxWritesTheSkinAlone) {
    const std::string in = Write("body.skn", Body().Text());
    // The output is given without an extension, and the file list below shows that .skn is added.
    const Outcome r = Cli("split " + Q(in) + " --bone all -o " + Q(Path("alone")) + " --no-cmx");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Files(), (std::vector<std::string>{"alone.skn", "body.skn"}));
}

// Refused: an unknown bone (names are matched exactly), a skin of 2000 vertices, a skin whose bindings do
// not follow one another, a file that is no skin. Each says so on one line, status 1, and writes nothing.
TEST_F(SplitCommand, RefusalsWriteNothing) {
    // 1000 + 1000 vertices is exactly 2000, the smallest count that is refused.
    SkinBuilder big;
    std::vector<skin::Face> faces;
    big.bones.push_back(Strip("PELVIS", 1000, 0, 0, faces));
    big.bones.push_back(Strip("HEAD", 1000, 1, 1000, faces));
    big.faces = faces;
    const std::string body = Write("body.skn", Body().Text());
    const std::string bigPath = Write("big.skn", big.Text());
    std::string shifted = Body().Text();
    // The binding of the first HEAD: bone 1, first vertex 4, 3 vertices. Moving its start to 5
    // leaves a gap after PELVIS, whose vertices end at 4.
    const std::string binding = "\n1 4 3 -1 0\n";
    // If the builder wrote its bindings differently, find would give npos and the replace below
    // would throw; this stops the test with a clear failure first.
    ASSERT_NE(shifted.find(binding), std::string::npos);
    shifted.replace(shifted.find(binding), binding.size(), "\n1 5 3 -1 0\n");
    const std::string shiftedPath = Write("shifted.skn", shifted);
    const std::string junk = Write("junk.skn", "junk\n");
    struct Case {
        std::string args, err;
    };
    // The whole of standard error is compared, path included. The last case asks for PELVIS
    // although HEAD is the shifted bone: the order of the bindings is checked for the whole skin,
    // not just for the bone chosen.
    const Case cases[] = {
        {Q(body) + " --bone head",
         "plindra-cli: " + body + ": no bone is named \"head\"; the bones are PELVIS, HEAD, HEAD\n"},
        {Q(bigPath) + " --bone all",
         "plindra-cli: " + bigPath + ": has 2000 vertices; only skins of fewer than 2000 are split\n"},
        {Q(shiftedPath) + " --bone PELVIS",
         "plindra-cli: " + shiftedPath +
             ": Can't Split Faces: bone HEAD starts at vertex 5, but the bones before it end at vertex 4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Cli("split " + c.args + " -o " + Q(Path("out.skn")));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(fs::exists(Path("out.skn")));
        EXPECT_FALSE(fs::exists(Path("out.cmx")));
    }
    // Kept out of the table because the wording for a file that is no skin is not fixed here; it
    // must just say something.
    const Outcome r = Cli("split " + Q(junk) + " --bone all -o " + Q(Path("out.skn")));
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(fs::exists(Path("out.skn")));
}

}  // namespace
