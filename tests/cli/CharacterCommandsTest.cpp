// plindra-cli on character files: info, convert, vertices, check and render of a whole character.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../support/ScratchDir.h"
#include "CliRun.h"

using cli_test::ShellQuoted;
#include "archive/FarArchive.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Slurp;

// Runs the command line tool on a copy of this sample character and checks status, printed text
// and written files. Each test starts from a fresh copy, then removes, renames or packs away some
// of its files to see how the commands report it. The originals here are only read, as the source
// of the copy and as the expected bytes of a conversion.
const std::string kCharacter = std::string(PLINDRA_SAMPLES_DIR) + "/character";


// Counts newlines, so a last line without one is not counted.
int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

class CharacterCommands : public ::testing::Test {
protected:
    // The sample character alone in the folder; a test may call it again to start over.
    void SetUp() override {
        // Only the contents go, as the folder itself belongs to dir_. They must go first: fs::copy
        // without options fails on a file that is already there.
        for (const fs::directory_entry& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        fs::copy(kCharacter, dir_);
    }

public:  // for the cases' arrangements
    // An archive beside the character holding the named files of its folder, which leave the folder.
    void MoveIntoArchive(const std::vector<std::string>& names) {
        // All files are read before the first entry is made, because the entries point into these
        // strings and a growing vector would move them.
        std::vector<std::string> bytes;
        for (const std::string& name : names) bytes.push_back(Slurp((dir_ / name).string()));
        std::vector<archive::FarInput> entries;
        for (std::size_t i = 0; i < names.size(); ++i)
            entries.push_back({names[i], {reinterpret_cast<const std::uint8_t*>(bytes[i].data()), bytes[i].size()}});
        const std::vector<std::uint8_t> far = archive::WriteFar(entries);
        // The name is fixed, so a second call in the same folder would replace the first archive.
        // The temporary stream is closed at the end of this statement, before the loose files are
        // removed.
        std::ofstream(dir_ / "moved.far", std::ios::binary).write(reinterpret_cast<const char*>(far.data()), static_cast<std::streamsize>(far.size()));
        for (const std::string& name : names) fs::remove(dir_ / name);
    }

    const test::ScratchDir dir_{"plindra-character"};
};

// One skin is deleted and one packed away, so a single listing shows all three answers: beside,
// archive and missing.
TEST_F(CharacterCommands, InfoListsSuitsWithWhereEachSkinIsAndSkills) {
    fs::remove(dir_ / "xskin-hmro-R_HAND-HAND.skn");
    MoveIntoArchive({"xskin-c001plain_01-HEAD-HEAD.skn"});
    const auto r = Cli("info --json " + ShellQuoted(dir_ / "plain-adult.cmx.bcf"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = nlohmann::json::parse(r.out);
    // The output is an array even for one input.
    const auto& info = all.at(0);
    EXPECT_EQ(info.at("kind"), "character");
    EXPECT_EQ(info.at("form"), "binary");
    const auto& skins = info.at("suits").at(0).at("skins");
    // The missing skin still counts: the list follows the suit, not the files on disk.
    ASSERT_EQ(skins.size(), 4u);
    EXPECT_EQ(skins[0].at("found"), "beside");
    EXPECT_EQ(skins[1].at("found"), "archive");
    EXPECT_EQ(skins[1].at("path"), (dir_ / "moved.far").string() + ":xskin-c001plain_01-HEAD-HEAD.skn");
    EXPECT_EQ(skins[3].at("found"), "missing");
    EXPECT_EQ(skins[3].at("bone"), "R_HAND");

    const auto text = Cli("info " + ShellQuoted(dir_ / "adult-skeleton.cmx"));
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("adult: 29 bones"), std::string::npos) << text.out;
}

// The sample exists in both forms, so each direction is held against a file and not merely against
// the other direction. The second conversion reads what the first wrote, hence the ASSERT on both.
TEST_F(CharacterCommands, ConvertGoesBetweenTheFormsByteForByte) {
    ASSERT_EQ(Cli("convert " + ShellQuoted(dir_ / "plain-adult.cmx") + " -o " + ShellQuoted(dir_ / "out.cmx.bcf")).status, 0);
    EXPECT_EQ(Slurp((dir_ / "out.cmx.bcf").string()), Slurp(kCharacter + "/plain-adult.cmx.bcf"));
    ASSERT_EQ(Cli("convert " + ShellQuoted(dir_ / "out.cmx.bcf") + " -o " + ShellQuoted(dir_ / "back.cmx")).status, 0);
    EXPECT_EQ(Slurp((dir_ / "back.cmx").string()), Slurp(kCharacter + "/plain-adult.cmx"));

    // The extension of the output picks the kind, and a character cannot become a single mesh.
    // This is a failed input with status 1, and no file is left behind.
    const auto mixed = Cli("convert " + ShellQuoted(dir_ / "plain-adult.cmx") + " -o " + ShellQuoted(dir_ / "out.skn"));
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.err.find("A character file converts to a character file"), std::string::npos) << mixed.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.skn"));
    // Announces one skeleton and then ends. The count is held against what is left of the file,
    // and the message names the line it stands on.
    std::ofstream(dir_ / "bad.cmx") << "// x\r\nversion 300\r\n1\r\n";
    const auto bad = Cli("convert " + ShellQuoted(dir_ / "bad.cmx") + " -o " + ShellQuoted(dir_ / "bad.cmx.bcf"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("bad.cmx: line 3: the skeleton count is 1, more than the rest of the file holds"), std::string::npos) << bad.err;
}

TEST_F(CharacterCommands, VerticesAreEverySkinOfTheSuitInItsOrderOnTheSkeleton) {
    const auto all = Cli("vertices " + ShellQuoted(dir_ / "plain-adult.cmx"));
    ASSERT_EQ(all.status, 0) << all.err;
    // The body, of many bones, stands as it does opened alone; the head does not.
    const auto body = Cli("vertices " + ShellQuoted(dir_ / "xskin-b001plain_01-PELVIS-BODY.skn"));
    const auto head = Cli("vertices " + ShellQuoted(dir_ / "xskin-c001plain_01-HEAD-HEAD.skn"));
    const auto left = Cli("vertices " + ShellQuoted(dir_ / "xskin-hmlo-L_HAND-HAND.skn"));
    const auto right = Cli("vertices " + ShellQuoted(dir_ / "xskin-hmro-R_HAND-HAND.skn"));
    // Lines are compared and not lengths, since the head's numbers differ once it is placed on the
    // skeleton and may print longer or shorter.
    EXPECT_EQ(Lines(all.out), Lines(body.out) + Lines(head.out) + Lines(left.out) + Lines(right.out));
    // The suit lists the body first, so its output must open the whole text unchanged. The slice
    // after it has the length of the head's own output and must differ from it.
    EXPECT_EQ(all.out.substr(0, body.out.size()), body.out);
    EXPECT_NE(all.out.substr(body.out.size(), head.out.size()), head.out);
    // The skeleton written from the built-in one places them all the same.
    const auto onFile = Cli("vertices " + ShellQuoted(dir_ / "plain-adult.cmx") + " --skeleton " + ShellQuoted(dir_ / "adult-skeleton.cmx"));
    ASSERT_EQ(onFile.status, 0) << onFile.err;
    EXPECT_EQ(onFile.out, all.out);

    // The refusal lists the suits there are, so the right name can be read from the message.
    const auto suit = Cli("vertices " + ShellQuoted(dir_ / "plain-adult.cmx") + " --suit nothing");
    EXPECT_EQ(suit.status, 1);
    EXPECT_NE(suit.err.find("No suit is named nothing (the suits are B001Plain_01)"), std::string::npos) << suit.err;
    // A character file is accepted for --skeleton only if it holds one; plain-adult.cmx has suits
    // but no skeleton.
    const auto noSkeleton = Cli("vertices " + ShellQuoted(dir_ / "plain-adult.cmx") + " --skeleton " + ShellQuoted(dir_ / "plain-adult.cmx"));
    EXPECT_EQ(noSkeleton.status, 1);
    EXPECT_NE(noSkeleton.err.find("The file holds no skeleton"), std::string::npos) << noSkeleton.err;
}

// Errors set status 1, while warnings alone leave it at 0. An archive is judged by what it holds:
// a text character file there is an error, a text skin only a warning.
TEST_F(CharacterCommands, CheckFindsWhatIsMissingAndWhatTheGameDoesInArchives) {
    struct Case {
        const char* name;
        std::function<void(CharacterCommands&)> arrange;
        std::string path;
        int status;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"as generated", [](CharacterCommands&) {}, "plain-adult.cmx", 0, {"warning character-tone-missing"}},
        {"a skin missing", [](CharacterCommands& t) { fs::remove(t.dir_ / "xskin-hmlo-L_HAND-HAND.skn"); },
         "plain-adult.cmx", 1, {"error character-skin-missing: suit B001Plain_01 names the skin xskin-hmlo-L_HAND-HAND"}},
        {"a texture missing in every tone",
         [](CharacterCommands& t) {
             // Both tones on disk have to go. With one left the skin still has a texture, and a
             // tone that is absent is only a warning, as the first case shows.
             fs::remove(t.dir_ / "hmrolgt.bmp");
             fs::remove(t.dir_ / "hmromed.bmp");
         },
         "plain-adult.cmx", 1, {"error character-texture-missing: no texture of xskin-hmro-R_HAND-HAND"}},
        {"names in another case", [](CharacterCommands& t) { fs::rename(t.dir_ / "hmlolgt.bmp", t.dir_ / "HMLOLGT.BMP"); },
         "plain-adult.cmx", 0, {}},
        {"a text character file in an archive", [](CharacterCommands& t) { t.MoveIntoArchive({"plain-adult.cmx"}); },
         "moved.far:plain-adult.cmx", 1, {"error character-text-in-archive"}},
        {"a text skin in an archive", [](CharacterCommands& t) { t.MoveIntoArchive({"xskin-c001plain_01-HEAD-HEAD.skn"}); },
         "plain-adult.cmx", 0, {"warning character-text-skin-in-archive"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture adds no TearDown of its own, so SetUp does the resetting by emptying the
        // folder and copying the sample again.
        TearDown();
        SetUp();
        c.arrange(*this);
        const auto r = Cli("check " + ShellQuoted(dir_ / c.path));
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        // Only the listed messages are looked for; others may appear beside them.
        for (const std::string& e : c.expected) EXPECT_NE(r.out.find(e), std::string::npos) << r.out;
        // A case that passes may carry warnings but no error line, which also covers the renamed
        // texture, whose list of expected messages is empty.
        if (c.status == 0) {
            EXPECT_EQ(r.out.find(": error "), std::string::npos) << r.out;
        }
    }
}

TEST_F(CharacterCommands, RenderDrawsTheWholeCharacterInTheToneAsked) {
    // Ends with -o and a space, so each use must begin with the quoted output file; further
    // options come after it.
    const std::string base = "render " + ShellQuoted(dir_ / "plain-adult.cmx") + " --fit --size 120x160 --select none -o ";
    ASSERT_EQ(Cli(base + ShellQuoted(dir_ / "lgt.bmp")).status, 0);
    ASSERT_EQ(Cli(base + ShellQuoted(dir_ / "med.bmp") + " --tone med").status, 0);
    // The same view and size twice, so the tone alone can make the bytes differ.
    EXPECT_NE(Slurp((dir_ / "lgt.bmp").string()), Slurp((dir_ / "med.bmp").string()));
    // A tone not on disk draws the blank texture and says so; the picture is still made.
    const auto dark = Cli(base + ShellQuoted(dir_ / "drk.bmp") + " --tone drk");
    EXPECT_EQ(dark.status, 0);
    EXPECT_NE(dark.err.find("texture B001Plaindrk_01.bmp of skin xskin-b001plain_01-PELVIS-BODY: not found"), std::string::npos)
        << dark.err;
    // Without its head the figure is shorter.
    fs::remove(dir_ / "xskin-c001plain_01-HEAD-HEAD.skn");
    // check gives status 1 for a missing skin, but render reports it with the bone it belongs to
    // and still ends with 0.
    const auto headless = Cli("render " + ShellQuoted(dir_ / "plain-adult.cmx") + " --size 120x160 -o " + ShellQuoted(dir_ / "headless.bmp"));
    EXPECT_EQ(headless.status, 0);
    EXPECT_NE(headless.err.find("skin xskin-c001plain_01-HEAD-HEAD (on HEAD): not found"), std::string::npos) << headless.err;
}

}  // namespace
