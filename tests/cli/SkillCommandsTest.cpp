// plindra-cli with --skill: vertices and render pose the sample skins with the generated sample skills,
// info lists the skills, and the animation data is found beside the skill or in an archive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <webp/demux.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "CliRun.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Slurp;
using testing::HasSubstr;

// Wrapped in single quotes because Cli takes one command line for a shell: a samples folder with
// spaces in its path stays one argument. The path must not hold a single quote itself.
std::string Sample(const char* name) { return std::string("'") + PLINDRA_SAMPLES_DIR + "/" + name + "'"; }

// A position; the normal printed beside it is read and dropped.
struct Vertex {
    double x, y, z;
};

// Takes six numbers for a vertex, the position and then the normal, wherever the lines break.
// Reading stops at the first text that is no number or at an incomplete group of six, without an
// error, so empty output gives an empty vector. Callers therefore compare sizes before they index.
std::vector<Vertex> Vertices(const std::string& out) {
    std::vector<Vertex> v;
    std::istringstream in(out);
    double x, y, z, nx, ny, nz;
    while (in >> x >> y >> z >> nx >> ny >> nz) v.push_back({x, y, z});
    return v;
}

// The middle of the vertices of the body sample's bone named bone.
Vertex Centre(const std::vector<Vertex>& v, const nlohmann::json& info, const std::string& bone) {
    // info --json prints an array, and its first element is the skin used here. When two bones
    // share a name, the first one is measured.
    for (const auto& b : info[0]["bones"]) {
        if (b["name"] != bone) continue;
        Vertex c{0, 0, 0};
        const int first = b["firstVertex"], count = b["vertexCount"];
        // Each term is divided before it is added, so the sums end as the mean. A bone with
        // firstVertex 4 and vertexCount 3 takes vertices 4, 5 and 6; one with no vertices gives
        // the origin. v is indexed without a check, so it must come from the same skin as info.
        for (int i = first; i < first + count; ++i) {
            c.x += v[static_cast<std::size_t>(i)].x / count;
            c.y += v[static_cast<std::size_t>(i)].y / count;
            c.z += v[static_cast<std::size_t>(i)].z / count;
        }
        return c;
    }
    // This marks the test as failed but does not stop it; the caller goes on with a vertex at the
    // origin.
    ADD_FAILURE() << "no bone " << bone;
    return {};
}

// Runs vertices on the body sample with args appended; empty args give the skin without a skill.
// The status is checked with EXPECT because a gtest ASSERT cannot be used in a function that
// returns a value. After a failed run the caller still gets whatever was printed, and its own size
// check has to stop the test.
std::vector<Vertex> Posed(const std::string& args) {
    const cli_test::Outcome r = Cli("vertices " + Sample("adult-body.skn") + " " + args);
    EXPECT_EQ(r.status, 0) << r.err;
    return Vertices(r.out);
}

TEST(SkillVertices, TheWalkMovesTheFeetInTurnAndLoops) {
    const cli_test::Outcome info = Cli("info --json " + Sample("adult-body.skn"));
    ASSERT_EQ(info.status, 0) << info.err;
    const nlohmann::json bones = nlohmann::json::parse(info.out);
    // Used just for its vertex count: posing must neither add nor drop vertices.
    const std::vector<Vertex> rest = Posed("");
    // The walk has 32 frames, so frame 8 is a quarter of the loop and frame 24 below is three
    // quarters.
    const std::vector<Vertex> quarter = Posed("--skill a2o-walk --frame 8");
    const std::vector<Vertex> threeQuarters = Posed("--skill a2o-walk --frame 24");
    ASSERT_EQ(quarter.size(), rest.size());
    ASSERT_EQ(threeQuarters.size(), rest.size());
    // A quarter of the way the left foot is ahead (along -z, where the figure faces); three quarters, the right.
    const double ahead8 = Centre(quarter, bones, "R_FOOT").z - Centre(quarter, bones, "L_FOOT").z;
    const double ahead24 = Centre(threeQuarters, bones, "R_FOOT").z - Centre(threeQuarters, bones, "L_FOOT").z;
    // Without a least distance, two nearly level feet could pass the sign check below by rounding
    // alone.
    EXPECT_GT(std::abs(ahead8), 0.5);
    // The product is negative when the two differences have opposite signs, as with 0.8 and -0.8.
    // It shows that the lead changes, not which foot leads first.
    EXPECT_LT(ahead8 * ahead24, 0);
    // The loop comes round: frame 32 is frame 0; a time on a frame is that frame.
    EXPECT_TRUE(Cli("vertices " + Sample("adult-body.skn") + " --skill a2o-walk --frame 32").out ==
                Cli("vertices " + Sample("adult-body.skn") + " --skill a2o-walk --frame 0").out);
    // 32 frames last 1066.67 ms, so a frame lasts 33.33 ms and 400 ms falls on frame 12. Comparing
    // with == inside EXPECT_TRUE keeps a failure from printing two whole vertex lists.
    EXPECT_TRUE(Cli("vertices " + Sample("adult-body.skn") + " --skill a2o-walk --time 400").out ==
                Cli("vertices " + Sample("adult-body.skn") + " --skill a2o-walk --frame 12").out);
}

TEST(SkillVertices, AMovingSkillGoesForwardOnlyWhenAsked) {
    const std::vector<Vertex> still = Posed("--skill a2o-walk --frame 16");
    const std::vector<Vertex> moved = Posed("--skill a2o-walk --frame 16 --moving");
    ASSERT_EQ(still.size(), moved.size());
    // Half the loop: half the distance of 2.4, along -z.
    for (std::size_t i = 0; i < still.size(); i += 97) {
        // The shift is the same for the whole figure, so a sample of one vertex in 97 is enough to
        // show it. The tolerance allows for the rounding of printed numbers.
        EXPECT_NEAR(moved[i].x, still[i].x, 1e-5) << i;
        EXPECT_NEAR(moved[i].y, still[i].y, 1e-5) << i;
        EXPECT_NEAR(moved[i].z, still[i].z - 1.2, 1e-5) << i;
    }
    // The wave is in place: --moving leaves it where it is.
    EXPECT_TRUE(Cli("vertices " + Sample("adult-body.skn") + " --skill a2o-wave --frame 9 --moving").out ==
                Cli("vertices " + Sample("adult-body.skn") + " --skill a2o-wave --frame 9").out);
}

// Gives a test a folder that at first holds the body skin alone. Whatever a command then finds
// beside the skin is what the test has put there, not the other files of the samples folder.
class SkillFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(fs::path(PLINDRA_SAMPLES_DIR) / "adult-body.skn", dir_ / "adult-body.skn");
    }
    // The path quoted for the command line. Calls to the file system in the tests use dir_ / name
    // instead, without quotes.
    std::string In(const char* name) const {
        std::string quoted(1, '\'');
        quoted += (dir_ / name).string();
        quoted += '\'';
        return quoted;
    }
    const test::ScratchDir dir_{"plindra-skills"};
};

TEST_F(SkillFiles, TheDataIsFoundBesideTheSkillOrInItsArchive) {
    const std::string want = Cli("vertices " + Sample("adult-body.skn") + " --skill a2o-wave --frame 7").out;
    // The runs below are compared by output and not by status. If this one were empty, a failed
    // run, which prints nothing, would count as equal.
    ASSERT_FALSE(want.empty());
    // From an archive named with --anim, the character file and the data both inside.
    EXPECT_TRUE(Cli("vertices " + In("adult-body.skn") + " --skill a2o-wave --frame 7 --anim " +
                    cli_test::Data("anim/skills.far"))
                    .out == want);
    // An archive beside the skin is searched without --anim.
    fs::copy_file(cli_test::DataPath("anim/skills.far"), dir_ / "skills.far");
    EXPECT_TRUE(Cli("vertices " + In("adult-body.skn") + " --skill a2o-wave --frame 7").out == want);
    // A text character file beside it whose data is in that archive.
    fs::copy_file(fs::path(PLINDRA_SAMPLES_DIR) / "walk-skills.cmx", dir_ / "walk-skills.cmx");
    // Relies on skills.far still lying in the folder from the step before, as no .cfp file is
    // copied here.
    EXPECT_TRUE(Cli("vertices " + In("adult-body.skn") + " --skill a2o-wave --frame 7 --anim " + In("walk-skills.cmx")).out ==
                want);
}

TEST_F(SkillFiles, MissingOrDamagedSkillsFailWithTheReason) {
    // The character file stays in place for all four cases; what changes is the data file and the
    // skill asked for.
    fs::copy_file(fs::path(PLINDRA_SAMPLES_DIR) / "walk-skills.cmx", dir_ / "walk-skills.cmx");
    const std::string data = Slurp(std::string(PLINDRA_SAMPLES_DIR) + "/a2o-walk.cfp");
    struct Case {
        const char* what;
        std::string cfp;  // what a2o-walk.cfp holds; empty: no such file
        std::string args;
        const char* message;
    };
    // The cut case needs a sample longer than 40 bytes: size() is unsigned, so a smaller one would
    // wrap and leave the data whole. Its message ends before the offset's number, so the test does
    // not depend on where reading stops.
    const Case cases[] = {
        {"no such skill", data, "--skill a2o-run", "no skill named a2o-run in the character files and archives beside it"},
        {"no data", "", "--skill a2o-walk", "its animation data a2o-walk.cfp is neither beside it nor in an archive there"},
        {"data cut short", data.substr(0, data.size() - 40), "--skill a2o-walk", "a2o-walk.cfp: offset "},
        {"data too long", data + std::string(3, '\x7e'), "--skill a2o-walk", "bytes after the last of the"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the file of the case before; otherwise "no data" would find the one written for
        // "no such skill". Removing a file that is not there is no error, so the first round
        // passes too.
        fs::remove(dir_ / "a2o-walk.cfp");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the command reads it.
        if (!c.cfp.empty()) std::ofstream(dir_ / "a2o-walk.cfp", std::ios::binary) << c.cfp;
        const cli_test::Outcome r = Cli("vertices " + In("adult-body.skn") + " " + c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(SkillInfo, ListsEachSkillWithItsFramesDurationMovementAndEvents) {
    // The text and the binary form of the same character file must give the same answers.
    for (const char* file : {"walk-skills.cmx", "walk-skills.cmx.bcf"}) {
        SCOPED_TRACE(file);
        const cli_test::Outcome r = Cli("info --json " + Sample(file));
        ASSERT_EQ(r.status, 0) << r.err;
        const nlohmann::json skills = nlohmann::json::parse(r.out)[0]["skills"];
        ASSERT_EQ(skills.size(), 2u);
        EXPECT_EQ(skills[0]["name"], "a2o-walk");
        EXPECT_EQ(skills[0]["frames"], 32);
        EXPECT_NEAR(skills[0]["durationMs"].get<double>(), 1066.67, 0.01);
        EXPECT_EQ(skills[0]["moving"], true);
        EXPECT_EQ(skills[0]["events"], 5);
        EXPECT_EQ(skills[1]["name"], "a2o-wave");
        EXPECT_EQ(skills[1]["moving"], false);
        EXPECT_EQ(skills[1]["events"], 1);
    }
    // The plain listing is checked as one whole line; the number of motions is looked at here and
    // not in the JSON above.
    EXPECT_THAT(Cli("info " + Sample("walk-skills.cmx")).out,
                HasSubstr("a2o-walk: animation a2o-walk, 32 frames, 1066.67 ms, 9 motions, 5 events, moving"));
}

// Returns the number of frames, or -1 when the bytes cannot be decoded as an animation. If no
// decoder can be made, *loops keeps its old value. WebPData points into bytes without copying, so
// bytes must live as long as the decoder, which is deleted before the return.
int WebpFrames(const std::string& bytes, int* loops) {
    WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return -1;
    WebPAnimInfo info;
    const bool ok = WebPAnimDecoderGetInfo(decoder, &info);
    // info holds plain numbers copied out of the decoder, so it can be read after the decoder is
    // gone.
    WebPAnimDecoderDelete(decoder);
    *loops = static_cast<int>(info.loop_count);
    return ok ? static_cast<int>(info.frame_count) : -1;
}

TEST_F(SkillFiles, RenderWritesEveryFrameOrAnAnimation) {
    // The sample character wears its skins on one skeleton; the skills come from beside the lone skins.
    const std::string figure = Sample("character/plain-adult.cmx") + " --anim " + Sample("walk-skills.cmx");
    const cli_test::Outcome frames = Cli("render " + figure + " --skill a2o-wave --size 64x48 --all-frames -o " + In("frames"));
    ASSERT_EQ(frames.status, 0) << frames.err;
    int count = 0;
    // The comparison adds 1 for a picture and 0 for any other file.
    for (const auto& e : fs::directory_iterator(dir_ / "frames")) count += e.path().extension() == ".png";
    // The wave's 30 frames are numbered from 0, so the last is 0029.
    EXPECT_EQ(count, 30);
    EXPECT_TRUE(fs::exists(dir_ / "frames" / "a2o-wave-0029.png"));
    // Two frames half the wave apart must differ, or the same pose was drawn throughout.
    EXPECT_NE(Slurp((dir_ / "frames" / "a2o-wave-0000.png").string()), Slurp((dir_ / "frames" / "a2o-wave-0015.png").string()));

    ASSERT_EQ(Cli("render " + figure + " --skill a2o-walk --size 64x48 -o " + In("walk.webp")).status, 0);
    ASSERT_EQ(Cli("render " + figure + " --skill a2o-walk --size 64x48 --quality 30 -o " + In("lossy.webp")).status, 0);
    const std::string lossless = Slurp((dir_ / "walk.webp").string()), lossy = Slurp((dir_ / "lossy.webp").string());
    // Starts at -1 because 0 is a meaningful answer: if no decoder could be made, the check for
    // endless looping must not pass by accident.
    int loops = -1;
    EXPECT_EQ(WebpFrames(lossless, &loops), 32);
    EXPECT_EQ(loops, 0);  // for ever
    EXPECT_EQ(WebpFrames(lossy, &loops), 32);
    // Shows that --quality reaches the encoder: both files have the same frames and size, and the
    // lossy one must be smaller.
    EXPECT_LT(lossy.size(), lossless.size());
}

TEST(SkillRender, RefusesOptionsThatDoNotGoTogether) {
    const std::string skin = Sample("adult-body.skn");
    // Pairs of the options and a part of the message expected for them. The second row has no
    // --all-frames: a .webp output alone already asks for a skill's frames.
    const char* cases[][2] = {
        {"--all-frames -o out/", "a skill's frames need --skill NAME"},
        {"-o x.webp", "a skill's frames need --skill NAME"},
        {"--skill a2o-walk --frame 2 --time 40 -o x.png", "excludes"},
        {"--skill a2o-walk --quality 50 -o x.png", "only a .webp output takes a quality"},
        {"--skill a2o-walk --frame -1 -o x.png", "--frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        const cli_test::Outcome r = Cli("render " + skin + " " + c[0]);
        EXPECT_NE(r.status, 0);
        EXPECT_THAT(r.err, HasSubstr(c[1]));
    }
}

}  // namespace
