// The shell's menu, toolbar, bone selector and view reach the command and input tables.
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "app/InputRouter.h"
#include "app/Prompter.h"
#include "app/QtBoneSelector.h"
#include "app/QtMenus.h"
#include "app/QtToolbar.h"
#include "app/Shell.h"
#include "app/ViewWidget.h"
#include "scene/SkinMesh.h"
#include "skin/SkinRecord.h"
#include "state/AppState.h"
#include "ui/CommandIds.h"

namespace {

class ShellInput : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = app::SetPrompter(std::make_unique<apptest::MessageRecorder>(&shown_));
        app::ShellOptions options;
        options.skinPath = std::string(PLINDRA_SAMPLES_DIR) + "/head.skn";
        options.resizeDelayMs = 0;
        ASSERT_TRUE(shell_.Start(options));
        record_ = scene::SkinRecordOf(state::G().SelectedVisual);
        ASSERT_NE(record_, nullptr);
    }
    void TearDown() override {
        shell_.Shutdown();
        app::SetPrompter(std::move(previous_));
    }

    app::Shell shell_;
    skin::SkinRecord* record_ = nullptr;
    std::vector<std::string> shown_;
    std::unique_ptr<app::Prompter> previous_;
};

TEST_F(ShellInput, MenuToolbarSelectorAndKeysRunTheirCommands) {
    shell_.Menus()->ActionFor(ui::kCmdLockX)->trigger();
    EXPECT_EQ(state::G().LockX, 1);
    EXPECT_TRUE(shell_.Menus()->ActionFor(ui::kCmdLockX)->isChecked());
    EXPECT_TRUE(shell_.Toolbar()->IsButtonChecked(ui::kCmdLockX));

    shell_.Toolbar()->ActionFor(ui::kCmdLockX)->trigger();
    EXPECT_EQ(state::G().LockX, 0);
    EXPECT_FALSE(shell_.Menus()->ActionFor(ui::kCmdLockX)->isChecked());

    shell_.Menus()->ActionFor(ui::kCmdSaveCmxFiles)->trigger();
    EXPECT_EQ(state::G().SaveCmxFiles, 0);
    EXPECT_FALSE(shell_.Menus()->ActionFor(ui::kCmdSaveCmxFiles)->isChecked());

    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(shell_.View(), &end);
    EXPECT_NEAR(record_->allScale.x, 1.05f, 1e-6f);

    // The user's final choice in the selector chooses the bone.
    QComboBox* box = shell_.Bones()->Widget();
    ASSERT_GT(box->count(), 2);
    box->setCurrentIndex(0);
    emit box->activated(0);
    EXPECT_EQ(record_->selection, 0u);
    EXPECT_TRUE(shown_.empty()) << shown_.front();
}

}  // namespace
