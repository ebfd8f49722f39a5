// Modified skins are not lost without a question: closing the window, Exit, Ctrl+Q and deleting the skin
// ask once with Save, Discard and Cancel, answered here by script.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <cerrno>

#include "../support/ScratchDir.h"
#include "ScriptedPrompter.h"
#include "app/InputRouter.h"
#include "app/InputTables.h"
#include "app/MainFrame.h"
#include "app/OpenFiles.h"
#include "app/QtMenus.h"
#include "app/Shell.h"
#include "app/UnsavedWork.h"
#include "app/ViewWidget.h"
#include "doc/Workspace.h"
#include "rm/Frame.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"
#include "skin/SaveFile.h"
#include "skin/SkinRecord.h"
#include "state/AppState.h"
#include "ui/CommandIds.h"

namespace {

namespace fs = std::filesystem;

// What the script does with each dialog: the question's button, and for the save dialog a file name
// (empty: cancel).
struct Answers {
    // Cancel is the default, so a question that a test did not plan for keeps the window and the
    // skin.
    QMessageBox::StandardButton button = QMessageBox::Cancel;
    std::string saveAs;
    std::vector<std::string> questions;  // the question's text, each time it is asked
};

// Each test runs a full shell with hands.skn opened. The script reads answers at the moment a
// dialog comes up, so a test steers the next dialog by changing answers beforehand and need not
// install a new script.
class UnsavedWork : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(QApplication::instance(), nullptr);
        // Installed before the shell starts, so that a dialog raised during the start is answered
        // as well.
        scripted = std::make_unique<apptest::Scripted>([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                answers.questions.push_back(box->text().toStdString());
                return int(answers.button);
            }
            // The cast of a reference throws std::bad_cast for any dialog that is neither a
            // message box nor a file dialog, so an unplanned one cannot pass as answered.
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            if (answers.saveAs.empty()) return int(QDialog::Rejected);
            files.setDirectory(QString::fromStdString(dir.String()));
            files.selectFile(QString::fromStdString(answers.saveAs));
            // Called through the QDialog reference because QFileDialog declares accept protected.
            // The virtual call still runs the file dialog's own checks, and result() then tells
            // whether the name was taken.
            dialog.accept();
            return files.result();
        });
        app::ShellOptions options;
        options.resizeDelayMs = 0;
        options.skinPath = PLINDRA_SAMPLES_DIR "/hands.skn";
        ASSERT_TRUE(shell.Start(options));
        record = scene::SkinRecordOf(shell.GetSession().workspace.stage, shell.GetSession().workspace.stage.picked.visual);
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override {
        // The fault is set through a free function and not held by the fixture, so it is cleared
        // here before anything else can save.
        skin::SetSaveFaultForTesting(std::nullopt);
        if (record) SetModified(false);  // the shutdown itself asks nothing
        shell.Shutdown();
        // Goes after the shutdown, so a dialog raised while shutting down still meets the script.
        scripted.reset();
    }
    // Looks at visuals hanging directly on the scene's child frames, and counts those with a skin
    // record; other visuals are passed over.
    std::size_t Skins() {
        std::size_t n = 0;
        for (const auto& frame : shell.App().scene->GetChildren())
            for (const auto& visual : frame->GetVisuals())
                if (scene::SkinRecordOf(shell.GetSession().workspace.stage, visual.get())) ++n;
        return n;
    }
    std::vector<std::string>& Titles() { return *scripted->titles; }
    // The document of record with unsaved work, or at its saved state.
    void SetModified(bool modified) {
        // The document is found by the address of its record. Other documents keep their state,
        // and without a match nothing changes.
        for (doc::SkinDocument* d : shell.GetSession().workspace.Documents()) {
            if (&d->Record() != record) continue;
            if (modified)
                d->GetHistory().ForgetSaved();
            else
                d->GetHistory().MarkSaved();
            // Comes after the saved mark has been moved, so that the document follows the new mark
            // and not the old one.
            d->FollowHistory();
        }
    }

    app::Shell shell;
    Answers answers;
    // Its lambda uses the fixture's answers and dir, so TearDown resets it while both still exist.
    std::unique_ptr<apptest::Scripted> scripted;
    // Points to a record held elsewhere. It has to be looked up again after a change that replaces
    // the record, and is null once a test has deleted the skin.
    skin::SkinRecord* record = nullptr;
    const test::ScratchDir dir{"plindra-unsaved"};
};

TEST_F(UnsavedWork, ClosingTheWindowAsksOnceAndEachAnswerDoesItsPart) {
    struct Case {
        const char* name;
        QMessageBox::StandardButton button;
        std::string saveAs;
        std::optional<skin::SaveFault> fault;  // none: the disk takes everything
        bool closes;
        std::vector<std::string> titles;
    };
    // The rows share one shell, so their order counts: after the third row the skin's path is
    // kept.skn, and the later questions name "kept". In the last row "Plindra" comes up twice, yet
    // one question is counted, so the second does not go into answers.questions.
    const std::vector<Case> cases{
        {"discard", QMessageBox::Discard, "", std::nullopt, true, {"Plindra"}},
        {"cancel", QMessageBox::Cancel, "", std::nullopt, false, {"Plindra"}},
        {"save", QMessageBox::Save, "kept.skn", std::nullopt, true, {"Plindra", "Save Skin File"}},
        {"save, its dialog cancelled", QMessageBox::Save, "", std::nullopt, false, {"Plindra", "Save Skin File"}},
        {"save to a full disk", QMessageBox::Save, "full.skn", skin::SaveFault{skin::SaveStage::Write, ENOSPC, 100}, false,
         {"Plindra", "Save Skin File", "Plindra"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetModified(true);
        answers = {c.button, c.saveAs, {}};
        Titles().clear();
        // Read before closing, because a successful save changes skinPath: in the "save" row the
        // question says "hands", while the stem afterwards is "kept".
        const std::string name = fs::path(record->skinPath).stem().string();  // "kept" once saved as kept.skn
        skin::SetSaveFaultForTesting(c.fault);
        const bool closed = shell.Main()->close();
        skin::SetSaveFaultForTesting(std::nullopt);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(Titles(), c.titles);
        ASSERT_EQ(answers.questions.size(), 1u);
        // The four spaces and the line end are part of the match, so a longer name that merely
        // begins with this one does not pass.
        EXPECT_NE(answers.questions[0].find("    " + name + "\n"), std::string::npos) << answers.questions[0];
        if (!c.saveAs.empty()) {
            // A failed save must leave no file under the new name: kept.skn exists afterwards,
            // full.skn does not.
            EXPECT_EQ(fs::exists(dir / c.saveAs), !c.fault);
        }
        if (c.button == QMessageBox::Save) {
            EXPECT_EQ(record->modified, c.closes ? 0u : 1u);
        }
        // Takes back the quit request and shows the window again, so the next row starts from an
        // open window.
        shell.GetSession().window.quitRequested = 0;
        shell.Main()->show();
    }
}

TEST_F(UnsavedWork, NothingModifiedClosesWithoutAQuestion) {
    SetModified(false);
    EXPECT_TRUE(shell.Main()->close());
    EXPECT_TRUE(Titles().empty());
}

// The records are built by hand: one has just a name, the other just a path, of which the text
// shows the stem without folder and extension.
TEST_F(UnsavedWork, TheQuestionNamesEveryModifiedSkinOnce) {
    skin::SkinRecord first, second;
    first.skinName = "hands";
    second.skinPath = "/x/xskin-b005fafit_01-PELVIS-BODY.skn";
    const std::string text = app::UnsavedWorkText({&first, &second});
    EXPECT_NE(text.find("    hands\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    xskin-b005fafit_01-PELVIS-BODY\n"), std::string::npos) << text;
    EXPECT_NE(text.find("These skins"), std::string::npos) << text;
    EXPECT_NE(app::UnsavedWorkText({&first}).find("This skin"), std::string::npos);
}

TEST_F(UnsavedWork, DeletingAModifiedSkinAsksForThatSkin) {
    struct Case {
        QMessageBox::StandardButton button;
        bool modified;
        std::size_t questions;
        bool deleted;
    };
    for (const Case& c : {Case{QMessageBox::Cancel, true, 1, false}, Case{QMessageBox::Discard, true, 1, true},
                          Case{QMessageBox::Cancel, false, 0, true}}) {
        SCOPED_TRACE(std::to_string(int(c.button)) + (c.modified ? " modified" : " unchanged"));
        // The Discard row deleted the skin, so the last row opens the file again. The command
        // deletes the selection, so it relies on the opened skin being selected.
        if (!record) {
            doc::SkinDocument* opened = shell.GetSession().workspace.OpenSkin(PLINDRA_SAMPLES_DIR "/hands.skn", "");
            ASSERT_NE(opened, nullptr);
            record = &opened->Record();
        }
        answers.questions.clear();
        SetModified(c.modified);
        answers.button = c.button;
        const std::size_t before = Skins();
        shell.Input()->Command(ui::kCmdDeleteSelected);
        EXPECT_EQ(answers.questions.size(), c.questions);
        EXPECT_EQ(Skins(), c.deleted ? before - 1 : before);
        // The record went with the skin. Null makes the next row open a new one and keeps TearDown
        // from using the old pointer.
        if (c.deleted) record = nullptr;
    }
}

// Every change undo can take back marks the skin, so closing asks about it; undoing it back to the opened
// state clears the mark and closing asks nothing. Each kind of change from a freshly opened skin.
TEST_F(UnsavedWork, EveryKindOfChangeIsAskedAboutUntilItIsUndone) {
    // The fixture's warp file, aimed at a bone of the hands.
    const fs::path warp = dir / "shape.wrp";
    {
        std::ifstream in(PLINDRA_TEST_DATA_DIR "/shape.wrp");
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        ASSERT_NE(body.find("L_ARM"), std::string::npos);
        body.replace(body.find("L_ARM"), 5, "L_HAND");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a case loads it.
        std::ofstream(warp) << body;
    }
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const auto command = [this](int id) { return [this, id] { shell.Input()->Command(id); }; };
    const std::vector<Case> cases{
        {"warp step", command(ui::kCmdRotateOut)},
        {"split faces", command(ui::kCmdSplitFaces)},
        {"warp file from the menu", [this, command] {
             // The script answers open dialogs from saveAs too, picking the altered copy in dir.
             // It is set here because the loop resets answers just before the change.
             answers.saveAs = "shape.wrp";
             command(ui::kCmdLoadWarpFile)();
         }},
        {"warp file from the command line",
         [this, warp] { shell.OpenFiles({{app::FileRole::Warp, warp.string(), ""}}); }},
        {"pose mode", command(ui::kCmdPoseMode)},
        {"skeleton", command(ui::kCmdAdultBones)},
        {"linking", command(ui::kCmdLinkBonePairs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases work on the same shell, so this also checks that the undo of the case before
        // went all the way back.
        ASSERT_EQ(record->modified, 0u);
        answers = {QMessageBox::Cancel, "", {}};
        c.change();
        record = scene::SkinRecordOf(shell.GetSession().workspace.stage, shell.GetSession().workspace.stage.picked.visual);  // a split makes a new one
        ASSERT_NE(record, nullptr);
        EXPECT_NE(shell.Main()->windowTitle().toStdString().find(" *]"), std::string::npos)
            << shell.Main()->windowTitle().toStdString();
        EXPECT_FALSE(shell.Main()->close()) << "Cancel keeps the window";
        EXPECT_EQ(answers.questions.size(), 1u);
        shell.GetSession().window.quitRequested = false;
        shell.Main()->show();

        answers.questions.clear();
        shell.Input()->Command(ui::kCmdUndo);
        // Undoing a split can bring another record back, so the pointer is looked up again before
        // it is read.
        record = scene::SkinRecordOf(shell.GetSession().workspace.stage, shell.GetSession().workspace.stage.picked.visual);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->modified, 0u);
        EXPECT_EQ(shell.Main()->windowTitle().toStdString().find(" *]"), std::string::npos);
        EXPECT_TRUE(shell.GetSession().workspace.ModifiedDocuments().empty()) << "nothing is left to ask about";
    }
}

TEST_F(UnsavedWork, CtrlQIsExitAndNotTheXAxisLock) {
    EXPECT_EQ(app::AcceleratorCommand(app::kQuitKey, true), 0) << "no accelerator of the tables takes Ctrl+Q";
    QAction* exit = shell.Menus()->ActionFor(ui::kCmdExit);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(exit->text(), "E&xit");

    SetModified(true);
    answers = {QMessageBox::Cancel, "", {}};
    const int lockX = shell.GetSession().workspace.locks.x;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::sendEvent(shell.View(), &press);
    // Both events are handled before sendEvent returns, so the count below is final: press and
    // release together must ask once.
    QCoreApplication::sendEvent(shell.View(), &release);
    EXPECT_EQ(answers.questions.size(), 1u) << "Exit asks about the modified skin";
    EXPECT_EQ(shell.GetSession().workspace.locks.x, lockX);

    exit->trigger();
    // The questions were not cleared since the key press, so this count includes the first one.
    EXPECT_EQ(answers.questions.size(), 2u) << "the menu item asks as well";
}

}  // namespace
