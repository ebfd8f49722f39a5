// plindra-cli check: the report's lines, its JSON and its exit status, on skins and bitmaps written into
// a folder of the test's own. What each finding means is the skin layer's suite; this is the command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "../skin/SkinText.h"
#include "../support/BitmapBytes.h"
#include "../support/ScratchDir.h"
#include "CliRun.h"

using cli_test::ShellQuoted;

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Outcome;
using skin::test::SkinText;

// Each test gets a new fixture object and so a dir_ of its own. The helpers write a file and
// return its path, so calls nest, as in Textured(Clean()). A skin NAME.skn names its texture
// xskin-NAME, and Textured rebuilds that name from the file name, so the two must stay in step.
class CheckCommand : public ::testing::Test {
protected:
    // The path of a file written into the folder, as the tool is given it.
    std::string Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the path is handed to the command.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    // One name serves as file name, skin name and texture name. A second call with the same name
    // overwrites the first file.
    std::string Clean(const std::string& name = "body") {
        SkinText t;
        t.header = name + "\nxskin-" + name + "\n";
        return Write(name + ".skn", t.Str());
    }
    // A skin with one error (a bone the skeleton has not) and one warning (a coordinate far off).
    std::string Faulty() {
        SkinText t;
        t.header = "faulty\nxskin-faulty\n";
        t.boneNames = "2\nPELVIS\nTAIL\n";
        // The first number is the count. The last pair, 0 3, belongs to vertex 3 counting from 0,
        // which is how the uv-range text names it.
        t.uvs = "4\n0 0\n1 0\n0.5 0.25\n0 3\n";
        return Write("faulty.skn", t.Str());
    }
    std::string WarnedOnly() {
        SkinText t;
        t.header = "warned\nxskin-warned\n";
        const std::string text = t.Str();
        return Write("warned.skn", text.substr(0, text.size() - 1));  // no line break at the end
    }
    // The skin's texture beside it, as the game takes it (the skins above name "xskin-NAME").
    std::string Textured(const std::string& skin) {
        // For faulty.skn the stem is faulty and the bitmap xskin-faulty.bmp. At 8 bits the bitmap
        // adds no finding; at 24 it would add texture-depth.
        Texture("xskin-" + fs::path(skin).stem().string() + ".bmp", 8);
        return skin;
    }
    std::string Texture(const std::string& name, int bits) {
        // An 8-bit bitmap carries a palette of 256 colours, a 24-bit one none. The pixels take 32
        // * 32 * 8 / 8 = 1024 bytes, or 3072 at 24 bits, where a row of 96 bytes is a multiple of
        // four and needs no padding.
        return Write(name, test_support::Bitmap(32, 32, bits, 0, std::vector<std::uint32_t>(bits == 8 ? 256 : 0, 0),
                                                std::string(std::size_t(32 * 32 * bits / 8), '\0')));
    }

    const test::ScratchDir dir_{"plindra-check"};
};


TEST_F(CheckCommand, OneSkinGivesEachFindingOnALineAndTheStatusFollowsTheWorst) {
    struct Case {
        const char* what;
        std::string path;
        std::string out;
        int status;
    };
    const std::string clean = Textured(Clean()), faulty = Textured(Faulty()), warned = Textured(WarnedOnly());
    // This skin gets no bitmap. It needs a name of its own, since the other skins' bitmaps lie in
    // the same folder and one of them would otherwise be found for it.
    const std::string bare = Clean("bare");
    const Case cases[] = {
        {"nothing to say", clean, clean + ": ok\n", 0},
        {"no texture anywhere", bare,
         bare + ": warning texture-missing: no texture was found for the skin (the game looks for \"xskin-bare.bmp\"): "
                "put it beside the skin or in its archive\n",
         0},
        {"an error and a warning", faulty,
         faulty + ": error unknown-bone: bone \"TAIL\" is not a bone of the standard skeleton, so the game cannot place "
                  "its 1 vertex: rename it to a standard bone (names are case-sensitive)\n" +
             faulty + ": warning uv-range: 1 vertex has texture coordinates far outside 0..1 (the first: vertex 3 "
                      "at 0 3); the texture repeats there, so they show another part of it: bring them into 0..1\n",
         1},
        {"warnings only", warned,
         warned + ": warning no-final-newline: the file does not end in a line break; it may have been cut short "
                  "inside its last number: check the last vertex, then end the file with a line break\n",
         0},
        {"a file that is not there", (dir_ / "gone.skn").string(),
         (dir_ / "gone.skn").string() + ": error unreadable: Failed to open Skin File (No such file or directory)\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = Cli("check " + ShellQuoted(c.path));
        EXPECT_EQ(r.status, c.status);
        // The whole output is compared, so an extra finding or another order fails too. Even the
        // missing file is reported here as a finding, with standard error left empty.
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

// Off a terminal no progress bar reaches standard error.
TEST_F(CheckCommand, ManyFilesGiveALineEachAndASummary) {
    const std::string clean = Textured(Clean()), faulty = Textured(Faulty()), warned = Textured(WarnedOnly());
    const Outcome r = Cli("check --summary " + ShellQuoted(clean) + " " + ShellQuoted(faulty) + " " + ShellQuoted(warned));
    EXPECT_EQ(r.status, 1);
    // A file counts once in the last line, under its worst finding: faulty has an error and a
    // warning but adds only to "with errors", so 1 + 1 + 1 makes the 3 files.
    EXPECT_EQ(r.out, clean + ": ok\n" + faulty + ": 1 error, 1 warning (unknown-bone, uv-range)\n" + warned +
                         ": 0 errors, 1 warning (no-final-newline)\n" +
                         "3 files checked: 1 with errors, 1 with warnings only, 1 ok\n");
    EXPECT_EQ(r.err, "");

    const Outcome noErrors = Cli("check " + ShellQuoted(clean) + " " + ShellQuoted(warned));
    EXPECT_EQ(noErrors.status, 0) << noErrors.out;

    // Without --summary each finding's reason stands under its file, as one file's check words it.
    const Outcome reasons = Cli("check " + ShellQuoted(clean) + " " + ShellQuoted(faulty) + " " + ShellQuoted(warned));
    EXPECT_EQ(reasons.status, 1);
    std::string expected = clean + ": ok\n" + faulty + ": 1 error, 1 warning (unknown-bone, uv-range)\n";
    const Outcome alone = Cli("check " + ShellQuoted(faulty));
    // Turns the single-file report into the indented form. Each line starts with the path and ":
    // ", so path length + 2 characters are dropped and two spaces put in front; end lies just past
    // the line break, which is therefore kept. With a path of 10 characters, a line of 50 keeps
    // its last 38.
    for (std::size_t at = 0; at < alone.out.size();) {
        const std::size_t end = alone.out.find('\n', at) + 1;
        expected += "  " + alone.out.substr(at + faulty.size() + 2, end - at - faulty.size() - 2);
        at = end;
    }
    expected += warned + ": 0 errors, 1 warning (no-final-newline)\n";
    // Only the start is compared in full; the indented reason under the last skin and the closing
    // count are searched for below.
    EXPECT_EQ(reasons.out.substr(0, expected.size()), expected);
    EXPECT_NE(reasons.out.find("\n  warning no-final-newline: "), std::string::npos) << reasons.out;
    EXPECT_NE(reasons.out.find("3 files checked: 1 with errors"), std::string::npos) << reasons.out;
}

TEST_F(CheckCommand, AGivenTextureIsCheckedOnceAndAgainstEachSkinsName) {
    const std::string body = Clean("body"), head = Clean("head");
    const std::string texture = Texture("xskin-body.bmp", 24);
    const Outcome r = Cli("check --summary " + ShellQuoted(body) + " " + ShellQuoted(head) + " --texture " + ShellQuoted(texture));
    EXPECT_EQ(r.status, 1);
    // The texture comes first although it is given last, and it counts as one of the 3 files. Its
    // depth error stands on its own line and is not repeated under the skins; head is only warned
    // that the name is not xskin-head.
    EXPECT_EQ(r.out, texture + ": 1 error, 0 warnings (texture-depth)\n" + body + ": ok\n" + head +
                         ": 0 errors, 1 warning (texture-name)\n" +
                         "3 files checked: 1 with errors, 1 with warnings only, 1 ok\n");

    // One skin: the texture's findings and the skin's, each on its line.
    const std::string good = Texture("xskin-body2.bmp", 8);
    // The 24-bit xskin-body.bmp still lies beside the skin, so status 0 shows that the given
    // texture is checked in its place. That texture has no findings and, with one skin, gets no
    // "ok" line.
    const Outcome one = Cli("check " + ShellQuoted(body) + " --texture " + ShellQuoted(good));
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out.find(body + ": warning texture-name: "), 0u) << one.out;
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 1) << one.out;
}

TEST_F(CheckCommand, TheBitmapASkinNamesBesideItIsPartOfItsLine) {
    const std::string body = Clean("body");
    Texture("xskin-body.bmp", 24);
    const Outcome r = Cli("check " + ShellQuoted(body));
    EXPECT_EQ(r.status, 1);
    // Position 0 means the report opens with the bitmap's path, not the skin's, although only the
    // skin was given.
    EXPECT_EQ(r.out.find((dir_ / "xskin-body.bmp").string() + ": error texture-depth: "), 0u) << r.out;
}

TEST_F(CheckCommand, JsonHasAnObjectPerFile) {
    const std::string clean = Clean(), faulty = Faulty();
    const std::string texture = Texture("xskin-body.bmp", 8);
    const Outcome r = Cli("check " + ShellQuoted(clean) + " " + ShellQuoted(faulty) + " --texture " + ShellQuoted(texture) + " --json");
    EXPECT_EQ(r.status, 1);
    const auto all = nlohmann::json::parse(r.out);
    // The size is asserted before indexing, because reading past the end of a const JSON array is
    // undefined. The same holds for the findings below.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["kind"], "texture");
    EXPECT_EQ(all[0]["path"], texture);
    EXPECT_EQ(all[0]["findings"].size(), 0u);
    EXPECT_EQ(all[1]["kind"], "skin");
    EXPECT_EQ(all[1]["path"], clean);
    EXPECT_EQ(all[1]["errors"], 0);
    EXPECT_EQ(all[1]["warnings"], 0);
    const auto& f = all[2];
    EXPECT_EQ(f["schemaVersion"], 1);
    EXPECT_EQ(f["path"], faulty);
    EXPECT_EQ(f["errors"], 1);
    EXPECT_EQ(f["warnings"], 2);  // the far coordinate, and a bitmap not named like the skin's texture
    ASSERT_EQ(f["findings"].size(), 3u);
    EXPECT_EQ(f["findings"][0]["id"], "unknown-bone");
    EXPECT_EQ(f["findings"][0]["severity"], "error");
    EXPECT_EQ(f["findings"][0]["file"], faulty);
    EXPECT_EQ(f["findings"][2]["id"], "texture-name");
    EXPECT_EQ(f["findings"][2]["severity"], "warning");
    EXPECT_EQ(r.err, "");
}

}  // namespace
