// A character's suit as one scene: every skin found as the game finds it, on the one skeleton, each back
// as it was; what is missing is said.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "../support/ScratchDir.h"
#include "GltfTestSupport.h"
#include "character/CharacterIo.h"
#include "interop/ImportWrite.h"
#include "interop/SuitSkins.h"
#include "skin/SaveFile.h"

namespace interop::test {
namespace {

namespace fs = std::filesystem;

// Builds a scratch folder of sample skins and an in-memory character with two suits, then takes
// the first suit through load, export and import. The first test checks the single scene and the
// skins that come back from it. The second writes the imported skins out and reads back the
// character file made from them, including when another file already has that path. The last
// checks the messages for a suit that can't be chosen or has no skins. Each test gets its own
// fixture, so files written by one never reach another.
class GltfSuit : public testing::Test {
protected:
    void SetUp() override {
        // Each texture shares its skin's stem, and the scene test expects a non-null image for
        // every record. This copy_file overload throws when a sample is missing, so the test fails
        // here rather than later on a shorter suit.
        for (const char* name : {"adult-body", "head", "hands"})
            for (const char* ext : {".skn", ".bmp"}) fs::copy_file(SamplePath(std::string(name) + ext), dir_ / (std::string(name) + ext));
        // No file is copied for lost-glove, so four bindings give three records and a note. Other
        // has no bindings at all; it makes an unnamed request ambiguous and also serves as the
        // suit without skins.
        file_.suits = {{"B001FAFit_01", 0, {}, {{"PELVIS", "adult-body", 0, {}}, {"HEAD", "head", 0, {}},
                                                 {"L_HAND", "hands", 0, {}}, {"R_HAND", "lost-glove", 0, {}}}},
                       {"Other", 0, {}, {}}};
    }

    const ::test::ScratchDir dir_{"plindra-gltf-suit"};
    character::CharacterFile file_;
};

TEST_F(GltfSuit, EverySkinOfTheSuitInOneSceneComesBack) {
    // b001.cmx is never written: the character comes from file_, and the path points into the
    // folder where SetUp put the skins.
    const SuitSkins suit = LoadSuitSkins(file_, (dir_ / "b001.cmx").string(), "B001FAFit_01", character::Tone::Light, {});
    ASSERT_TRUE(suit) << suit.error;
    ASSERT_EQ(suit.records.size(), 3u);
    // A missing skin is a note and not an error: suit still tests true, and the note must name the
    // skin.
    EXPECT_NE(std::find_if(suit.notes.begin(), suit.notes.end(),
                           [](const std::string& n) { return n.find("lost-glove") != std::string::npos; }),
              suit.notes.end());
    std::vector<ExportSkin> skins;
    for (std::size_t k = 0; k < suit.records.size(); ++k) {
        EXPECT_FALSE(suit.textures[k].isNull()) << suit.records[k]->skinName;
        // ExportSkin gets a bare pointer to the record, so suit has to outlive the export.
        skins.push_back({suit.records[k].get(), suit.textures[k]});
    }
    const GltfFile file = ExportGltf(skins, skel::AdultSkeleton, false, GltfContainer::Binary);
    ASSERT_TRUE(file) << file.error;
    const tinygltf::Model m = Parse(file.bytes);
    ASSERT_EQ(m.scenes.size(), 1u);
    // One glTF skin for three meshes: they share a single set of joints instead of each bringing
    // its own skeleton.
    EXPECT_EQ(m.skins.size(), 1u);
    EXPECT_EQ(m.meshes.size(), 3u);
    EXPECT_EQ(m.images.size(), 3u);

    const std::string path = (dir_ / "suit.glb").string();
    ASSERT_TRUE(skin::SaveFileAtomically(path, file.bytes));
    const Verdict v = Validate({path});
    EXPECT_TRUE(v.valid) << v.output;

    const GltfImport back = Import(file.bytes);
    ASSERT_EQ(back.skins.size(), 3u);
    // Compares by index, so the import must keep the export's order. Difference runs with its
    // default face order, so the triangles must also come back in the same sequence.
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(back.skins[k].record->skinName, suit.records[k]->skinName);
        EXPECT_EQ(Difference(*suit.records[k], *back.skins[k].record, 1e-5f), "") << suit.records[k]->skinName;
    }
    // Naming a skin in the options narrows the same three-skin file to that one.
    const GltfImport one = Import(file.bytes, {0, "head"});
    ASSERT_EQ(one.skins.size(), 1u);
    EXPECT_EQ(one.skins[0].record->skinName, "head");
}

// An import of a suit writes one character file for it, naming every skin on the bone the suit wore it
// on; a file without our extras makes a suit of the first skin's root name, each skin on its one bone or
// PELVIS. A second import of the same suit replaces the file; a character file of other things is kept.
TEST_F(GltfSuit, AnImportedSuitGetsOneCharacterFile) {
    const SuitSkins suit = LoadSuitSkins(file_, (dir_ / "b001.cmx").string(), "B001FAFit_01", character::Tone::Light, {});
    ASSERT_TRUE(suit) << suit.error;
    struct Case {
        bool ours;
        std::string file;
        character::Suit expected;
    };
    // Without the worn bone, hands falls back from L_HAND to PELVIS, while head still lands on
    // HEAD. lost-glove is in neither list, since it never had a record to export.
    const Case cases[] = {
        {true, "B001FAFit_01.cmx",
         {"B001FAFit_01", 0, {}, {{"PELVIS", "adult-body", 0, {}}, {"HEAD", "head", 0, {}}, {"L_HAND", "hands", 0, {}}}}},
        {false, "adult.cmx",
         {"adult", 0, {}, {{"PELVIS", "adult-body", 0, {}}, {"HEAD", "head", 0, {}}, {"PELVIS", "hands", 0, {}}}}},
    };
    for (const Case& c : cases) {
        std::vector<ExportSkin> skins;
        // The foreign case differs only in its empty suit and bone names; the records are the
        // same.
        for (std::size_t k = 0; k < suit.records.size(); ++k)
            skins.emplace_back(suit.records[k].get(), QImage(), c.ours ? suit.suit : "", c.ours ? suit.bones[k] : "");
        const GltfFile file = ExportGltf(skins, skel::AdultSkeleton, false, GltfContainer::Binary);
        ASSERT_TRUE(file) << file.error;
        // A folder for each case keeps the count of .cmx files below to that case alone.
        const fs::path out = dir_ / (c.ours ? "ours" : "foreign");
        fs::create_directories(out);
        // The second round meets the files of the first: the path, the content and the count of
        // one must all hold again.
        for (int round = 0; round < 2; ++round) {
            GltfImport back = Import(file.bytes);
            ASSERT_EQ(back.skins.size(), 3u);
            std::vector<WrittenSkin> written;
            for (ImportedSkin& s : back.skins)
                written.push_back(WriteImportedSkin(s, (out / s.record->skinName).string(), false));
            const WrittenSuit suitFile = WriteImportedSuit(written);
            EXPECT_TRUE(suitFile) << suitFile.problem;
            EXPECT_EQ(suitFile.path, (out / c.file).string());
            const character::ParsedCharacter read = character::ReadCharacterFile(suitFile.path);
            ASSERT_TRUE(read.character) << read.refusal;
            EXPECT_TRUE(read.character->skeletons.empty() && read.character->skills.empty());
            ASSERT_EQ(read.character->suits.size(), 1u);
            EXPECT_EQ(read.character->suits[0], c.expected);
            std::size_t characterFiles = 0;
            for (const auto& e : fs::directory_iterator(out)) characterFiles += e.path().extension() == ".cmx";
            EXPECT_EQ(characterFiles, 1u);
        }
    }
    // Someone else's character file of that name is not ours to replace.
    const std::string theirs = (dir_ / "ours" / "B001FAFit_01.cmx").string();
    character::CharacterFile other;
    // Same suit name and same path, but bound to a skin the import doesn't have, so a matching
    // name alone must not be enough to replace the file.
    other.suits = {{"B001FAFit_01", 0, {}, {{"PELVIS", "their-body", 0, {}}}}};
    ASSERT_TRUE(character::SaveCharacterFile(theirs, other, character::CharacterForm::Text));
    // records[1] is the head, as the records follow the suit's bindings. Passing suit.suit again
    // aims the import at the path that now holds the other character.
    GltfImport back = Import(ExportGltf(std::vector<ExportSkin>{{suit.records[1].get(), QImage(), suit.suit, "HEAD"}},
                                        skel::AdultSkeleton, false, GltfContainer::Binary)
                                 .bytes);
    ASSERT_EQ(back.skins.size(), 1u);
    const WrittenSkin head = WriteImportedSkin(back.skins[0], (dir_ / "ours" / "head").string(), false);
    const WrittenSuit refused = WriteImportedSuit({&head, 1});
    EXPECT_NE(refused.problem.find("names the skin their-body"), std::string::npos) << refused.problem;
    // The refusal must also leave the file alone: read back, it still equals what was saved.
    EXPECT_EQ(character::ReadCharacterFile(theirs).character, other);
}

TEST_F(GltfSuit, SaysWhichSuitWhenItIsNotClear) {
    const std::string cmx = (dir_ / "b001.cmx").string();
    const SuitSkins unnamed = LoadSuitSkins(file_, cmx, "", character::Tone::Light, {});
    // The message lists the suits in the order the character holds them.
    EXPECT_NE(unnamed.error.find("2 suits; name one with --suit: B001FAFit_01 Other"), std::string::npos) << unnamed.error;
    EXPECT_NE(LoadSuitSkins(file_, cmx, "Nope", character::Tone::Light, {}).error.find("no suit named Nope"), std::string::npos);
    // Other does exist, so this is a different failure from an unknown name: a suit that yields no
    // skin is an error, not an empty success.
    EXPECT_NE(LoadSuitSkins(file_, cmx, "Other", character::Tone::Light, {}).error.find("no skin of suit Other"), std::string::npos);
}

}  // namespace
}  // namespace interop::test
