/*
 * Sends real Qt key, wheel and mouse events to a small view inside a larger client widget and
 * checks what they do to the session, the toolbar, the selection and the loaded skin's warp. The
 * fixture builds the router on those widgets, gives it the scripted shell services and loads a
 * skin, which ends up selected. Events are delivered synchronously, so each check can directly
 * follow the input it is about. State carries over within a test, where a later step often starts
 * from what an earlier one left pressed, scaled or selected.
 */
#include "app/InputRouter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "../support/ExpectNear.h"
#include "DispatchFixture.h"
#include "app/InputTables.h"
#include "rm/Frame.h"
#include "scene/Selection.h"
#include "ui/CommandIds.h"
#include "ui/Toolbar.h"

namespace {

using namespace warp_test;

// Qt's events on a view inside a client area reach the tables: the same fixture, with the router on
// two plain widgets.
class InputRouter : public app_test::DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        Start();
        ASSERT_NE(QApplication::instance(), nullptr);
        client.resize(800, 600);
        // The view sits off the client's origin, so a point has different coordinates in each
        // widget and a mix-up of the two would show.
        view.setGeometry(10, 40, 400, 300);
        router = std::make_unique<app::InputRouter>(session, view, client, [this] { ++changes; });
        // The services are assigned after the router is built and before any input, so that
        // commands it runs reach the fixture's scripted answers.
        router->Services() = shell;
        record = LoadText("pairs", kPairsSkin);
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override {
        // The router was built on the fixture's session, so it goes before the base class takes
        // the fixture down.
        router.reset();
        DispatchFixture::TearDown();
    }

    // With repeat set, the event is marked as one the keyboard's auto-repeat makes while a key is
    // held.
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        QKeyEvent event(type, key, modifiers, QString(), repeat);
        QCoreApplication::sendEvent(&view, &event);
    }
    // The delta goes in as the vertical angle, where 120 is one notch of a common wheel and a
    // positive value is a turn away from the user.
    void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    }

    QWidget client;
    // Declared after its parent, the view is destroyed first and takes itself off the parent's
    // child list. In the other order the client would delete a child that is a member and not on
    // the heap.
    QWidget view{&client};
    std::unique_ptr<app::InputRouter> router;
    skin::SkinRecord* record = nullptr;
    int changes = 0;
};

TEST_F(InputRouter, QtKeysAreTheTablesKeyCodes) {
    // Letters and digits map to their own characters, and keys without a code of their own, such
    // as Control or Escape, give 0.
    const std::pair<int, int> cases[] = {
        {Qt::Key_PageUp, app::kKeyPageUp}, {Qt::Key_PageDown, app::kKeyPageDown}, {Qt::Key_End, app::kKeyEnd},
        {Qt::Key_Home, app::kKeyHome},     {Qt::Key_Left, app::kKeyLeft},         {Qt::Key_Up, app::kKeyUp},
        {Qt::Key_Right, app::kKeyRight},   {Qt::Key_Down, app::kKeyDown},         {Qt::Key_Insert, app::kKeyInsert},
        {Qt::Key_Delete, app::kKeyDelete}, {Qt::Key_A, 'A'},                      {Qt::Key_Q, 'Q'},
        {Qt::Key_Z, 'Z'},                  {Qt::Key_F1, app::kKeyF1},             {Qt::Key_Control, 0},
        {Qt::Key_1, '1'},                  {Qt::Key_Period, 0},                   {Qt::Key_Escape, 0},
    };
    for (const auto& [qt, code] : cases) EXPECT_EQ(app::KeyCodeOf(qt), code) << qt;
    // The numeric keypad's digits and period are keys of their own.
    EXPECT_EQ(app::KeyCodeOf(Qt::Key_1, true), app::kKeyNumpad0 + 1);
    EXPECT_EQ(app::KeyCodeOf(Qt::Key_7, true), app::kKeyNumpad0 + 7);
    EXPECT_EQ(app::KeyCodeOf(Qt::Key_Period, true), app::kKeyDecimal);
    // The keypad flag matters only for keys the keypad has its own codes for; a letter keeps its
    // code.
    EXPECT_EQ(app::KeyCodeOf(Qt::Key_A, true), 'A');
}

// A key with Ctrl runs its accelerator's command instead of the key-down; its release is still the key's
// key-up: Ctrl+R reloads, and releasing it stops the zoom and lets the Zoom Out button up.
TEST_F(InputRouter, AcceleratorsRunCommandsAndTheirKeyUpsStillArrive) {
    Key(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(Checked(ui::kPopupRenderer, ui::kCmdWireframe));
    EXPECT_EQ(changes, 1);

    Key(QEvent::KeyPress, Qt::Key_R);
    EXPECT_TRUE(toolbar.IsButtonPressed(ui::kCmdZoomOut));
    EXPECT_EQ(session.window.zoomMoving, 1);
    // A held key makes release events too. If they counted, the zoom would stop while R is still
    // down.
    Key(QEvent::KeyRelease, Qt::Key_R, Qt::NoModifier, true);
    EXPECT_TRUE(toolbar.IsButtonPressed(ui::kCmdZoomOut)) << "an auto-repeat's release is no key-up";
    Key(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(toolbar.IsButtonPressed(ui::kCmdZoomOut)) << "Ctrl+R reloads the texture and zooms not";
    Key(QEvent::KeyRelease, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(toolbar.IsButtonPressed(ui::kCmdZoomOut));
    EXPECT_EQ(session.window.zoomMoving, 0);

    // One step adds 0.05 to each axis of a fresh skin's scale of 1, giving 1.05.
    Key(QEvent::KeyPress, Qt::Key_End);
    test::ExpectNear(record->allScale, {1.05f, 1.05f, 1.05f});
    Key(QEvent::KeyPress, Qt::Key_Q);
    EXPECT_EQ(session.workspace.locks.x, 1);
}

TEST_F(InputRouter, TheWheelWithItsModifiers) {
    Wheel(120, Qt::ControlModifier);
    test::ExpectNear(record->allRotation, {1, 1, 1});
    // Shift wins when both modifiers are held: a notch down moves the skin in by 0.01 on each
    // axis, from 0 to -0.01, and does not turn it.
    Wheel(-120, Qt::ShiftModifier | Qt::ControlModifier);
    test::ExpectNear(record->allOffset, {-0.01f, -0.01f, -0.01f});
}

// Only the view's clicks pick, in the view's coordinates; one on the client area around it (the status
// bar's, the toolbar's free end) neither picks nor deselects nor starts a drag.
TEST_F(InputRouter, OnlyTheViewsClicksReachTheButtonTable) {
    // The skin loaded in the set-up is already selected, so a stray click that deselected it would
    // be seen.
    rm::Visual* skin = stage.picked.visual;
    ASSERT_NE(skin, nullptr);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // This point is inside the 800 by 600 client but outside the view, which ends before x 410
        // and y 340.
        const QPointF at(700, 500);
        QMouseEvent press(QEvent::MouseButtonPress, at, client.mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(&client, &press);
        EXPECT_EQ(stage.picked.visual, skin);
        EXPECT_EQ(int(session.window.leftDragging) + int(session.window.rightDragging), 0);
        // The press is not even recorded as the last mouse position, which shows it never got to
        // the button handling.
        EXPECT_NE(session.window.lastMouseX, 700);
    }

    // In the client's coordinates this point would be (40, 60), so finding 30 and 20 below proves
    // the view's own are used.
    const QPointF inView(30, 20);
    QMouseEvent right(QEvent::MouseButtonPress, inView, view.mapToGlobal(inView), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &right);
    EXPECT_EQ(session.window.lastMouseX, 30);
    EXPECT_EQ(session.window.lastMouseY, 20);
    EXPECT_EQ(session.window.rightDragging, true);
    EXPECT_EQ(stage.picked.visual, nullptr) << "empty space there";
    // Qt reports the buttons still held after the event, hence none here, while the released one
    // is named separately.
    QMouseEvent release(QEvent::MouseButtonRelease, inView, view.mapToGlobal(inView), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
    EXPECT_EQ(session.window.rightDragging, false);
}

TEST_F(InputRouter, TheBoneSelectorsChoiceGivesTheFocusBack) {
    // Choosing in the selector is only half of it: the command then carries the choice over to the
    // skin's record and asks the shell for the focus.
    selector.Select(kRArm);
    router->Command(ui::kCmdBoneSelector);
    EXPECT_EQ(record->selection, kRArm);
    EXPECT_EQ(asked, std::vector<std::string>{"focus"});
}

}  // namespace
