// File > Export glTF... in the shell on Qt's offscreen platform, its dialogs answered by script: the open
// character goes out whole with the skill ticked in the skills dialog; and the dialog's own choices.
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QRadioButton>

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../interop/GltfTestSupport.h"
#include "ScriptedPrompter.h"
#include "app/GltfSkillsDialog.h"
#include "app/QtMenus.h"
#include "app/Shell.h"
#include "ui/CommandIds.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::vector<doc::SkillListing>& skills) {
    std::vector<std::string> names;
    for (const doc::SkillListing& s : skills) names.push_back(s.name);
    return names;
}

// The sample character in a folder of its own with the sample skills beside it.
class GltfExportShell : public ::testing::Test {
protected:
    // Each test process gets a folder of its own, since the process id is part of the name.
    // Clearing it first matters because copy_file without options throws when the target already
    // exists, so leftovers of an earlier process with the same id would stop the set-up.
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / ("gltf-shell-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& e : fs::directory_iterator(PLINDRA_SAMPLES_DIR "/character")) fs::copy_file(e.path(), dir_ / e.path().filename());
        for (const char* name : {"walk-skills.cmx", "a2o-walk.cfp", "a2o-wave.cfp"})
            fs::copy_file(fs::path(PLINDRA_SAMPLES_DIR) / name, dir_ / name);
    }
    void TearDown() override {
        // The shell is shut down before the folder it opened its files from is removed.
        shell_.Shutdown();
        fs::remove_all(dir_);
    }

    app::Shell shell_;
    fs::path dir_;
};

TEST_F(GltfExportShell, TheOpenCharacterGoesOutWithTheTickedSkill) {
    app::ShellOptions options;
    options.files = {(dir_ / "plain-adult.cmx").string()};
    options.resizeDelayMs = 0;
    ASSERT_TRUE(shell_.Start(options));
    const fs::path out = dir_ / "figure.glb";
    std::vector<std::string> offered;
    // The script must be in place before the action is triggered, as it answers the dialogs while
    // the export runs. It tells the two apart by their dynamic type.
    apptest::Scripted scripted([&](QDialog& dialog) {
        if (auto* files = dynamic_cast<QFileDialog*>(&dialog)) {
            // The directory is set first because selectFile gets only the bare name, figure.glb.
            files->setDirectory(QString::fromStdString(dir_.string()));
            files->selectFile(QString::fromStdString(out.filename().string()));
        } else if (auto* skills = dynamic_cast<app::GltfSkillsDialog*>(&dialog)) {
            for (int i = 0; i < skills->List()->count(); ++i) {
                offered.push_back(skills->List()->item(i)->text().toStdString());
                if (skills->List()->item(i)->text() == "a2o-wave") skills->List()->item(i)->setCheckState(Qt::Checked);
            }
        }
        // Accepting sets the dialog's result, which is then handed back as the script's answer.
        dialog.accept();
        return dialog.result();
    });
    shell_.Menus()->ActionFor(ui::kCmdExportGltf)->trigger();
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
    EXPECT_EQ(*scripted.titles, (std::vector<std::string>{"Export glTF", "Export glTF Skills"}));
    EXPECT_EQ(offered, (std::vector<std::string>{"a2o-walk", "a2o-wave"}));
    std::ifstream in(out, std::ios::binary);
    const tinygltf::Model m = interop::test::Parse({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    EXPECT_EQ(m.meshes.size(), 4u);
    // This one must stop the test on failure, as the next check indexes the first animation.
    ASSERT_EQ(m.animations.size(), 1u);
    EXPECT_EQ(m.animations[0].name, "a2o-wave");
    const interop::test::Verdict v = interop::test::Validate({out.string()});
    EXPECT_TRUE(v.valid) << v.output;
}

// None at first; ticking a skill chooses from the list; All takes every one; Cancel chooses nothing.
TEST(GltfSkillsDialog, ChoosesNoneTheTickedOrAll) {
    const std::vector<doc::SkillListing> found{{"a2o-walk", "w.cmx"}, {"a2o-wave", "w.cmx"}, {"a2o-sit", "s.cmx"}};
    app::GltfSkillsDialog dialog(nullptr, found);
    EXPECT_TRUE(dialog.NoSkills()->isChecked());
    EXPECT_TRUE(dialog.Chosen().empty());
    // The third item is ticked before the first, yet the choice below comes back in list order:
    // a2o-walk, then a2o-sit. The ticks alone move the radio buttons from none to chosen.
    dialog.List()->item(2)->setCheckState(Qt::Checked);
    dialog.List()->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(dialog.ChosenSkills()->isChecked());
    EXPECT_EQ(Names(dialog.Chosen()), (std::vector<std::string>{"a2o-walk", "a2o-sit"}));
    // The file travels with its name: the second chosen skill is the third one found, so it
    // carries s.cmx and not w.cmx.
    EXPECT_EQ(dialog.Chosen()[1].file, "s.cmx");
    dialog.AllSkills()->setChecked(true);
    // a2o-wave was never ticked, so All does not depend on the ticks.
    EXPECT_EQ(Names(dialog.Chosen()), Names(found));
    EXPECT_EQ(dialog.AllSkills()->text().toStdString(), "&All 3 skills found");
    dialog.NoSkills()->setChecked(true);
    EXPECT_TRUE(dialog.Chosen().empty());

    // All is set before the rejection, so the missing result can come only from the cancel and not
    // from an empty choice. A cancelled dialog gives nullopt, while accepting with no skills would
    // be an empty list.
    apptest::Scripted cancel([](QDialog& d) {
        static_cast<app::GltfSkillsDialog&>(d).AllSkills()->setChecked(true);
        d.reject();
        return d.result();
    });
    EXPECT_EQ(app::ChooseGltfSkills(nullptr, found), std::nullopt);
}

}  // namespace
