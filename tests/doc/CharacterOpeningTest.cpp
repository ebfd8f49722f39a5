// A character file opened into the workspace: one character of a document per skin, worn on one skeleton.
#include "doc/CharacterOpening.h"

#include <gtest/gtest.h>

#include "../support/FolderBytes.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "../scene/SkinFixture.h"
#include "character/Assembly.h"
#include "doc/CharacterCommands.h"
#include "doc/Commands.h"
#include "doc/Workspace.h"
#include "skin/SaveFile.h"
#include "skin/SkinReading.h"
#include "ui/CommandIds.h"
#include "ui/StatusBar.h"
#include "warp/EditCommands.h"

namespace {

namespace fs = std::filesystem;

struct WorkspaceHolder {
    doc::Workspace workspace;
};

class CharacterOpening : protected WorkspaceHolder, public scene_test::SkinFixture {
protected:
    CharacterOpening() : SkinFixture(workspace.stage) {}
    void SetUp() override {
        SkinFixture::SetUp();
        fs::copy(std::string(PLINDRA_SAMPLES_DIR) + "/character", dir / "character");
        workspace.stage.ui.statusBar = &statusBar;  // the warp steps show their read-outs
    }
    void TearDown() override {
        workspace.CloseAll();
        workspace.stage.ui.statusBar = nullptr;
        SkinFixture::TearDown();
    }
    std::string Path(const char* name) const { return (dir / "character" / name).string(); }
    doc::Character& Open(const char* name) {
        const doc::OpenedCharacter opened = doc::OpenCharacterFile(workspace, Path(name), {}, std::nullopt, {});
        EXPECT_NE(opened.character, nullptr) << opened.error;
        return *opened.character;
    }
    ui::HeadlessStatusBar statusBar;
    // A turn of the skin's first bone: a change of its own.
    void Turn(doc::SkinDocument& skin) {
        doc::ChooseBone(workspace, skin, 0);
        doc::Step(workspace, skin, *warp::FindStepCommand(ui::kCmdRotateOut));
        ASSERT_TRUE(skin.Modified());
    }
    // The file name of each skin's shown texture, in the suit's order.
    static std::vector<std::string> Textures(const doc::Character& character) {
        std::vector<std::string> out;
        for (const auto& skin : character.Skins()) out.push_back(fs::path(skin->Record().texturePath).filename().string());
        return out;
    }
    // Every file of the character's folder with its bytes.
    std::map<std::string, std::string> Folder() const { return test::FolderBytes(dir / "character"); }
};

TEST_F(CharacterOpening, EverySkinOfTheSuitIsADocumentOfOneCharacterStandingAsOneFigure) {
    const doc::OpenedCharacter opened = doc::OpenCharacterFile(workspace, Path("plain-adult.cmx.bcf"), {}, std::nullopt, {});
    ASSERT_NE(opened.character, nullptr) << opened.error;
    EXPECT_EQ(opened.suit, "B001Plain_01");
    EXPECT_TRUE(opened.missing.empty());
    EXPECT_EQ(opened.tones, (std::vector<character::Tone>{character::Tone::Light, character::Tone::Medium}));
    ASSERT_EQ(workspace.Characters().size(), 1u);
    const auto& skins = opened.character->Skins();
    ASSERT_EQ(skins.size(), 4u);
    EXPECT_EQ(workspace.SelectedDocument(), skins[0].get());  // the body
    EXPECT_EQ(skins[1]->Source(), Path("xskin-c001plain_01-HEAD-HEAD.skn"));
    // The head is at the top of the neck (alone it would sit about the origin), as the tool places it.
    character::FileFinder finder(Path(""), {});
    const character::Suit suit{"B001Plain_01", 0, {}, {{"HEAD", "xskin-c001plain_01-HEAD-HEAD", 0, {}}}};
    const std::vector<character::WornSkin> worn = character::WearSuit(suit, finder, {}, character::Tone::Light);
    ASSERT_TRUE(worn[0].record);
    const skin::SkinRecord& head = skins[1]->Record();
    ASSERT_EQ(head.vertices.size(), worn[0].record->vertices.size());
    for (std::size_t i = 0; i < head.vertices.size(); ++i) ASSERT_EQ(head.vertices[i].position.y, worn[0].record->vertices[i].position.y);
    EXPECT_GT(head.vertices[0].position.y, 1.5f);
    // Each skin keeps its own texture in the light tone.
    EXPECT_EQ(fs::path(head.texturePath).filename(), "c001plainlgt_01.bmp");
}

TEST_F(CharacterOpening, WhatIsMissingIsListedAndTheRestOpens) {
    fs::remove(dir / "character" / "xskin-hmro-R_HAND-HAND.skn");
    fs::remove(dir / "character" / "hmlolgt.bmp");
    fs::remove(dir / "character" / "hmlomed.bmp");
    const doc::OpenedCharacter opened = doc::OpenCharacterFile(workspace, Path("plain-adult.cmx"), {}, character::Tone::Medium, {});
    ASSERT_NE(opened.character, nullptr) << opened.error;
    EXPECT_EQ(opened.character->Skins().size(), 3u);
    ASSERT_EQ(opened.missing.size(), 2u);
    EXPECT_EQ(opened.missing[0].rfind("texture hmlomed.bmp of skin xskin-hmlo-L_HAND-HAND: not found", 0), 0u) << opened.missing[0];
    EXPECT_EQ(opened.missing[1].rfind("skin xskin-hmro-R_HAND-HAND (on R_HAND): not found", 0), 0u) << opened.missing[1];
}

TEST_F(CharacterOpening, AFileThatCannotBeWornOpensNothing) {
    for (const char* name : {"xskin-b001plain_01-PELVIS-BODY.skn", "xskin-c001plain_01-HEAD-HEAD.skn",
                             "xskin-hmlo-L_HAND-HAND.skn", "xskin-hmro-R_HAND-HAND.skn"})
        fs::remove(dir / "character" / name);
    const doc::OpenedCharacter none = doc::OpenCharacterFile(workspace, Path("plain-adult.cmx"), {}, std::nullopt, {});
    EXPECT_EQ(none.character, nullptr);
    EXPECT_NE(none.error.find("no skin of suit B001Plain_01 could be worn"), std::string::npos) << none.error;
    const doc::OpenedCharacter unknown = doc::OpenCharacterFile(workspace, Path("plain-adult.cmx"), "S9", std::nullopt, {});
    EXPECT_NE(unknown.error.find("no suit is named S9"), std::string::npos) << unknown.error;
    const doc::OpenedCharacter unread = doc::OpenCharacterFile(workspace, Path("nothing.cmx"), {}, std::nullopt, {});
    EXPECT_NE(unread.error.find("nothing.cmx: no such file"), std::string::npos) << unread.error;
    EXPECT_TRUE(workspace.Characters().empty());
}

TEST_F(CharacterOpening, AFileOfSeveralSuitsAsksWhichOneAndAFileOfOneDoesNot) {
    struct Case {
        const char* file;
        std::optional<std::string> answer;
        std::vector<std::string> offered;  // the suits the question lists; empty: not asked
        std::size_t skins;                 // 0: nothing opened
    };
    const std::vector<Case> cases{
        {"two-suits.cmx", "H001Hands", {"B001Plain_01", "H001Hands"}, 2},
        {"two-suits.cmx", std::nullopt, {"B001Plain_01", "H001Hands"}, 0},
        {"plain-adult.cmx", "H001Hands", {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.answer.value_or("cancelled"));
        std::vector<std::string> offered;
        const doc::OpenedCharacter opened = doc::OpenCharacterFile(
            workspace, Path(c.file), {}, std::nullopt, {}, [&](const std::vector<character::Suit>& suits) {
                for (const character::Suit& suit : suits) offered.push_back(suit.name);
                return c.answer;
            });
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(opened.cancelled, c.skins == 0);
        EXPECT_TRUE(opened.error.empty()) << opened.error;
        ASSERT_EQ(opened.character != nullptr, c.skins > 0);
        if (!opened.character) continue;
        EXPECT_EQ(opened.character->Skins().size(), c.skins);
        EXPECT_EQ(opened.character->Source()->suit, opened.suit);
        workspace.CloseAll();
    }
    EXPECT_TRUE(workspace.Characters().empty());
}

// A tone is which texture the skins show: switching it marks nothing modified, and undoing or redoing a
// change made before it keeps the tone.
TEST_F(CharacterOpening, ASkinToneShowsEverySkinsTextureInItAndUndoKeepsIt) {
    doc::Character& character = Open("plain-adult.cmx");
    ASSERT_EQ(character.Skins().size(), 4u);
    doc::SkinDocument& body = *character.Skins()[0];
    Turn(body);

    EXPECT_TRUE(doc::ShowInTone(workspace, character, character::Tone::Medium).empty());
    EXPECT_EQ(Textures(character),
              (std::vector<std::string>{"b001plainmed_01.bmp", "c001plainmed_01.bmp", "hmlomed.bmp", "hmromed.bmp"}));
    EXPECT_EQ(character.Source()->tone, character::Tone::Medium);
    EXPECT_TRUE(body.Modified());
    for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(character.Skins()[i]->Modified()) << i;
    const std::shared_ptr<rm::Texture> medium = body.Record().texture;
    ASSERT_NE(medium, nullptr);
    ASSERT_TRUE(doc::Undo(workspace, body));
    EXPECT_FALSE(body.Modified());
    EXPECT_EQ(Textures(character)[0], "b001plainmed_01.bmp");
    EXPECT_EQ(body.Record().texture, medium);
    ASSERT_TRUE(doc::Redo(workspace, body));
    EXPECT_EQ(Textures(character)[0], "b001plainmed_01.bmp");

    // A skin without a texture in the tone keeps the one it shows, and is named.
    fs::remove(dir / "character" / "hmlolgt.bmp");
    EXPECT_EQ(doc::ShowInTone(workspace, character, character::Tone::Light), (std::vector<std::string>{"xskin-hmlo-L_HAND-HAND"}));
    EXPECT_EQ(Textures(character),
              (std::vector<std::string>{"b001plainlgt_01.bmp", "c001plainlgt_01.bmp", "hmlomed.bmp", "hmrolgt.bmp"}));
    // A tone no skin has on disk changes nothing.
    EXPECT_EQ(doc::ShowInTone(workspace, character, character::Tone::Dark).size(), 4u);
    EXPECT_EQ(character.Source()->tone, character::Tone::Light);
    EXPECT_EQ(Textures(character)[0], "b001plainlgt_01.bmp");
}

// Save Character writes the character file in its own form and the changed skins only; the others stay
// byte for byte as they were.
TEST_F(CharacterOpening, SavingACharacterWritesItsFileAndItsChangedSkinsOnly) {
    for (const char* file : {"plain-adult.cmx", "plain-adult.cmx.bcf"}) {
        SCOPED_TRACE(file);
        doc::Character& character = Open(file);
        ASSERT_EQ(character.Skins().size(), 4u);
        doc::SkinDocument& head = *character.Skins()[1];
        Turn(head);
        const std::map<std::string, std::string> before = Folder();

        const doc::CharacterSaveOutcome saved = doc::SaveCharacter(workspace, character);
        ASSERT_TRUE(saved) << saved.errors.front();
        EXPECT_EQ(saved.written, (std::vector<std::string>{Path(file), Path("xskin-c001plain_01-HEAD-HEAD.skn")}));
        EXPECT_FALSE(head.Modified());
        std::map<std::string, std::string> after = Folder();
        const std::string headFile = "xskin-c001plain_01-HEAD-HEAD.skn";
        EXPECT_TRUE(after[headFile] != before.at(headFile));
        after[headFile] = before.at(headFile);
        // The character file written again is the same bytes; the other skins are untouched.
        EXPECT_TRUE(after == before);
        // The head written holds the turn: read back, it differs from the sample's.
        const skin::ParsedSkin reread = skin::TryParseSkin(Path("xskin-c001plain_01-HEAD-HEAD.skn"));
        ASSERT_TRUE(reread.record) << reread.refusal;
        const skin::ParsedSkin sample = skin::TryParseSkin(std::string(PLINDRA_SAMPLES_DIR) + "/character/xskin-c001plain_01-HEAD-HEAD.skn");
        ASSERT_TRUE(sample.record);
        EXPECT_NE(reread.record->positions[0].x, sample.record->positions[0].x);
        workspace.CloseAll();
        fs::copy_file(std::string(PLINDRA_SAMPLES_DIR) + "/character/xskin-c001plain_01-HEAD-HEAD.skn",
                      Path("xskin-c001plain_01-HEAD-HEAD.skn"), fs::copy_options::overwrite_existing);
    }
}

// A skin read from an archive cannot be written back into it: it goes beside the archive under the entry's
// name, where the finder looks before the archives.
TEST(CharacterSave, ASkinFromAnArchiveIsWrittenBesideIt) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/mods/xskin-a-PELVIS-BODY.skn", "/mods/xskin-a-PELVIS-BODY.skn"},
        {"/mods/skins.far:xskin-a-PELVIS-BODY.bmf", "/mods/xskin-a-PELVIS-BODY.bmf"},
        {"skins.FAR:xskin-b.skn", "xskin-b.skn"},
    };
    for (const auto& [source, target] : cases)
        EXPECT_EQ(doc::SkinSaveTarget(doc::SkinDocument(scene::ShownSkin(), source)), target) << source;
}

TEST_F(CharacterOpening, ASaveOnAFailingDiskNamesEachFileAndKeepsWhatWasThere) {
    doc::Character& character = Open("plain-adult.cmx");
    doc::SkinDocument& body = *character.Skins()[0];
    Turn(body);
    const std::map<std::string, std::string> before = Folder();
    skin::SetSaveFaultForTesting(skin::SaveFault{skin::SaveStage::Write, ENOSPC, 10});
    const doc::CharacterSaveOutcome saved = doc::SaveCharacter(workspace, character);
    skin::SetSaveFaultForTesting(std::nullopt);
    EXPECT_FALSE(saved);
    ASSERT_EQ(saved.errors.size(), 2u);
    EXPECT_NE(saved.errors[0].find("Could not write " + Path("plain-adult.cmx")), std::string::npos) << saved.errors[0];
    EXPECT_NE(saved.errors[1].find("Could not write " + Path("xskin-b001plain_01-PELVIS-BODY.skn")), std::string::npos)
        << saved.errors[1];
    EXPECT_TRUE(saved.written.empty());
    EXPECT_TRUE(Folder() == before);
    EXPECT_TRUE(body.Modified());
}

}  // namespace
