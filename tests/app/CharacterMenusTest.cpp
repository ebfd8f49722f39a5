// Characters opened from character files in the program: View > Skin Tone switches every skin's texture,
// a file of several suits asks which one by every way in, and Save Character writes the changed skins
// with the character file, asked about once for them all before they would be lost.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

#include "../support/FolderBytes.h"
#include "../support/ScratchDir.h"

#include "app/CharacterMenus.h"
#include "app/InputRouter.h"
#include "app/MainFrame.h"
#include "app/OpenFiles.h"
#include "app/Prompter.h"
#include "app/QtMenus.h"
#include "app/RecentFiles.h"
#include "app/Shell.h"
#include "doc/Commands.h"
#include "doc/Workspace.h"
#include "rm/Viewport.h"
#include "scene/ViewCamera.h"
#include "state/AppState.h"
#include "skin/SaveFile.h"
#include "ui/CommandIds.h"
#include "warp/EditCommands.h"

namespace {

namespace fs = std::filesystem;
using character::Tone;

// Answers the message boxes with button, the suit list by choosing suitRow (-1: cancel); keeps what it was shown.
class Answering : public app::Prompter {
public:
    void Message(QWidget*, const std::string&, const std::string& text) override { messages.push_back(text); }
    int Run(QDialog& dialog) override {
        dialogs.push_back(dialog.windowTitle().toStdString());
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            questions.push_back(box->text().toStdString());
            return button;
        }
        if (auto* suits = dynamic_cast<app::SuitDialog*>(&dialog)) {
            offered = suits->List()->count();
            if (suitRow < 0) return QDialog::Rejected;
            suits->List()->setCurrentRow(suitRow);
            return QDialog::Accepted;
        }
        return QDialog::Rejected;  // a save dialog would be asked here: none should be
    }
    int button = QMessageBox::Cancel;
    int suitRow = -1;
    int offered = 0;
    std::vector<std::string> messages, dialogs, questions;
};

class CharacterMenus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(QApplication::instance(), nullptr);
        QSettings().remove("RecentFiles");
        auto prompter = std::make_unique<Answering>();
        answers = prompter.get();
        previous_ = app::SetPrompter(std::move(prompter));
        fs::copy(std::string(PLINDRA_SAMPLES_DIR) + "/character", dir);
    }
    void TearDown() override {
        skin::SetSaveFaultForTesting(std::nullopt);
        for (doc::SkinDocument* d : Workspace().Documents()) doc::MarkSaved(Workspace(), *d);  // the shutdown asks nothing
        shell.Shutdown();
        app::SetPrompter(std::move(previous_));
        QSettings().remove("RecentFiles");
    }
    void Start(std::vector<std::string> files) {
        app::ShellOptions options;
        options.resizeDelayMs = 0;
        options.files = std::move(files);
        ASSERT_TRUE(shell.Start(options));
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    doc::Workspace& Workspace() { return shell.GetSession().workspace; }
    doc::Character& Last() { return *Workspace().Characters().back(); }
    static std::vector<std::string> Textures(const doc::Character& character) {
        std::vector<std::string> out;
        for (const auto& skin : character.Skins()) out.push_back(fs::path(skin->Record().texturePath).filename().string());
        return out;
    }
    std::map<std::string, std::string> Folder() const { return test::FolderBytes(dir); }
    void Turn(doc::SkinDocument& skin) {
        doc::ChooseBone(Workspace(), skin, 0);
        doc::Step(Workspace(), skin, *warp::FindStepCommand(ui::kCmdRotateOut));
        ASSERT_TRUE(skin.Modified());
    }
    // Which tones the submenu offers (enabled) and which is checked.
    std::string Tones() {
        shell.Characters()->Update();
        std::string out;
        for (const Tone tone : character::kTones) {
            const QAction* item = shell.Characters()->ToneAction(tone);
            out += item->isEnabled() ? (item->isChecked() ? "[x]" : "[ ]") : " - ";
        }
        return out;
    }

    app::Shell shell;
    Answering* answers = nullptr;
    const test::ScratchDir dir{"plindra-character-menus"};

private:
    std::unique_ptr<app::Prompter> previous_;
};

TEST_F(CharacterMenus, SkinToneSwitchesEverySkinOfTheSelectedCharacterAmongTheTonesOnDisk) {
    Start({Path("plain-adult.cmx")});
    doc::Character& character = Last();
    ASSERT_EQ(character.Skins().size(), 4u);
    // In the View popup, right below the texture items.
    const QList<QAction*> view = shell.Menus()->Popup(ui::kPopupView)->Widget()->actions();
    const auto at = std::find(view.begin(), view.end(), shell.Characters()->ToneMenu()->menuAction());
    ASSERT_NE(at, view.end());
    EXPECT_EQ(*(at - 1), shell.Menus()->ActionFor(ui::kCmdNewTexture));
    // Light and medium are on disk, dark is not.
    EXPECT_EQ(Tones(), "[x][ ] - ");
    EXPECT_TRUE(shell.Menus()->IsCommandEnabled(ui::kCmdSaveCharacter));

    shell.Characters()->ToneAction(Tone::Medium)->trigger();
    EXPECT_EQ(Textures(character),
              (std::vector<std::string>{"b001plainmed_01.bmp", "c001plainmed_01.bmp", "hmlomed.bmp", "hmromed.bmp"}));
    EXPECT_EQ(Tones(), "[ ][x] - ");
    // A view change: nothing is modified, so nothing is asked at the end.
    EXPECT_TRUE(Workspace().ModifiedDocuments().empty());
    EXPECT_TRUE(answers->messages.empty());

    // A hand without its light texture keeps the one it shows, and the user is told.
    fs::remove(dir / "hmrolgt.bmp");
    shell.Characters()->ToneAction(Tone::Light)->trigger();
    EXPECT_EQ(Textures(character),
              (std::vector<std::string>{"b001plainlgt_01.bmp", "c001plainlgt_01.bmp", "hmlolgt.bmp", "hmromed.bmp"}));
    ASSERT_EQ(answers->messages.size(), 1u);
    EXPECT_NE(answers->messages[0].find("xskin-hmro-R_HAND-HAND"), std::string::npos) << answers->messages[0];

    // A skin opened alone has no tones and no character file to save.
    shell.OpenFiles({{app::FileRole::Skin, std::string(PLINDRA_SAMPLES_DIR) + "/hands.skn", {}}});
    EXPECT_EQ(Tones(), " -  -  - ");
    EXPECT_FALSE(shell.Characters()->ToneMenu()->isEnabled());
    EXPECT_FALSE(shell.Menus()->IsCommandEnabled(ui::kCmdSaveCharacter));
}

TEST_F(CharacterMenus, AFileOfTwoSuitsAsksWhichOneByEveryWayIn) {
    Start({});
    const std::string twoSuits = Path("two-suits.cmx");
    app::ShellServices& services = shell.Input()->Services();
    services.askOpenCharacterFile = [&](const std::string&) { return std::optional<std::string>(twoSuits); };
    const auto drop = [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(twoSuits))});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shell.Main(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(shell.Main(), &event);
    };
    const auto recent = [&] {
        shell.Recent()->Rebuild();
        ASSERT_FALSE(shell.Recent()->Widget()->actions().isEmpty());
        shell.Recent()->Widget()->actions().front()->trigger();
    };
    struct Case {
        const char* way;
        std::function<void()> open;
        int row;  // -1: cancelled
    };
    const std::vector<Case> cases{
        {"drop on an empty scene", drop, 1},
        {"menu", [&] { shell.Input()->Command(ui::kCmdOpenCharacter); }, 1},
        {"menu, cancelled", [&] { shell.Input()->Command(ui::kCmdOpenCharacter); }, -1},
        {"command line", [&] { shell.OpenFiles({{app::FileRole::Character, twoSuits, {}}}); }, 0},
        {"recent files", recent, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        const std::size_t before = Workspace().Characters().size();
        answers->suitRow = c.row;
        answers->dialogs.clear();
        answers->offered = 0;
        c.open();
        EXPECT_EQ(answers->dialogs, (std::vector<std::string>{app::kChooseSuitTitle}));
        EXPECT_EQ(answers->offered, 2);
        if (c.row < 0) {
            EXPECT_EQ(Workspace().Characters().size(), before);
            continue;
        }
        ASSERT_EQ(Workspace().Characters().size(), before + 1);
        EXPECT_EQ(Last().Source()->suit, c.row == 0 ? "B001Plain_01" : "H001Hands");
        EXPECT_EQ(Last().Skins().size(), c.row == 0 ? 4u : 2u);
    }
    EXPECT_TRUE(answers->messages.empty()) << answers->messages.front();
    // A file of one suit opens without the question.
    answers->dialogs.clear();
    shell.OpenFiles({{app::FileRole::Character, Path("plain-adult.cmx"), {}}});
    EXPECT_TRUE(answers->dialogs.empty());
    EXPECT_EQ(Last().Skins().size(), 4u);
}

// A character opens framed, whichever suit: the hands alone are not two slivers in the start view.
TEST_F(CharacterMenus, ACharacterOpensFramed) {
    struct Case {
        int row;
        const char* suit;
    };
    for (const Case c : {Case{0, "whole figure"}, Case{1, "hands alone"}}) {
        SCOPED_TRACE(c.suit);
        Start({});
        answers->suitRow = c.row;
        shell.OpenFiles({{app::FileRole::Character, Path("two-suits.cmx"), {}}});
        const state::AppState& app = Workspace().stage.app;
        rm::Box box;
        ASSERT_TRUE(scene::SkinsBox(Workspace().stage, *app.scene, &box));
        const scene::ViewShape shape{app.viewport->GetField(),
                                     float(app.viewport->GetWidth()) / float(app.viewport->GetHeight())};
        const float share = scene::ScreenShare(scene::CurrentPose(*app.scene, *app.pivot, *app.camera), box, shape);
        EXPECT_GT(share, 0.7f);
        EXPECT_LT(share, 0.9f);
        shell.Shutdown();
    }
}

// Closing with changed skins of a character asks once, listing exactly those skins; Save writes them and
// the character file with no dialog, Cancel keeps everything, and a failing disk is said with each file.
TEST_F(CharacterMenus, UnsavedSkinsOfACharacterAreOneQuestionAndSaveWritesThemAll) {
    Start({Path("plain-adult.cmx")});
    doc::Character& character = Last();
    ASSERT_EQ(character.Skins().size(), 4u);
    doc::SkinDocument& body = *character.Skins()[0];
    doc::SkinDocument& head = *character.Skins()[1];
    Turn(body);
    Turn(head);
    const std::map<std::string, std::string> before = Folder();
    struct Case {
        const char* name;
        int button;
        bool failingDisk;
        bool closes;
    };
    for (const Case& c : {Case{"cancel", QMessageBox::Cancel, false, false}, Case{"save to a failing disk", QMessageBox::Save, true, false},
                          Case{"save", QMessageBox::Save, false, true}}) {
        SCOPED_TRACE(c.name);
        answers->button = c.button;
        answers->questions.clear();
        answers->messages.clear();
        answers->dialogs.clear();
        if (c.failingDisk) skin::SetSaveFaultForTesting(skin::SaveFault{skin::SaveStage::Write, ENOSPC, 10});
        EXPECT_EQ(shell.Main()->close(), c.closes);
        skin::SetSaveFaultForTesting(std::nullopt);
        ASSERT_EQ(answers->questions.size(), 1u);
        EXPECT_EQ(answers->dialogs.size(), 1u);  // the question alone: no save dialog for the character's skins
        const std::string& question = answers->questions[0];
        EXPECT_NE(question.find("    xskin-b001plain_01-PELVIS-BODY\n"), std::string::npos) << question;
        EXPECT_NE(question.find("    xskin-c001plain_01-HEAD-HEAD\n"), std::string::npos) << question;
        EXPECT_EQ(question.find("HAND"), std::string::npos) << question;
        EXPECT_EQ(body.Modified() && head.Modified(), !c.closes);
        if (!c.closes) {
            EXPECT_TRUE(Folder() == before);
        }
        if (c.failingDisk) {
            ASSERT_EQ(answers->messages.size(), 1u);
            EXPECT_NE(answers->messages[0].find("Could not write " + Path("xskin-b001plain_01-PELVIS-BODY.skn")), std::string::npos)
                << answers->messages[0];
            EXPECT_NE(answers->messages[0].find("Could not write " + Path("xskin-c001plain_01-HEAD-HEAD.skn")), std::string::npos)
                << answers->messages[0];
        } else {
            EXPECT_TRUE(answers->messages.empty());
        }
        shell.GetSession().window.quitRequested = false;
        shell.Main()->show();
    }
    std::map<std::string, std::string> after = Folder();
    for (const char* changed : {"xskin-b001plain_01-PELVIS-BODY.skn", "xskin-c001plain_01-HEAD-HEAD.skn"}) {
        EXPECT_TRUE(after[changed] != before.at(changed)) << changed;
        after[changed] = before.at(changed);
    }
    EXPECT_TRUE(after == before);  // the hands and the character file as they were, byte for byte

    // File > Save Character does the same for the selected skin's character, with no question.
    doc::SkinDocument& hand = *character.Skins()[2];
    Turn(hand);
    answers->dialogs.clear();
    shell.Input()->Command(ui::kCmdSaveCharacter);
    EXPECT_FALSE(hand.Modified());
    EXPECT_TRUE(answers->dialogs.empty());
    EXPECT_TRUE(Folder()["xskin-hmlo-L_HAND-HAND.skn"] != before.at("xskin-hmlo-L_HAND-HAND.skn"));
}

}  // namespace
