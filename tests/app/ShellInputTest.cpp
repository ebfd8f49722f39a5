// The shell's menu, toolbar, bone selector and view reach the command and input tables.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include "../support/ShellFixture.h"
#include "MessageRecorder.h"
#include "app/CommandDispatch.h"
#include "app/InputRouter.h"
#include "app/MainFrame.h"
#include "app/Prompter.h"
#include "app/QtBoneSelector.h"
#include "app/QtMenus.h"
#include "app/QtToolbar.h"
#include "app/QtStatusBar.h"
#include "app/QtToolbarCustomize.h"
#include "app/Shell.h"
#include "app/ViewWidget.h"
#include "scene/SkinMesh.h"
#include "skin/SkinRecord.h"
#include "state/AppState.h"
#include "ui/CommandIds.h"

namespace {

using ShellInput = test::ShellFixture;

TEST_F(ShellInput, MenuToolbarSelectorAndKeysRunTheirCommands) {
    shell_.Menus()->ActionFor(ui::kCmdLockX)->trigger();
    EXPECT_EQ(shell_.GetSession().workspace.locks.x, 1);
    EXPECT_TRUE(shell_.Menus()->ActionFor(ui::kCmdLockX)->isChecked());
    EXPECT_TRUE(shell_.Toolbar()->IsButtonChecked(ui::kCmdLockX));

    shell_.Toolbar()->ActionFor(ui::kCmdLockX)->trigger();
    EXPECT_EQ(shell_.GetSession().workspace.locks.x, 0);
    EXPECT_FALSE(shell_.Menus()->ActionFor(ui::kCmdLockX)->isChecked());

    shell_.Menus()->ActionFor(ui::kCmdSaveCmxFiles)->trigger();
    EXPECT_EQ(shell_.GetSession().window.saveCmxFiles, 0);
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

// A refresh that refills the selector hands the keys back to the view, whoever held them: End then
// scales the skin, where the selector would have taken it as a choice of its last entry.
TEST_F(ShellInput, TheRefreshGivesTheKeysBackToTheView) {
    app::MainFrame& main = *shell_.Main();
    QComboBox* box = shell_.Bones()->Widget();
    const std::vector<std::pair<const char*, std::function<void()>>> refreshes = {
        {"menu", [this] { shell_.Menus()->ActionFor(ui::kCmdAdultBones)->trigger(); }},
        {"toolbar", [this] { shell_.Toolbar()->ActionFor(ui::kCmdPoseMode)->trigger(); }},
    };
    for (const auto& [what, refresh] : refreshes) {
        SCOPED_TRACE(what);
        box->setFocus(Qt::OtherFocusReason);
        // Asks the window for its focus widget, which Qt remembers even while the window is not
        // the active one. Without this check the refresh might have nothing to hand back.
        ASSERT_EQ(main.focusWidget(), box);
        // Taken afresh in each round, because each End makes the skin larger: 1.05 after the
        // first, 1.10 after the second.
        const std::uint32_t selection = record_->selection;
        const float scale = record_->allScale.x;
        refresh();
        ASSERT_EQ(main.focusWidget(), shell_.View());
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        // The key goes to whichever widget holds the focus, as real typing would, so the unchanged
        // selection shows that the selector did not receive it.
        QCoreApplication::sendEvent(main.focusWidget(), &end);
        EXPECT_EQ(record_->selection, selection);
        EXPECT_NEAR(record_->allScale.x, scale + 0.05f, 1e-5f);
    }
    EXPECT_TRUE(shown_.empty()) << shown_.front();
}

// "Change Light Color..." is offered only while a light is selected; the View popup looks as it opens.
TEST_F(ShellInput, ChangeLightColorIsEnabledOnlyWithALightSelected) {
    QMenu* view = shell_.Menus()->Popup(ui::kPopupView)->Widget();
    const auto enabledOnOpening = [&] {
        emit view->aboutToShow();
        return shell_.Menus()->IsCommandEnabled(ui::kCmdLightColor);
    };
    EXPECT_FALSE(enabledOnOpening()) << "a skin is selected";
    shell_.Input()->Command(ui::kCmdLightPoint);
    ASSERT_NE(shell_.GetSession().workspace.stage.picked.light, nullptr);
    EXPECT_TRUE(enabledOnOpening());
    shell_.Input()->Command(ui::kCmdDeleteSelected);
    EXPECT_FALSE(enabledOnOpening()) << "nothing is selected";
}

// View > Customize Toolbar... opens the dialog a double-click on the toolbar opens.
TEST_F(ShellInput, ViewCustomizeToolbarOpensTheToolbarsDialog) {
    ASSERT_EQ(shell_.Toolbar()->CustomizeDialog(), nullptr);
    shell_.Menus()->ActionFor(ui::kCmdCustomizeToolbar)->trigger();
    ASSERT_NE(shell_.Toolbar()->CustomizeDialog(), nullptr);
    EXPECT_TRUE(shell_.Toolbar()->CustomizeDialog()->isVisible());
    shell_.Toolbar()->CustomizeDialog()->close();
}

// At the window's start size the panes show the widest read-outs whole: three-digit negative rotations,
// and offsets and scales of two decimals.
TEST_F(ShellInput, StatusPanesShowWideReadOutsWholeAtTheStartSize) {
    ASSERT_EQ(shell_.Main()->size(), QSize(800, 600));
    record_->allRotation = {-119, -114, -100};
    record_->allScale = {10.25f, 10.25f, 10.25f};
    record_->allOffset = {-10.25f, -10.25f, -10.25f};
    app::RefreshSelectionUi(shell_.GetSession());
    for (int pane = 0; pane < 4; ++pane) {
        const QLabel* label = shell_.Status()->Pane(pane);
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_TRUE(label->isVisible());
    }
    EXPECT_TRUE(shell_.Status()->Pane(1)->text().contains(QStringLiteral("-119.00")));
}

}  // namespace
