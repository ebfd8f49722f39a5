// plindra-cli export and import: a skin to glTF and back to the game's files, and what each refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/ScratchDir.h"
#include "CliRun.h"

using cli_test::ShellQuoted;
#include "character/CharacterIo.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Outcome;
using cli_test::Slurp;

// Runs the built tool on sample skins and judges each run by its exit status, its printed text and
// the files it leaves in a scratch folder. The round-trip tests chain runs: an export writes a
// glTF file, an import reads that file into a folder, and the result is read back by the info
// command or the character reader. Steps that later ones depend on use ASSERT, so a failed export
// ends the test before its missing output is examined. Status 0 means success, 1 an input or
// request that could not be carried out, and 2 an output name the command line does not accept.
class GltfCommands : public ::testing::Test {
protected:
    // Returned unquoted because filesystem calls use it too; wrap it in ShellQuoted before putting
    // it in a command.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Already quoted for the shell, so it goes into a command as it is and does not suit a
    // filesystem call.
    static std::string Sample(const std::string& name) { return ShellQuoted(std::string(PLINDRA_SAMPLES_DIR) + "/" + name); }

    const test::ScratchDir dir_{"plindra-gltf-cli"};
};

// The sample goes out with its texture and comes back as a skin the game check passes, its character
// file beside it and its texture an 8-bit bitmap of the skin's texture name.
TEST_F(GltfCommands, ExportThenImportGivesTheGamesFiles) {
    for (const char* out : {"body.glb", "body.gltf"}) {
        const Outcome exported = Cli("export " + Sample("adult-body.skn") + " -o " + ShellQuoted(Path(out)));
        ASSERT_EQ(exported.status, 0) << exported.err;
        // Each form gets its own folder, in-body.glb and in-body.gltf, so files from the first
        // pass cannot satisfy the checks of the second.
        const std::string folder = Path(std::string("in-") + out);
        const Outcome imported = Cli("import " + ShellQuoted(Path(out)) + " -o " + ShellQuoted(folder));
        ASSERT_EQ(imported.status, 0) << imported.err;
        // Equal counts would not reveal reordered vertices, so the words about the vertex order
        // are matched as well.
        EXPECT_NE(imported.out.find("1995 vertices + 180 blended, 3360 faces, the skin's vertex order"), std::string::npos)
            << imported.out;
        EXPECT_EQ(imported.out.find("error"), std::string::npos) << imported.out;
        const std::string bitmap = Slurp(folder + "/adult-body.bmp");
        // Keeps the index below in range: a BMP header holds its bits per pixel as a little-endian
        // 16-bit number at offsets 28 and 29, so 8 sits in byte 28.
        ASSERT_GT(bitmap.size(), 30u);
        EXPECT_EQ(bitmap[28], 8) << "bits per pixel";
        EXPECT_TRUE(fs::exists(folder + "/adult.cmx"));
        // The counts are taken again from the written skin, independently of what import reported
        // about itself.
        const Outcome info = Cli("info " + ShellQuoted(folder + "/adult-body.skn"));
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("vertices 1995 + 180 blended"), std::string::npos) << info.out;
    }
}

// A character file exports its suit: every skin in one file, each back as its own skin file, and the
// suit as one character file naming them on their bones.
TEST_F(GltfCommands, ACharacterFileExportsItsSuit) {
    // The character file gives its skins by bare name, and the export command passes no other
    // folder, so both skins and their bitmaps are placed beside it.
    for (const char* name : {"adult-body", "head"})
        for (const char* ext : {".skn", ".bmp"})
            fs::copy_file(std::string(PLINDRA_SAMPLES_DIR) + "/" + name + ext, Path(std::string(name) + ext));
    // Serves twice: its text is the input of the export, and its suits are the expected value
    // after the round trip.
    character::CharacterFile file;
    file.suits = {{"B001FAFit_01", 0, {}, {{"PELVIS", "adult-body", 0, {}}, {"HEAD", "head", 0, {}}}}};
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the tool starts.
    std::ofstream(Path("b001.cmx"), std::ios::binary) << character::CharacterText(file);
    const Outcome exported = Cli("export " + ShellQuoted(Path("b001.cmx")) + " -o " + ShellQuoted(Path("suit.glb")) + " --tone med");
    ASSERT_EQ(exported.status, 0) << exported.err;
    const Outcome imported = Cli("import " + ShellQuoted(Path("suit.glb")) + " -o " + ShellQuoted(Path("back")));
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("adult-body.skn: 1995 vertices + 180 blended"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("head.skn: 493 vertices + 0 blended"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("B001FAFit_01.cmx: the character file of the suit"), std::string::npos) << imported.out;
    // Gathers every .cmx in the folder, so a separate character file for one skin, such as the
    // adult.cmx a lone body gives, would show up as an extra entry.
    std::vector<std::string> characterFiles;
    for (const auto& e : fs::directory_iterator(Path("back")))
        if (e.path().extension() == ".cmx") characterFiles.push_back(e.path().filename().string());
    EXPECT_EQ(characterFiles, std::vector<std::string>{"B001FAFit_01.cmx"});
    const character::ParsedCharacter suit = character::ReadCharacterFile(Path("back/B001FAFit_01.cmx"));
    ASSERT_TRUE(suit.character) << suit.refusal;
    // Compares the whole suit, so its name, the bones, the skin names and their order must all
    // survive.
    EXPECT_EQ(suit.character->suits, file.suits);
    // a.wrp is never created; matching "for a skin" shows that the refusal concerns using --warp
    // with a character file, not a failure to open the warp.
    const Outcome warped = Cli("export " + ShellQuoted(Path("b001.cmx")) + " -o " + ShellQuoted(Path("x.glb")) + " --warp " + ShellQuoted(Path("a.wrp")));
    EXPECT_EQ(warped.status, 1);
    EXPECT_NE(warped.err.find("for a skin"), std::string::npos) << warped.err;
}

// Skills beside the skin go in as animations, one each, named as the skills are.
TEST_F(GltfCommands, SkillsGoInAsAnimations) {
    const Outcome one = Cli("export " + Sample("adult-body.skn") + " -o " + ShellQuoted(Path("wave.glb")) + " --skill a2o-wave");
    ASSERT_EQ(one.status, 0) << one.err;
    // A .glb keeps its JSON as plain text inside the binary file, so a string search works on it.
    // The quotes in the patterns make them match whole JSON strings.
    const std::string wave = Slurp(Path("wave.glb"));
    EXPECT_NE(wave.find("\"animations\""), std::string::npos);
    EXPECT_NE(wave.find("\"a2o-wave\""), std::string::npos);
    // The --all-skills run below finds a2o-walk for the same skin, so its absence here comes from
    // the choice made by --skill.
    EXPECT_EQ(wave.find("\"a2o-walk\""), std::string::npos);
    const Outcome all = Cli("export " + Sample("adult-body.skn") + " -o " + ShellQuoted(Path("all.gltf")) + " --all-skills");
    ASSERT_EQ(all.status, 0) << all.err;
    const std::string both = Slurp(Path("all.gltf"));
    EXPECT_NE(both.find("\"a2o-walk\""), std::string::npos);
    EXPECT_NE(both.find("\"a2o-wave\""), std::string::npos);
    const Outcome missing = Cli("export " + Sample("adult-body.skn") + " -o " + ShellQuoted(Path("none.glb")) + " --skill nope");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no skill named nope"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(Path("none.glb")));
}

// An unsupported extension is a command-line error, status 2, while a skin that cannot be found
// gives status 1.
TEST_F(GltfCommands, ExportRefusesOtherOutputsAndLeavesNothing) {
    const Outcome wrong = Cli("export " + Sample("head.skn") + " -o " + ShellQuoted(Path("head.obj")));
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find(".glb or .gltf"), std::string::npos) << wrong.err;
    const Outcome missing = Cli("export " + ShellQuoted(Path("none.skn")) + " -o " + ShellQuoted(Path("none.glb")));
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(fs::exists(Path("none.glb")));
}

// A mesh that is not skinned is named with the reason and nothing is written for it; status 1.
TEST_F(GltfCommands, ImportNamesTheRefusedMesh) {
    const std::string gltf = Path("plain.gltf");
    // One triangle, consistent in its sizes: 3 positions of 3 four-byte floats make the 36 bytes
    // declared. The node has a mesh but no skin, which is the reason expected below. Node and mesh
    // are named differently, so the message must use the mesh's name.
    std::ofstream(gltf) << R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"box","mesh":0}],)"
                           R"("meshes":[{"name":"plain","primitives":[{"attributes":{"POSITION":0}}]}],)"
                           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],)"
                           R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
                           R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})";
    const Outcome r = Cli("import " + ShellQuoted(gltf) + " -o " + ShellQuoted(Path("out")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("mesh plain is not imported: it has no skin"), std::string::npos) << r.err;
    // is_empty throws for a path that does not exist, so this also requires import to have made
    // the folder.
    EXPECT_TRUE(fs::is_empty(Path("out")));
    // Begins with the four letters that open a real .glb, so looking at those alone would accept
    // it; what follows is no valid header.
    std::ofstream(Path("junk.glb")) << "glTF but not really";
    const Outcome junk = Cli("import " + ShellQuoted(Path("junk.glb")) + " -o " + ShellQuoted(Path("out")));
    EXPECT_EQ(junk.status, 1);
    EXPECT_NE(junk.err.find("junk.glb"), std::string::npos) << junk.err;
}

}  // namespace
