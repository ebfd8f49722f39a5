// "Open from Archive...": the archive's meshes, a filter typed over them, and the chosen one opened with the
// texture that goes with it, from its archive or the sibling one.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "DispatchFixture.h"
#include "ScriptedPrompter.h"
#include "app/ArchiveMeshDialog.h"
#include "archive/ArchiveMember.h"
#include "archive/FarArchive.h"
#include "scene/SkinMesh.h"
#include "ui/CommandIds.h"
#include "ui/Menu.h"

namespace {

using apptest::Scripted;

// Follows a mesh out of an archive at three levels: the dialog on its own, the place of its entry
// in the File menu, and the whole command run through a shell whose questions are answered by the
// test. In the command tests a test fills answers and pick, calls Run, and then reads what came
// out: offered, opened, the error messages, the status note and the skin record in the scene.
// Skins and Textures are two archives in the same test data folder, so one can serve as the
// sibling of the other. Archives that need special contents are written to disk first.
std::string Skins() { return std::string(PLINDRA_TEST_DATA_DIR) + "/archive/skins.far"; }
std::string Textures() { return std::string(PLINDRA_TEST_DATA_DIR) + "/archive/textures.far"; }

// Collects the rows a user can see, in list order. Rows that are filtered out are still counted by
// count(), so each one is asked whether it is hidden.
std::vector<std::string> Shown(const app::ArchiveMeshDialog& dialog) {
    std::vector<std::string> names;
    for (int i = 0; i < dialog.List()->count(); ++i)
        if (!dialog.List()->item(i)->isHidden()) names.push_back(dialog.List()->item(i)->text().toStdString());
    return names;
}

// Reaches the Open button through the dialog's button box, found by type, so the dialog must keep
// a QDialogButtonBox with a standard Open button.
bool OpenEnabled(const app::ArchiveMeshDialog& dialog) {
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->isEnabled();
}

TEST(ArchiveMeshDialog, TheFilterNarrowsTheListAsItIsTyped) {
    ASSERT_NE(QApplication::instance(), nullptr);
    // Mixed case, a second extension and an "h" in three of the four names let short filters tell
    // the rows apart.
    const std::vector<std::string> meshes = {"adult-body.skn", "Child-Body.skn", "head.bmf", "hands.skn"};
    app::ArchiveMeshDialog dialog(nullptr, "/x/skins.far", meshes);
    dialog.show();
    EXPECT_EQ(Shown(dialog), (std::vector<std::string>{"adult-body.skn", "Child-Body.skn", "head.bmf", "hands.skn"}));
    EXPECT_EQ(dialog.Chosen(), "adult-body.skn");

    struct Step {
        const char* typed;
        std::vector<std::string> shown;
        std::optional<std::string> chosen;
    };
    // The steps share one dialog, so a choice carries over from step to step. After "ha" the
    // choice is hands.skn, and the empty filter keeps it although adult-body.skn is the first row
    // again. With "h" the first row is hidden, so the choice falls on Child-Body.skn, the first
    // one still shown.
    const Step steps[] = {
        {"BODY", {"adult-body.skn", "Child-Body.skn"}, "adult-body.skn"},
        {"BODYX", {}, std::nullopt},
        {"h", {"Child-Body.skn", "head.bmf", "hands.skn"}, "Child-Body.skn"},
        {"ha", {"hands.skn"}, "hands.skn"},
        {"", {"adult-body.skn", "Child-Body.skn", "head.bmf", "hands.skn"}, "hands.skn"},
    };
    for (const Step& s : steps) {
        // Clearing brings all rows back before the next text goes in one key at a time, so "ha"
        // passes through the state of "h" on its way.
        dialog.Filter()->clear();
        QTest::keyClicks(dialog.Filter(), s.typed);
        EXPECT_EQ(Shown(dialog), s.shown) << s.typed;
        EXPECT_EQ(dialog.Chosen(), s.chosen) << s.typed;
        EXPECT_EQ(OpenEnabled(dialog), s.chosen.has_value()) << s.typed;
    }
}

TEST(ArchiveMeshDialog, EnterInTheFilterOpensTheCurrentEntryAndCancelGivesNone) {
    const std::vector<std::string> meshes = {"tiny-head.skn", "tiny-hand.skn"};
    std::optional<std::string> chosen;
    {
        // The script receives a plain QDialog. The cast holds because the only dialog opened while
        // it is in force is the one ChooseArchiveMesh makes.
        Scripted scripted([](QDialog& dialog) {
            auto& d = static_cast<app::ArchiveMeshDialog&>(dialog);
            // Typed in capitals, the filter leaves only the second name, so getting tiny-hand.skn
            // back proves that Enter takes the filtered choice and not the first row.
            QTest::keyClicks(d.Filter(), "HAND");
            QTest::keyClick(d.Filter(), Qt::Key_Return);
            return d.result();
        });
        chosen = app::ChooseArchiveMesh(nullptr, Skins(), meshes);
        EXPECT_EQ(*scripted.titles, std::vector<std::string>{"Open from Archive"});
    }
    EXPECT_EQ(chosen, "tiny-hand.skn");
    {
        Scripted scripted([](QDialog& dialog) {
            dialog.reject();
            return dialog.result();
        });
        EXPECT_EQ(app::ChooseArchiveMesh(nullptr, Skins(), meshes), std::nullopt);
    }
}

TEST(ArchiveMenu, TheCommandFollowsTheOpenCommandAndTheRendererMenuKeepsItsPlace) {
    const auto& bar = ui::MenuBarLayout();
    const auto& file = bar[ui::kPopupFile].items;
    // Starting at the size means that a missing load command fails the assertion below instead of
    // indexing past the end.
    std::size_t load = file.size();
    for (std::size_t i = 0; i < file.size(); ++i)
        if (file[i].command == ui::kCmdLoadSkin) load = i;
    ASSERT_LT(load + 1, file.size());
    EXPECT_EQ(file[load + 1].command, ui::kCmdOpenFromArchive);
    EXPECT_STREQ(file[load + 1].text, "Open from Archive...");
    EXPECT_STREQ(bar[ui::kPopupRenderer].title, "&Renderer");
}

class OpenFromArchive : public app_test::DispatchFixture {
protected:
    // The base class sets up the shell first; the hooks are then replaced with ones that answer
    // from this fixture's members and record what they were given.
    void SetUp() override {
        DispatchFixture::SetUp();
        shell.askOpenArchiveFile = [this](const std::string& title) { return Answer(title); };
        shell.chooseArchiveMesh = [this](const std::string& archive, const std::vector<std::string>& meshes) {
            // The archive's name and a colon go in even when the list is empty, so an empty
            // offered means that the chooser was not called at all.
            offered = archive + ":";
            for (const std::string& m : meshes) offered += " " + m;
            return pick;
        };
        shell.skinOpened = [this](const std::string& skin, const std::string& bitmap) { opened = skin + " | " + bitmap; };
    }
    // No value stands for a user who cancels the mesh list.
    std::optional<std::string> pick;
    std::string offered, opened;
};

TEST_F(OpenFromArchive, OpensTheChosenMeshWithItsTextureFromTheArchiveOrItsSibling) {
    answers = {Skins()};
    pick = "tiny-hand.skn";
    Run(ui::kCmdOpenFromArchive);
    EXPECT_EQ(asked, std::vector<std::string>{"Open a FAR Archive"});
    EXPECT_EQ(offered, Skins() + ": tiny-head.skn tiny-hand.skn");
    // This mesh is in the skins archive and its bitmap in the textures archive, so the two halves
    // name different files.
    EXPECT_EQ(opened, Skins() + ":tiny-hand.skn | " + Textures() + ":tiny-hand.bmp");
    const skin::SkinRecord* record = scene::SkinRecordOf(stage, Visual());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->skinName, "tiny-hand");
    EXPECT_EQ(record->textureIsBlank, 0);
    EXPECT_EQ(record->texturePath, Textures() + ":tiny-hand.bmp");
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();

    answers = {Skins()};
    pick = "tiny-head.skn";
    Run(ui::kCmdOpenFromArchive);
    // Here the bitmap comes from the mesh's own archive.
    EXPECT_EQ(opened, Skins() + ":tiny-head.skn | " + Skins() + ":tiny-head.bmp");
    EXPECT_EQ(scene::SkinRecordOf(stage, Visual())->skinName, "tiny-head");
}

TEST_F(OpenFromArchive, CancellingOrAnArchiveWithoutMeshesOpensNothing) {
    const std::string noMeshes = (dir / "none.far").string();
    {
        // An archive with no entries is still a valid archive, so it must give the "holds no"
        // message and not the "failed to open" one.
        const auto bytes = archive::WriteFar({});
        std::ofstream(noMeshes, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::string notFar = (dir / "text.far").string();
    std::ofstream(notFar) << "not an archive, only a line of text";
    struct Case {
        std::optional<std::string> archive, pick;
        const char* error;  // the error box's text, or none
        bool offered;
    };
    // The chooser is reached in one case only, the one where the archive opens and holds meshes.
    // In the last four cases pick has a value, so nothing but the earlier stop keeps a mesh from
    // opening.
    const Case cases[] = {
        {std::nullopt, "tiny-head.skn", nullptr, false},
        {Skins(), std::nullopt, nullptr, true},
        {Textures(), "tiny-hand.bmp", "The Archive holds no Skin (Mesh) Files\n", false},
        {noMeshes, "x.skn", "The Archive holds no Skin (Mesh) Files\n", false},
        {notFar, "x.skn", "Failed to open the Archive\nNot a FAR archive: it does not start with FAR!byAZ", false},
        {(dir / "missing.far").string(), "x.skn", "Failed to open the Archive\nCannot open the archive: No such file or directory",
         false},
    };
    for (const Case& c : cases) {
        errors.Clear();
        offered.clear();
        opened.clear();
        answers = {c.archive};
        pick = c.pick;
        Run(ui::kCmdOpenFromArchive);
        EXPECT_EQ(Visual(), nullptr);
        EXPECT_EQ(opened, "");
        EXPECT_EQ(!offered.empty(), c.offered);
        if (c.error) {
            ASSERT_EQ(errors.Messages().size(), 1u);
            // rfind from position 0 tests only the start of the text, so the message may go on
            // after the expected words.
            EXPECT_EQ(errors.Last().rfind(c.error, 0), 0u) << errors.Last();
        } else {
            EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
        }
    }
}

// A mesh as the game names it, whose texture line names its bitmap, stored in the archive in another case;
// a mesh whose texture is nowhere opens blank, and the status bar says what was looked for.
TEST_F(OpenFromArchive, AMeshOpensWithTheTextureItsTextureLineNamesAndSaysWhenThereIsNone) {
    std::vector<std::uint8_t> hand, bitmap;
    archive::Problem problem;
    ASSERT_TRUE(archive::ReadMember({Skins(), "tiny-hand.skn"}, &hand, &problem)) << problem.words;
    ASSERT_TRUE(archive::ReadMember({Textures(), "tiny-hand.bmp"}, &bitmap, &problem)) << problem.words;
    const std::string text(hand.begin(), hand.end());
    // The fixture's bones and vertices under another name and texture line.
    auto named = [&](const std::string& lines) {
        // The inner find gives the end of the first line and the outer one the end of the second,
        // so the copy starts at the third line. The two lines passed in take the place of those
        // dropped, which keeps the line count the same.
        const std::string skin = lines + text.substr(text.find('\n', text.find('\n') + 1) + 1);
        return std::vector<std::uint8_t>(skin.begin(), skin.end());
    };
    // The texture line differs from the stored entry c798falgt_x.BMP in the case of its letters,
    // and it has no extension.
    const std::vector<std::uint8_t> skin = named("xskin-c798fa_x-HEAD-HEAD\nC798FAlgt_x\n");
    const std::vector<std::uint8_t> bare = named("xskin-bare-HEAD-HEAD\nC798FAlgt_y\n");
    const std::vector<archive::FarInput> entries = {
        {"xskin-c798fa_x-HEAD-HEAD.skn", skin}, {"c798falgt_x.BMP", bitmap}, {"xskin-bare-HEAD-HEAD.skn", bare}};
    const std::vector<std::uint8_t> far = archive::WriteFar(entries);
    // The process id in the name keeps test runs that go on at the same time from writing the same
    // file.
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / ("open-from-archive-" + std::to_string(::getpid()) + ".far");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(far.data()), std::streamsize(far.size()));

    answers = {path.string()};
    pick = "xskin-c798fa_x-HEAD-HEAD.skn";
    Run(ui::kCmdOpenFromArchive);
    const skin::SkinRecord* record = scene::SkinRecordOf(stage, Visual());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->textureIsBlank, 0);
    // The path carries the entry's name as the archive spells it, not as the texture line does.
    EXPECT_EQ(record->texturePath, path.string() + ":c798falgt_x.BMP");
    EXPECT_EQ(statusBar.Note(), "");

    answers = {path.string()};
    pick = "xskin-bare-HEAD-HEAD.skn";
    Run(ui::kCmdOpenFromArchive);
    EXPECT_EQ(scene::SkinRecordOf(stage, Visual())->textureIsBlank, 1);
    // Nothing follows the bar because the bitmap's name is empty when no texture was found.
    EXPECT_EQ(opened, path.string() + ":xskin-bare-HEAD-HEAD.skn | ");
    // Two names are tried: the one from the texture line, then the mesh's own name with the bitmap
    // extension.
    EXPECT_EQ(statusBar.Note(), "No texture found for xskin-bare-HEAD-HEAD.skn (looked for C798FAlgt_y.bmp, "
                                "xskin-bare-HEAD-HEAD.bmp beside it, in archives and on the search path); it shows the "
                                "blank texture");
    // A missing texture is told in the status bar only; the mesh still opens, so no error box may
    // appear.
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
    std::filesystem::remove(path);
}

}  // namespace
