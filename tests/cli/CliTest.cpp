// Runs the built plindra-cli on the fixtures and checks its output, its messages and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "../support/ScratchDir.h"
#include "CliRun.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"
#include "skin/WarpValues.h"
#include "ui/ErrorBox.h"

namespace {

using cli_test::Cli;
using cli_test::Data;
using cli_test::DataPath;
using cli_test::Outcome;
using cli_test::Slurp;

// The output is an array even for one file. Its bones keep the order of the skin's own bindings,
// not of the skeleton: their skeleton indices run 24, none, 19, 22.
TEST(CliInfo, JsonHasEveryKeyInBindingOrder) {
    Outcome r = Cli("info " + Data("arms.skn") + " --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = nlohmann::json::parse(r.out);
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 1u);
    const auto& j = all[0];
    EXPECT_EQ(j["schemaVersion"], 1);
    EXPECT_EQ(j["path"], DataPath("arms.skn"));
    EXPECT_EQ(j["skinName"], "arms");
    EXPECT_EQ(j["textureName"], "xskin-arms.bmp");
    EXPECT_EQ(j["boneCount"], 4);
    EXPECT_EQ(j["faceCount"], 1);
    EXPECT_EQ(j["uvCount"], 3);
    EXPECT_EQ(j["blendCount"], 0);
    EXPECT_EQ(j["vertexCount"], 3);
    ASSERT_EQ(j["bones"].size(), 4u);
    // Three fields are JSON values, not strings or numbers, because they can be null, which
    // nullptr turns into. TAIL is no standard bone and has all three null; L_HAND is one, but its
    // counterpart is null, and no R_HAND is among the four bones.
    struct Expected {
        const char* name;
        nlohmann::json standard, index, counterpart;
        int firstVertex, vertexCount;
    };
    const Expected expected[] = {
        {"R_ARM", "R_ARM", 24, "L_ARM", 0, 1},
        {"TAIL", nullptr, nullptr, nullptr, 1, 1},
        {"L_ARM", "L_ARM", 19, "R_ARM", 2, 1},
        {"L_HAND", "L_HAND", 22, nullptr, 3, 0},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& b = j["bones"][k];
        const Expected& e = expected[k];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(b["name"], e.name);
        EXPECT_EQ(b["standardBone"], e.standard);
        EXPECT_EQ(b["boneIndex"], e.index);
        EXPECT_EQ(b["counterpart"], e.counterpart);
        EXPECT_EQ(b["firstVertex"], e.firstVertex);
        EXPECT_EQ(b["vertexCount"], e.vertexCount);
        EXPECT_EQ(b["firstBlend"], -1);  // as written, not as its pattern
        EXPECT_EQ(b["blendCount"], 0);
    }
}

// Looks at two rows only, found by their start: the bone's position in the file, three spaces and
// its name. TAIL stands for a bone outside the skeleton, L_ARM for one with an index and a
// counterpart.
TEST(CliInfo, TextShowsOneBoneALine) {
    Outcome r = Cli("info " + Data("arms.skn"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("arms"), std::string::npos);
    std::istringstream lines(r.out);
    std::string line;
    int boneLines = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("1   TAIL", 0) == 0) {
            EXPECT_NE(line.find("none"), std::string::npos) << line;
            ++boneLines;
        }
        if (line.rfind("2   L_ARM", 0) == 0) {
            EXPECT_NE(line.find("L_ARM (19)"), std::string::npos) << line;
            EXPECT_NE(line.find("R_ARM"), std::string::npos) << line;
            EXPECT_NE(line.find("-1"), std::string::npos) << line;
            ++boneLines;
        }
    }
    // The checks above run only when a row is found, so without this count a listing that lacks
    // both rows would pass.
    EXPECT_EQ(boneLines, 2) << r.out;
}

// Several files: one block or object each, in the order given; a file that is refused is reported, the
// others are still shown, and the status says one failed.
TEST(CliInfo, ShowsEachFileGiven) {
    const std::string files = Data("arms.skn") + " " + Data("three-bones.skn");
    const Outcome text = Cli("info " + files);
    ASSERT_EQ(text.status, 0) << text.err;
    const std::size_t first = text.out.find("file:         " + DataPath("arms.skn") + "\n");
    // The two line breaks in front of the second block require an empty line between blocks. Both
    // positions are asserted before they are compared, since npos is the largest value and would
    // make the order check meaningless.
    const std::size_t second = text.out.find("\n\nfile:         " + DataPath("three-bones.skn") + "\n");
    ASSERT_NE(first, std::string::npos) << text.out;
    ASSERT_NE(second, std::string::npos) << text.out;
    EXPECT_LT(first, second);

    const Outcome json = Cli("info --json " + files);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto all = nlohmann::json::parse(json.out);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["path"], DataPath("arms.skn"));
    EXPECT_EQ(all[1]["path"], DataPath("three-bones.skn"));
    EXPECT_EQ(all[1]["skinName"], skin::ParseSkin(DataPath("three-bones.skn"))->skinName);

    for (const char* flags : {"", "--json "}) {
        SCOPED_TRACE(flags);
        // The refused file stands in the middle, so the third file appears only if the command
        // carries on after the failure.
        const Outcome r = Cli(std::string("info ") + flags + Data("arms.skn") + " " + Data("too-many-bones.skn") +
                              " " + Data("three-bones.skn"));
        EXPECT_EQ(r.status, 1);
        // The error goes to standard error in both forms; with --json it stands in the file's
        // object as well.
        EXPECT_EQ(r.err, "plindra-cli: " + DataPath("too-many-bones.skn") + ": Invalid Bone Count: 30\n");
        EXPECT_NE(r.out.find(DataPath("arms.skn")), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(DataPath("three-bones.skn")), std::string::npos) << r.out;
        if (*flags) {
            // Every file in its place, the unreadable one with its error, as check --json keeps it.
            const auto all = nlohmann::json::parse(r.out);
            ASSERT_EQ(all.size(), 3u);
            EXPECT_EQ(all[0]["path"], DataPath("arms.skn"));
            EXPECT_EQ(all[1]["path"], DataPath("too-many-bones.skn"));
            EXPECT_EQ(all[1]["error"], "Invalid Bone Count: 30");
            // A refused file's object carries the error and not the skin's keys, so a reader can
            // tell the two kinds apart by "error".
            EXPECT_FALSE(all[1].contains("skinName"));
            EXPECT_EQ(all[2]["path"], DataPath("three-bones.skn"));
            EXPECT_FALSE(all[2].contains("error"));
        }
    }
}

// The record counts regular and blended vertices apart: the text shows both.
TEST(CliInfo, CountsBlendedVerticesBesideRegularOnes) {
    const std::string hands = std::string(PLINDRA_SAMPLES_DIR) + "/hands.skn";
    auto record = skin::ParseSkin(hands);
    ASSERT_TRUE(record);
    // A sample without blended vertices would print "+ 0 blended" and prove little, so the test
    // stops here if the count is 0.
    ASSERT_GT(record->blendCount, 0u);
    const Outcome r = Cli("info '" + hands + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The numbers come from reading the same file through the library, so a changed sample needs
    // no change here.
    const std::string expected = "vertices " + std::to_string(record->vertexCount) + " + " +
                                 std::to_string(record->blendCount) + " blended\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    const auto j = nlohmann::json::parse(Cli("info --json '" + hands + "'").out)[0];
    EXPECT_EQ(j["vertexCount"], record->vertexCount);
    EXPECT_EQ(j["blendCount"], record->blendCount);
}

// Repeats the command's work through the library: parse the skin, choose the skeleton, transform,
// then print. The two texts must agree to the last character, so a change to the command's number
// format has to be made here and in VertexLines too.
TEST(CliVertices, PrintsTheTransformedVertices) {
    struct Case {
        const char* file;
        const char* flags;
        bool child;
    };
    // The --pose case runs without a warp file. The expected record never has its poseMode set, so
    // the flag alone must leave the output as it is.
    const Case cases[] = {{"three-bones.skn", "", false}, {"three-bones.skn", "--child", true}, {"arms.skn", "--pose", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.flags);
        Outcome r = Cli(std::string("vertices ") + Data(c.file) + " " + c.flags);
        ASSERT_EQ(r.status, 0) << r.err;
        auto record = skin::ParseSkin(DataPath(c.file));
        ASSERT_TRUE(record);
        // The second argument is true for the runs without --child. The skeleton is chosen before
        // SkinVertices, which puts the transformed vertices into the record that the loop below
        // reads.
        skin::UseStandardSkeleton(*record, !c.child);
        skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));
        std::string expected;
        char line[256];
        for (const D3DRMVERTEX& v : record->vertices) {
            // Nine significant digits are enough to tell any two 32-bit floats apart, so equal
            // text means equal values. A number such as -1.17549435e-38 takes 15 characters, so a
            // line needs at most about 96 of the 256.
            std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g\n", v.position.x, v.position.y,
                          v.position.z, v.normal.x, v.normal.y, v.normal.z);
            expected += line;
        }
        EXPECT_EQ(r.out, expected);
    }
    // The child skeleton really places differently.
    EXPECT_NE(Cli("vertices " + Data("three-bones.skn")).out, Cli("vertices " + Data("three-bones.skn") + " --child").out);
}

// Takes the vertices as they stand in the record, so SkinVertices has to run first. The format
// must match the command's own, number for number.
std::string VertexLines(const skin::SkinRecord& record) {
    std::string out;
    char line[256];
    for (const D3DRMVERTEX& v : record.vertices) {
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g\n", v.position.x, v.position.y, v.position.z,
                      v.normal.x, v.normal.y, v.normal.z);
        out += line;
    }
    return out;
}

// The process id in the name keeps tests apart that run side by side in different processes.
// Within one process the same name means the same file, so a later call overwrites it. The caller
// removes the file.
std::string WriteTemp(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + "/cli-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// arms.skn's R_ARM turned and its L_ARM posed: the pose shows only with --pose.
constexpr const char* kArmsWarp =
    "// Warp File. test\nversion 1\nother\n2\n100\nR_ARM 2\n107 0 30 0\n105 1.5 1 1\nL_ARM 1\n101 0 0 45\n0\n";
// Both tests that use this get the same path. Each writes the file anew at its start and removes
// it at its end.
std::string WarpTemp() { return WriteTemp("arms.wrp", kArmsWarp); }

// Runs the command with the warp file and compares it with the same steps done in memory on the
// same text, once without and once with pose mode.
TEST(CliVertices, AWarpFileIsAppliedBeforeTheTransform) {
    const std::string warp = WarpTemp();
    const struct {
        const char* flags;
        bool pose;
    } cases[] = {{"", false}, {" --pose", true}};
    std::string outputs[2];
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].flags);
        const Outcome r = Cli("vertices " + Data("arms.skn") + " --warp '" + warp + "'" + cases[i].flags);
        ASSERT_EQ(r.status, 0) << r.err;
        auto record = skin::ParseSkin(DataPath("arms.skn"));
        ASSERT_TRUE(record);
        // Pose mode must be set before SkinVertices runs, because that is where the vertices get
        // their final places.
        record->poseMode = cases[i].pose ? 1 : 0;
        const skin::WarpFileReading reading = skin::ReadWarpText(kArmsWarp);
        // Three value lines are applied in both runs: two of R_ARM (107 and 105) and one of L_ARM
        // (101). The pose is taken into the record even when pose mode is off; only the result
        // leaves it out.
        ASSERT_EQ(skin::ApplyWarpReading(*record, reading), 3u);
        skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));
        EXPECT_EQ(r.out, VertexLines(*record));
        outputs[i] = r.out;
    }
    // The comparisons above would also hold if neither side applied anything. These two rule that
    // out: the warp must change the plain output, and the pose must change the warped one.
    EXPECT_NE(outputs[0], Cli("vertices " + Data("arms.skn")).out) << "the warp changes the shape";
    EXPECT_NE(outputs[0], outputs[1]) << "the pose shows in pose mode";
    std::remove(warp.c_str());
}

TEST(CliWarpInfo, PrintsEveryBlockWithItsLines) {
    const std::string warp = WarpTemp();
    const Outcome r = Cli("warp-info '" + warp + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // Each block gives a heading with the bone and its number of value lines, then a row for each
    // of them: the code, its name and three numbers. Here that makes 2 blocks with 2 + 1 rows.
    const std::vector<std::string> expected = {"blocks: 2, marker 100", "R_ARM, 2 value lines",
                                               "  107 warpRotation             0 30 0",
                                               "  105 warpScale                1.5 1 1", "L_ARM, 1 value lines",
                                               "  101 poseRotation             0 0 45"};
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "file:   " + warp);
    for (const std::string& e : expected) {
        ASSERT_TRUE(std::getline(lines, line)) << r.out;
        EXPECT_EQ(line, e);
    }
    // A further line would mean more was printed than the file holds, so the output has to end
    // here.
    EXPECT_FALSE(std::getline(lines, line)) << line;
    std::remove(warp.c_str());
}

// A warp file that cannot be read, or that stops short, fails the command: nothing half-applied is printed.
TEST(CliErrors, ABrokenWarpFileFailsWithWhereItStopped) {
    // The text breaks off in its eighth line, after the first of three numbers: 105 has its x of
    // 1.5 but no y. That is the line, the value line and the letter the message has to give.
    const std::string broken = WriteTemp("broken.wrp", "// c\nversion 1\nx\n1\n100\nR_ARM 2\n107 0 30 0\n105 1.5");
    const std::string foreign = WriteTemp("foreign.wrp", "// c\nversion 1\nx\n1\n99\nR_ARM 1 107 0 30 0\n");
    const std::string stop = "Warp file stops short (line 8: bone block 1 (R_ARM), value line 2: y is missing (the file ends early))\n";
    const struct {
        std::string args;
        // Set for the one run that still prints something: warp-info lists what it read before the
        // stop and then fails, while vertices prints nothing, since a half-warped shape could be
        // taken for a whole one.
        std::string err;
        bool printsBlocks;
    } cases[] = {
        {"vertices " + Data("arms.skn") + " --warp '" + broken + "'", "plindra-cli: " + broken + ": " + stop, false},
        {"warp-info '" + broken + "'", "plindra-cli: " + broken + ": " + stop, true},
        {"vertices " + Data("arms.skn") + " --warp /nonexistent.wrp",
         "plindra-cli: /nonexistent.wrp: Can't Open File (No such file or directory)\n", false},
        {"warp-info /nonexistent.wrp", "plindra-cli: /nonexistent.wrp: Can't Open File (No such file or directory)\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Cli(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        // The heading gives the 2 value lines the block announces, although only the first of them
        // was read whole.
        EXPECT_EQ(r.out.find("R_ARM, 2 value lines\n  107 warpRotation") != std::string::npos, c.printsBlocks) << r.out;
        if (!c.printsBlocks) {
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
    // A marker other than 100 is a file of another kind, not a broken one: nothing is read from it.
    const Outcome other = Cli("vertices " + Data("arms.skn") + " --warp '" + foreign + "'");
    EXPECT_EQ(other.status, 0) << other.err;
    // The output must equal that of a run without any warp, which shows that the R_ARM line behind
    // the marker 99 was not applied.
    EXPECT_EQ(other.out, Cli("vertices " + Data("arms.skn")).out);
    const Outcome info = Cli("warp-info '" + foreign + "'");
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("no bone blocks are read: the marker is not 100"), std::string::npos) << info.out;
    std::remove(broken.c_str());
    std::remove(foreign.c_str());
}

// The warp is baked into the saved skin in the bones' own space: offsets and rotations show, the pose does not.
TEST(CliApply, SavesTheWarpedSkinAndItsCharacterFile) {
    const test::ScratchDir scratch("plindra-cli-apply");
    const std::string dir = scratch.String();
    // One kind of value for each bone: an offset of 0.25 in x for R_ARM, a turn of 90 degrees
    // about y for TAIL and a pose of 45 degrees for L_ARM. Each bone has one vertex, so each
    // effect can be read from one position.
    const std::string warp = WriteTemp("apply.wrp",
                                       "// c\nversion 1\nx\n3\n100\nR_ARM 1 103 0.25 0 0\nTAIL 1 107 0 90 0\n"
                                       "L_ARM 1 101 0 0 45\n0\n");
    for (const bool cmx : {true, false}) {
        SCOPED_TRACE(cmx);
        // The output is given without an extension. The command adds .skn and .cmx itself and
        // names the skin after the file, which is why the saved name is "out".
        const Outcome r = Cli("apply " + Data("arms.skn") + " --warp '" + warp + "' -o '" + dir + "/out'" +
                              (cmx ? "" : " --no-cmx"));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        auto saved = skin::ParseSkin(dir + "/out.skn");
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->skinName, "out");
        ASSERT_EQ(saved->vertexCount, 3u);
        const rm::Vector3 arm = saved->positions[0], tail = saved->positions[1], left = saved->positions[2];
        EXPECT_NEAR(arm.x, 0.25f, 1e-6f);
        EXPECT_NEAR(tail.x, 0, 1e-6f);
        // A quarter turn about y carries the vertex onto the z axis at distance 1. The absolute
        // value leaves open to which side it turns.
        EXPECT_NEAR(std::fabs(tail.z), 1, 1e-6f);
        // Compared exactly, not within a tolerance: the pose must not touch this vertex at all.
        // Turned by 45 degrees it would have an x of about 0.71 in size.
        EXPECT_EQ(left.x, 0);
        EXPECT_EQ(left.y, 1);
        const std::string character = Slurp(dir + "/out.cmx");
        // Slurp gives an empty text for a file that does not exist, so 0 line breaks stands for
        // the run with --no-cmx.
        EXPECT_EQ(std::count(character.begin(), character.end(), '\n'), cmx ? 13 : 0) << character;
        // Both passes write to the same folder. Left in place, the first pass's character file
        // would be counted in the second, which expects none.
        std::filesystem::remove(dir + "/out.cmx");
    }
    std::remove(warp.c_str());
}

// A skin or character file that cannot be written fails the run, and what was there stays; a warp file that
// stops short writes nothing.
TEST(CliApply, AFailedWriteLeavesWhatWasThere) {
    const test::ScratchDir scratch("plindra-cli-apply-fail");
    const std::string dir = scratch.String();
    std::filesystem::create_directories(dir + "/ro");
    std::filesystem::create_directories(dir + "/cmx/out.cmx");  // a folder where the character file goes
    std::ofstream(dir + "/ro/old.skn") << "old skin";
    ASSERT_EQ(chmod((dir + "/ro/old.skn").c_str(), 0444), 0);
    std::ofstream(dir + "/kept.skn") << "kept";
    const std::string good = WriteTemp("good.wrp", "// c\nversion 1\nx\n1\n100\nR_ARM 1 103 0.25 0 0\n");
    // Stops in its sixth line after the x of an offset, so reading fails before anything is saved,
    // and kept.skn must still hold its old text.
    const std::string broken = WriteTemp("cut.wrp", "// c\nversion 1\nx\n1\n100\nR_ARM 1 103 0.25");
    // errStart is only the beginning of the message, because the system's reason follows it. kept
    // names a file that must still hold keptText; where it is empty there is no such file to
    // compare.
    const struct {
        const char* what;
        std::string warp, out, errStart, kept, keptText;
        bool skinWritten;
    } cases[] = {
        {"read-only target", good, dir + "/ro/old.skn", "plindra-cli: " + dir + "/ro/old.skn: Can't save the skin file (",
         dir + "/ro/old.skn", "old skin", false},
        {"no such folder", good, dir + "/gone/new.skn", "plindra-cli: " + dir + "/gone/new.skn: Can't save the skin file (",
         "", "", false},
        {"warp stops short", broken, dir + "/kept.skn", "plindra-cli: " + broken + ": Warp file stops short (line 6: ",
         dir + "/kept.skn", "kept", false},
        {"character file", good, dir + "/cmx/out.skn",
         "plindra-cli: " + dir + "/cmx/out.cmx: Can't save the character file (", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = Cli("apply " + Data("arms.skn") + " --warp '" + c.warp + "' -o '" + c.out + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        if (!c.kept.empty()) {
            EXPECT_EQ(Slurp(c.kept), c.keptText);
        }
        // Written means that the file exists and differs from the old text. In the last case the
        // skin is saved before the character file fails, so the run ends with status 1 and a new
        // skin in place.
        EXPECT_EQ(std::filesystem::exists(c.out) && Slurp(c.out) != c.keptText, c.skinWritten);
    }
    std::remove(good.c_str());
    std::remove(broken.c_str());
}

// A refusal is one line: the program, the file, the reader's words and the system's reason.
TEST(CliErrors, RefusedFilesNameTheFileAndTheReason) {
    const std::string dir = testing::TempDir();
    struct Case {
        std::string args;
        std::string err;
    };
    // The last path is a folder: it exists, so the reason must be the system's "Is a directory"
    // and not that the file is missing.
    const Case cases[] = {
        {"info " + Data("too-many-bones.skn"), "plindra-cli: " + DataPath("too-many-bones.skn") + ": Invalid Bone Count: 30\n"},
        {"vertices " + Data("too-many-bones.skn"), "plindra-cli: " + DataPath("too-many-bones.skn") + ": Invalid Bone Count: 30\n"},
        {"info /nonexistent.skn", "plindra-cli: /nonexistent.skn: Failed to open Skin File (No such file or directory)\n"},
        {"vertices '" + dir + "'", "plindra-cli: " + dir + ": Failed to open Skin File (Is a directory)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = Cli(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    const Outcome json = Cli("info /nonexistent.skn --json");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, "plindra-cli: /nonexistent.skn: Failed to open Skin File (No such file or directory)\n");
    // With --json standard output is not empty on a refusal: it still holds a valid array, whose
    // object carries the same words as standard error without the program and the path.
    EXPECT_EQ(nlohmann::json::parse(json.out)[0]["error"], "Failed to open Skin File (No such file or directory)");
}

// What cannot be read says what it is, on one line: a name holding a line break is quoted, a pipe or a
// device is not a regular file, and an entry of a file that is no archive says so.
TEST(CliErrors, MessagesStayOnOneLineAndSayWhatTheFileIs) {
    const test::ScratchDir scratch("plindra-cli-messages");
    const std::string dir = scratch.String();
    const std::string pipe = dir + "/pipe.bmp";
    // Opening a pipe to read waits until someone writes to it, and nobody does here. The command
    // has to look at the kind of file first, or this test would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string skin = Data("arms.skn");
    // In the first case the name holds a real line break, which the single quotes pass through the
    // shell; the message must show it as a backslash and an n, in double quotes. In the last case
    // the part after the colon is taken as an archive entry, so the reason names arms.skn alone.
    const struct {
        std::string args;
        std::string err;
    } cases[] = {
        {"info '" + dir + "/gone\nhere.skn'",
         "plindra-cli: \"" + dir + "/gone\\nhere.skn\": Failed to open Skin File (No such file or directory)\n"},
        {"render " + skin + " --size 32x32 --texture '" + pipe + "' -o '" + dir + "/o.png'",
         "plindra-cli: " + pipe + ": Cannot read the texture (not a regular file: a pipe)\n"},
        {"render " + skin + " --size 32x32 --texture /dev/zero -o '" + dir + "/o.png'",
         "plindra-cli: /dev/zero: Cannot read the texture (not a regular file: a device)\n"},
        {"info " + Data("arms.skn:x"),
         "plindra-cli: " + DataPath("arms.skn:x") + ": Failed to open Skin File (" + DataPath("arms.skn") +
             " is not an archive; an archive's entry is named ARCHIVE.far:ENTRY)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = Cli(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
    }
}

// A mistake in the arguments is one line naming it and the help to read, not the parser's error names
// or the whole usage.
TEST(CliErrors, BadArgumentsGiveOneLine) {
    struct Case {
        std::string args;
        const char* err;  // expected part of stderr
        const char* help;
    };
    // The help to read depends on how far the arguments were understood: with no known command it
    // is the program's own, after one it is that command's.
    const Case cases[] = {
        {"", "no command given; the commands are info, vertices, render, check, warp-info, apply, split, convert", "plindra-cli --help"},
        {"frobnicate", "'frobnicate' is not a command; the commands are info, vertices, render, check, warp-info, apply, split, convert", "plindra-cli --help"},
        {"--frobnicate", "--frobnicate", "plindra-cli --help"},
        {"info", "FILE is required", "plindra-cli info --help"},
        {"vertices " + Data("arms.skn") + " --adult", "--adult", "plindra-cli vertices --help"},
        {"render " + Data("arms.skn") + " -o x.png --size 10", "--size", "plindra-cli render --help"},
        {"warp-info", "W.wrp is required", "plindra-cli warp-info --help"},
        {"apply " + Data("arms.skn") + " -o x.skn", "--warp is required", "plindra-cli apply --help"},
        {"apply " + Data("arms.skn") + " --warp x.wrp", "--output is required", "plindra-cli apply --help"},
        {"vertices " + Data("arms.skn") + " --warp", "--warp", "plindra-cli vertices --help"},
        {"split " + Data("arms.skn") + " -o x.skn", "--bone is required", "plindra-cli split --help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = Cli(c.args);
        // Status 2 sets a mistake in the arguments apart from a file that failed, which gives 1.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("plindra-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // The line break in the searched text ties the pointer to the end of the line, and the
        // count below allows no second line.
        EXPECT_NE(r.err.find(std::string("; see ") + c.help + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        for (const char* internal : {"Usage:", "Error", "ERROR"}) EXPECT_EQ(r.err.find(internal), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(CliHelp, VersionPrintsTheVersion) {
    // The expected text is built from the PLINDRA_VERSION this test was compiled with, so test and
    // tool must be built with the same value.
    const Outcome r = Cli("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("plindra-cli ") + PLINDRA_VERSION + "\n");
}

TEST(CliErrors, OutputThatCannotBeWrittenFails) {
    // A cut-off listing must not pass for a whole one.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    for (const char* command : {"info ", "info --json ", "vertices "}) {
        // Cli cannot be used here, since it sends standard output to a file of its own. A short
        // listing may stay in a buffer until the end, so the command has to notice a failure on
        // the last flush too.
        const std::string shell =
            std::string("'") + PLINDRA_CLI + "' " + command + Data("three-bones.skn") + " >/dev/full 2>/dev/null";
        const int raw = std::system(shell.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << command;
    }
}

TEST(CliHelp, EveryCommandHasHelp) {
    // The empty entry asks for the program's own help; the others end in a space to keep the
    // command apart from --help. Help that was asked for goes to standard output with status 0,
    // unlike the one-line error for bad arguments.
    for (const char* command : {"", "info ", "vertices ", "check ", "warp-info ", "apply "}) {
        Outcome r = Cli(std::string(command) + "--help");
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_NE(r.out.find("Usage:"), std::string::npos) << command;
    }
}

}  // namespace
