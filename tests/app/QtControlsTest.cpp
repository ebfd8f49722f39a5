// The Qt window controls: the menu bar, toolbar, bone selector and status bar as the program's window
// layer sees them, checked on the real widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/QtBoneSelector.h"
#include "app/QtMenus.h"
#include "app/QtStatusBar.h"
#include "app/QtToolbar.h"
#include "app/QtToolbarCustomize.h"
#include "ui/CommandIds.h"

namespace {

// Builds the window's controls around real Qt widgets and checks both directions: what the program
// sets must show on the widget, and what a user does to the widget must reach the handler. Menus
// and toolbar are compared with the layout tables they are built from, and also with literal ids,
// texts and counts, so a change to a table alone is noticed too. Commands are the shared key: the
// same id finds a menu item, a toolbar button, its tip and its row in the customise dialog. Most
// tests make their own bar and wrapper and share no state. The tests that depend on keyboard focus
// show a window and wait until it is active.
std::string Strip() { return std::string(PLINDRA_RESOURCES_DIR) + "/toolbar.bmp"; }

// Every command is built: no menu item or button starts disabled.
const std::set<int> kDisabled{};

// Qt widgets can't be made without an application object, and a fatal failure in SetUp keeps the
// test body from running. The one test below that does without this fixture calls a function on
// plain numbers and makes no widget.
class Controls : public ::testing::Test {
protected:
    // The suite's environment (ShellTest.cpp) makes the one application.
    void SetUp() override { ASSERT_NE(QApplication::instance(), nullptr); }
};

// ---- menu ----------------------------------------------------------------------------------------

struct ExpectedItem {
    // The position counts separators too. In the Renderer popup, position 1 is a separator, and
    // Solid is at 4 with it counted.
    int popup, position, command;
    const char* text;
};

// Items whose place, text and id the program's users and its handlers rely on: both ends of each
// popup and the Renderer items that check marks are set by position.
const ExpectedItem kLandmarks[] = {
    {ui::kPopupFile, 0, 40004, "&Load Skin (Mesh) File..."},
    {ui::kPopupFile, 2, 40041, "Open &Character..."},
    {ui::kPopupFile, 3, ui::kCmdSaveCharacter, "Save C&haracter"},
    {ui::kPopupFile, 5, 40060, "Export &glTF..."},
    {ui::kPopupFile, 6, 40061, "&Import glTF..."},
    {ui::kPopupFile, 8, 40016, "Save .CM&X Files"},
    {ui::kPopupFile, 13, 40021, "Save Screenshot...\tCtrl+D"},
    {ui::kPopupFile, 18, 5, "E&xit"},
    {ui::kPopupEdit, 0, 40101, "&Undo\tCtrl+Z"},
    {ui::kPopupEdit, 1, 40102, "&Redo\tCtrl+Shift+Z"},
    {ui::kPopupEdit, 3, 40018, "Screenshot to &Clipboard\tCtrl+C"},
    {ui::kPopupEdit, 8, 40011, "Lock &X Axis\tQ"},
    {ui::kPopupEdit, 17, 40007, "Scale Down\tHome"},
    {ui::kPopupEdit, 21, 40020, "&Split Faces"},
    {ui::kPopupView, 0, 40017, "View with &Adult Bones\tCtrl+A"},
    {ui::kPopupView, 9, 104, "C&hange Light Color..."},
    {ui::kPopupView, 11, ui::kCmdFrameSelected, "&Frame Selected\tF"},
    {ui::kPopupView, 20, ui::kCmdBoneColors, "Bone C&olours"},
    {ui::kPopupView, 24, ui::kCmdCustomizeToolbar, "C&ustomize Toolbar..."},
    {ui::kPopupHelp, 0, ui::kCmdKeyboardShortcuts, "&Keyboard Shortcuts\tF1"},
    {ui::kPopupHelp, 2, 1, "&About..."},
    {ui::kPopupRenderer, 0, 200, "&Lighting"},
    {ui::kPopupRenderer, 4, 203, "&Solid\tCtrl+S"},
    {ui::kPopupRenderer, 8, 206, "Ph&ong\tCtrl+O"},
    {ui::kPopupRenderer, 10, 207, "&Mono Model"},
    {ui::kPopupRenderer, 11, 208, "&RGB Model"},
    {ui::kPopupRenderer, 14, 210, "&Texture Filtering"},
    {ui::kPopupLights, 0, 301, "&Directional"},
    {ui::kPopupLights, 3, 304, "&Spot"},
    {ui::kPopupTexture, 0, ui::kCmdConvertTexture, "Convert for the &Game..."},
};

// Goes over the bar twice: first each item against the layout, then the landmarks against fixed
// values. The first pass alone would still succeed if the layout itself were changed by mistake.
TEST_F(Controls, MenuBarShowsTheLayoutOnRealActions) {
    QMenuBar bar;
    app::QtMenuBar menus(&bar);
    const auto layout = ui::MenuBarLayout();
    const QList<QAction*> titles = bar.actions();
    ASSERT_EQ(titles.size(), ui::kPopupCount);
    const char* popupTitles[] = {"&File", "&Edit", "&View", "&Renderer", "&Lights", "&Texture", "&Help"};
    // These counts include the separators, as QMenu::actions() does. A new menu item needs its
    // popup's count raised here, and any landmark after it moved.
    const int itemCounts[] = {19, 22, 25, 15, 4, 1, 3};
    std::set<int> disabled;
    std::map<int, bool> startChecks;
    for (int p = 0; p < ui::kPopupCount; ++p) {
        SCOPED_TRACE(popupTitles[p]);
        EXPECT_EQ(titles[p]->text().toStdString(), popupTitles[p]);
        QMenu* menu = titles[p]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, menus.Popup(p)->Widget());
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), itemCounts[p]);
        ASSERT_EQ(menus.Popup(p)->ItemCount(), itemCounts[p]);
        for (int i = 0; i < items.size(); ++i) {
            const ui::MenuItemLayout& want = layout[static_cast<std::size_t>(p)].items[static_cast<std::size_t>(i)];
            // Command 0 marks a separator in the layout, and CommandAt reports the same 0 for it.
            EXPECT_EQ(items[i]->isSeparator(), want.command == 0) << i;
            EXPECT_EQ(menus.Popup(p)->CommandAt(i), want.command) << i;
            if (want.command == 0) continue;
            EXPECT_EQ(items[i]->text().toStdString(), want.text) << i;
            EXPECT_EQ(items[i]->isChecked(), want.checked) << want.text;
            if (!items[i]->isEnabled()) disabled.insert(want.command);
            // Only items that are checked go into the map, so the comparison below fails both for
            // a mark that is missing and for one too many.
            if (items[i]->isChecked()) startChecks[want.command] = true;
        }
    }
    for (const ExpectedItem& e : kLandmarks) {
        // value() gives null for a position outside the list, so a popup that is too short fails
        // the assertion instead of reading past the end.
        QAction* action = titles[e.popup]->menu()->actions().value(e.position);
        ASSERT_NE(action, nullptr) << e.text;
        EXPECT_EQ(action->text().toStdString(), e.text);
        EXPECT_EQ(menus.Popup(e.popup)->CommandAt(e.position), e.command) << e.text;
    }
    EXPECT_EQ(disabled, kDisabled);
    const std::map<int, bool> checkedAtStart{{40016, true}, {40017, true}, {40015, true}, {200, true},
                                             {203, true},   {205, true},   {208, true},   {210, true},
                                             {ui::kCmdAnimateViews, true}, {ui::kCmdBoneColors, true},
                                             {ui::kCmdSkeletonInFront, true}};
    EXPECT_EQ(startChecks, checkedAtStart);
    // Both sides of the valid range, -1 and one past the last popup, give null.
    EXPECT_EQ(menus.Popup(-1), nullptr);
    EXPECT_EQ(menus.Popup(ui::kPopupCount), nullptr);
}

TEST_F(Controls, MenuChecksByIdAndPositionReachTheActions) {
    QMenuBar bar;
    app::QtMenuBar menus(&bar);
    QMenu* edit = bar.actions()[ui::kPopupEdit]->menu();
    QMenu* renderer = bar.actions()[ui::kPopupRenderer]->menu();
    ui::Menu& editMenu = *menus.Popup(ui::kPopupEdit);
    ui::Menu& rendererMenu = *menus.Popup(ui::kPopupRenderer);

    // An item that starts unchecked takes a mark by id, and loses it again.
    editMenu.SetChecked(ui::kCmdLockY, true);
    // The mark set by id is looked for by position, on the Qt action and through the menu, so the
    // two ways of naming an item must agree: Lock Y is at 9, right after Lock X at 8.
    EXPECT_TRUE(edit->actions()[9]->isChecked());
    EXPECT_TRUE(editMenu.IsCheckedAt(9));
    editMenu.SetChecked(ui::kCmdLockY, false);
    EXPECT_FALSE(edit->actions()[9]->isChecked());

    // By position: a colour model's item at model + 9.
    rendererMenu.SetCheckedAt(ui::kRendererPosColorModelBase + 1, true);
    // With a base of 9 these are positions 10, Mono, and 11, RGB. Mono starts without a mark and
    // RGB with one, so both calls have something to change.
    rendererMenu.SetCheckedAt(ui::kRendererPosColorModelBase + 2, false);
    EXPECT_TRUE(renderer->actions()[10]->isChecked());
    EXPECT_FALSE(renderer->actions()[11]->isChecked());
    EXPECT_TRUE(rendererMenu.IsChecked(ui::kCmdMonoModel));
    EXPECT_FALSE(rendererMenu.IsChecked(ui::kCmdRgbModel));

    // A change made on the action itself is what the menu reports.
    renderer->actions()[ui::kRendererPosDithered]->setCheckable(true);
    renderer->actions()[ui::kRendererPosDithered]->setChecked(true);
    EXPECT_TRUE(rendererMenu.IsChecked(ui::kCmdDithered));

    // Separators, ids of another popup and positions outside are ignored.
    rendererMenu.SetCheckedAt(1, true);
    // The popup has 15 items, so 15 is the first position outside it.
    rendererMenu.SetCheckedAt(15, true);
    rendererMenu.SetCheckedAt(-1, true);
    // Lock X belongs to the Edit popup. Neither menu may react, and its action at position 8 there
    // is checked below.
    rendererMenu.SetChecked(ui::kCmdLockX, true);
    // Separators report command 0, so a search for id 0 must not end up marking one of them.
    rendererMenu.SetChecked(0, true);
    EXPECT_FALSE(renderer->actions()[1]->isChecked());
    EXPECT_FALSE(edit->actions()[8]->isChecked());
    EXPECT_FALSE(rendererMenu.IsCheckedAt(1));
    EXPECT_FALSE(rendererMenu.IsCheckedAt(99));
    EXPECT_EQ(rendererMenu.CommandAt(1), 0);
    // CommandAt tells the two cases apart: 0 for a separator and -1 for a position outside the
    // popup.
    EXPECT_EQ(rendererMenu.CommandAt(15), -1);
}

TEST_F(Controls, ChosenMenuItemsReachTheHandlerAndKeepTheirMarks) {
    QMenuBar bar;
    app::QtMenuBar menus(&bar);
    std::vector<int> seen;
    menus.SetCommandHandler([&](int command) { seen.push_back(command); });
    struct Case {
        int popup, position, command;
        bool checkedBefore;
    };
    // The cases mix items with and without a mark, because the rule is the same for both: choosing
    // an item reports the command, and the program decides about the mark afterwards.
    const Case cases[] = {
        {ui::kPopupHelp, 2, ui::kCmdAbout, false},
        {ui::kPopupFile, 8, ui::kCmdSaveCmxFiles, true},       // checked: stays so until the program says
        {ui::kPopupRenderer, 4, ui::kCmdSolid, true},
        {ui::kPopupRenderer, 3, ui::kCmdWireframe, false},
        {ui::kPopupLights, 2, ui::kCmdLightPoint, false},
    };
    for (const Case& c : cases) {
        QAction* action = bar.actions()[c.popup]->menu()->actions()[c.position];
        // Triggering a checkable action flips its mark in Qt. The menu has to put the old state
        // back, or the mark would change before the program has acted on the command.
        action->trigger();
        EXPECT_EQ(action->isChecked(), c.checkedBefore) << c.command;
        EXPECT_EQ(menus.Popup(c.popup)->IsCheckedAt(c.position), c.checkedBefore) << c.command;
    }
    // Literal ids in the order of the cases show that each trigger reported exactly once, and they
    // pin the values behind the constants.
    EXPECT_EQ(seen, (std::vector<int>{1, 40016, 203, 202, 303}));

    // A disabled item runs nothing until it is enabled.
    seen.clear();
    QAction* split = menus.ActionFor(ui::kCmdSplitFaces);
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(menus.IsCommandEnabled(ui::kCmdSplitFaces));
    menus.SetCommandEnabled(ui::kCmdSplitFaces, false);
    EXPECT_FALSE(menus.IsCommandEnabled(ui::kCmdSplitFaces));
    // Qt ignores trigger() on a disabled action, so seen stays empty. The same call after enabling
    // gives exactly one entry.
    split->trigger();
    EXPECT_TRUE(seen.empty());
    menus.SetCommandEnabled(ui::kCmdSplitFaces, true);
    EXPECT_TRUE(menus.IsCommandEnabled(ui::kCmdSplitFaces));
    split->trigger();
    EXPECT_EQ(seen, (std::vector<int>{ui::kCmdSplitFaces}));
}

// A popup opened with the mouse and closed with Escape hands the keys back to the widget that had them,
// not to the bar's keyboard mode, which would swallow them until a second Escape. Only a real window
// system has that mode (the offscreen platform never enters it): the AppOnX11 test runs this on Xvfb.
TEST_F(Controls, EscapeAfterAMouseOpenedMenuGivesTheKeysBackOnX11) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "runs on X11 (the AppOnX11 test)";
    QMainWindow window;
    app::QtMenuBar menus(window.menuBar());
    auto* view = new QWidget(&window);
    view->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(view);
    window.show();
    window.activateWindow();
    // Window activation is asynchronous under X11, and a widget gets the keyboard focus only in an
    // active window, so setFocus has to come after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    QMenuBar* bar = window.menuBar();
    const QRect title = bar->actionGeometry(bar->actions()[ui::kPopupEdit]);
    // Polls up to 100 times with 10 ms between, about one second in all. qWait keeps the event
    // loop running, without which the popup could neither open nor close, and the last call to
    // done() counts a condition met during the final wait.
    const auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 100 && !done(); ++i) QTest::qWait(10);
        return done();
    };
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    // While a popup is open it receives the keys, so Escape is sent to it and not to the bar.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == view; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    // An action still active on the bar would mean that it is still in its keyboard mode.
    EXPECT_EQ(bar->activeAction(), nullptr);
}

// ---- toolbar -------------------------------------------------------------------------------------

const std::map<int, std::string> kToolTips{
    {40004, "Open Skin (Mesh)"},
    {40005, "Save Skin (Mesh)"},
    {40014, "New Texture (*.bmp)"},
    {201, "Points"},
    {202, "Wireframe"},
    {203, "Solid"},
    {40015, "Toggle Texture On/Off"},
    {40017, "View as Adult/Child (toggle)"},
    {200, "Toggle Lighting On/Off"},
    {204, "Flat Shading"},
    {205, "Smooth (Gouraud) Shading"},
    {40009, "Zoom In"},
    {40010, "Zoom Out"},
    {40024, "Bone Pair Link Toggle"},
    {40027, "Pose Mode Toggle"},
    {40011, "Lock X Axis"},
    {40012, "Lock Y Axis"},
    {40013, "Lock Z Axis"},
    {40101, "Undo"},
    {40102, "Redo"},
};

// Both picture helpers convert to the same format because QImage's comparison takes the format
// into account as well as the pixels.
QImage IconImage(const QAction* action) {
    return action->icon().pixmap(ui::kToolbarImageSize, ui::kToolbarImageSize).toImage().convertToFormat(
        QImage::Format_ARGB32);
}

// The pictures lie side by side in one row, so picture n starts at n times the picture size;
// picture 3 begins three widths from the left.
QImage Cell(const QImage& strip, int image) {
    const int size = ui::kToolbarImageSize;
    return strip.copy(image * size, 0, size, size).convertToFormat(QImage::Format_ARGB32);
}

TEST_F(Controls, ToolbarHasTheButtonsInOrderWithTheirTips) {
    const QImage strip = app::LoadToolbarStrip(Strip());
    ASSERT_FALSE(strip.isNull());
    QToolBar bar;
    app::QtToolbar toolbar(&bar, strip);
    const QList<QAction*> actions = bar.actions();
    const auto layout = ui::ToolbarLayout();
    const auto extras = ui::ToolbarExtraButtons();
    ASSERT_EQ(extras.size(), 2u);
    // The layout has 26 entries, separators included; then come one separator and the two extra
    // buttons, 29 actions in all. Their indexes, 26 for the separator and 27 and 28 for the
    // extras, are used below.
    ASSERT_EQ(actions.size(), 26 + 1 + 2);
    int checks = 0;
    for (int i = 0; i < 26; ++i) {
        const ui::ToolbarButtonLayout& want = layout[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(actions[i]->isSeparator(), want.kind == ui::ToolbarButtonKind::Separator);
        if (want.kind == ui::ToolbarButtonKind::Separator) continue;
        EXPECT_EQ(actions[i], toolbar.ActionFor(want.command));
        // Only the first line of the tip is compared, since the adult/child button adds a second
        // line that changes with its state. at() throws for a command that has no entry in the
        // table, so a new button needs one there.
        EXPECT_EQ(actions[i]->toolTip().section(QLatin1Char('\n'), 0, 0).toStdString(), kToolTips.at(want.command));
        EXPECT_EQ(actions[i]->isCheckable(), want.kind == ui::ToolbarButtonKind::Check);
        EXPECT_EQ(actions[i]->isChecked(), want.checked);
        EXPECT_TRUE(actions[i]->isEnabled());
        EXPECT_TRUE(IconImage(actions[i]) == Cell(strip, want.image));
        // The bool adds 1 for each check button, which gives the total of 13 below.
        checks += actions[i]->isCheckable();
    }
    EXPECT_EQ(checks, 13);
    // The adult/child button's tip also says which skeleton it shows, and follows it.
    QAction* adult = toolbar.ActionFor(ui::kCmdAdultBones);
    EXPECT_EQ(adult->toolTip().toStdString(), "View as Adult/Child (toggle)\nNow: adult bones (click for child bones)");
    // No click is needed: setting the check from the program must rewrite the tip as well. Setting
    // it back shows that the text follows in both directions.
    toolbar.SetButtonChecked(ui::kCmdAdultBones, false);
    EXPECT_EQ(adult->toolTip().toStdString(), "View as Adult/Child (toggle)\nNow: child bones (click for adult bones)");
    toolbar.SetButtonChecked(ui::kCmdAdultBones, true);
    EXPECT_EQ(adult->toolTip().toStdString(), "View as Adult/Child (toggle)\nNow: adult bones (click for child bones)");
    // After them, behind a separator, the buttons the toolbar starts without.
    EXPECT_TRUE(actions[26]->isSeparator());
    // With both extras hidden, a visible separator would be left at the end of the bar with
    // nothing behind it.
    EXPECT_FALSE(actions[26]->isVisible());
    for (std::size_t i = 0; i < extras.size(); ++i) {
        QAction* action = actions[27 + static_cast<int>(i)];
        SCOPED_TRACE(extras[i].command);
        EXPECT_EQ(action, toolbar.ActionFor(extras[i].command));
        EXPECT_EQ(action->toolTip().toStdString(), kToolTips.at(extras[i].command));
        EXPECT_FALSE(action->isCheckable());
        EXPECT_FALSE(action->isVisible());
        EXPECT_FALSE(toolbar.IsButtonShown(extras[i].command));
        EXPECT_TRUE(IconImage(action) == Cell(strip, extras[i].image));
    }
    // Phong is in the Renderer menu but has no button, so it can stand for any command the toolbar
    // does not know. Setters ignore it and getters give false or -1.
    EXPECT_FALSE(toolbar.HasButton(ui::kCmdPhong));
    EXPECT_EQ(app::ToolTipText(ui::kCmdPhong), nullptr);
    // A command without a button is ignored.
    toolbar.SetButtonChecked(ui::kCmdPhong, true);
    toolbar.SetButtonImage(ui::kCmdPhong, 3);
    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdPhong));
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdPhong), -1);
}

TEST_F(Controls, ToolbarStatesReachTheButtons) {
    const QImage strip = app::LoadToolbarStrip(Strip());
    QToolBar bar;
    app::QtToolbar toolbar(&bar, strip);
    std::vector<int> seen;
    toolbar.SetCommandHandler([&](int command) { seen.push_back(command); });

    toolbar.SetButtonChecked(ui::kCmdLockX, true);
    // The picture does not follow from the check; the caller sets the two separately, here the
    // down state and the closed lock.
    toolbar.SetButtonImage(ui::kCmdLockX, ui::kImageLockXClosed);
    EXPECT_TRUE(toolbar.ActionFor(ui::kCmdLockX)->isChecked());
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdLockX), ui::kImageLockXClosed);
    EXPECT_TRUE(IconImage(toolbar.ActionFor(ui::kCmdLockX)) == Cell(strip, ui::kImageLockXClosed));
    toolbar.SetButtonImage(ui::kCmdLighting, ui::kImageLightingOff);
    EXPECT_TRUE(IconImage(toolbar.ActionFor(ui::kCmdLighting)) == Cell(strip, ui::kImageLightingOff));
    // Comparing with the old picture too shows that the icon really changed and that the two
    // pictures differ.
    EXPECT_FALSE(IconImage(toolbar.ActionFor(ui::kCmdLighting)) == Cell(strip, ui::kImageLightingOn));

    // Pressed is the button's down state, whoever holds it; checked is another thing.
    QToolButton* zoomOut = toolbar.ButtonFor(ui::kCmdZoomOut);
    ASSERT_NE(zoomOut, nullptr);
    toolbar.SetButtonPressed(ui::kCmdZoomOut, true);
    EXPECT_TRUE(zoomOut->isDown());
    EXPECT_TRUE(toolbar.IsButtonPressed(ui::kCmdZoomOut));
    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdZoomOut));
    toolbar.SetButtonPressed(ui::kCmdZoomOut, false);
    EXPECT_FALSE(toolbar.IsButtonPressed(ui::kCmdZoomOut));
    // Set on the widget itself, past the toolbar, so the answer must come from the button's live
    // state.
    toolbar.ButtonFor(ui::kCmdZoomIn)->setDown(true);
    EXPECT_TRUE(toolbar.IsButtonPressed(ui::kCmdZoomIn));
    EXPECT_FALSE(toolbar.IsButtonPressed(ui::kCmdLockX));
    // A push button never stays checked.
    toolbar.SetButtonChecked(ui::kCmdZoomIn, true);
    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdZoomIn));

    // A click toggles a check button before the command runs; a disabled button runs nothing.
    toolbar.SetCommandEnabled(ui::kCmdSaveSkin, false);
    // Wireframe starts unchecked and Solid checked, and each click flips its own button. If the
    // click on Wireframe also cleared Solid, the click on Solid would check it again and the test
    // below would fail. Keeping one mode at a time is therefore not the toolbar's work.
    toolbar.ButtonFor(ui::kCmdWireframe)->click();
    toolbar.ButtonFor(ui::kCmdSolid)->click();
    toolbar.ButtonFor(ui::kCmdSaveSkin)->click();
    toolbar.ButtonFor(ui::kCmdLoadSkin)->click();
    EXPECT_TRUE(toolbar.IsButtonChecked(ui::kCmdWireframe));
    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdSolid));
    // Save was clicked between Solid and Load but is absent, because a disabled button emits
    // nothing.
    EXPECT_EQ(seen, (std::vector<int>{ui::kCmdWireframe, ui::kCmdSolid, ui::kCmdLoadSkin}));
    toolbar.SetCommandEnabled(ui::kCmdSaveSkin, true);
    toolbar.ButtonFor(ui::kCmdSaveSkin)->click();
    EXPECT_EQ(seen.back(), ui::kCmdSaveSkin);
}

TEST_F(Controls, ToolbarStripHoldsDistinctPicturesOnAClearGround) {
    const QImage strip = app::LoadToolbarStrip(Strip());
    ASSERT_EQ(strip.size(), QSize(20 * ui::kToolbarImageCount, 20));
    std::vector<QImage> cells;
    for (int i = 0; i < ui::kToolbarImageCount; ++i) {
        cells.push_back(Cell(strip, i));
        // Counts the fully transparent pixels of a 20 by 20 picture, 400 in all. The limits below
        // ask for more than 20 clear ones and more than 20 that are drawn.
        int clear = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) clear += qAlpha(cells.back().pixel(x, y)) == 0;
        EXPECT_GT(clear, 20) << "picture " << i << " has no see-through ground";
        EXPECT_LT(clear, 380) << "picture " << i << " is nearly empty";
    }
    // Compares each pair once, so a picture copied into two places of the strip is found and both
    // its indexes are printed.
    for (int i = 0; i < ui::kToolbarImageCount; ++i)
        for (int j = i + 1; j < ui::kToolbarImageCount; ++j) EXPECT_FALSE(cells[i] == cells[j]) << i << " " << j;

    // Files that are not a strip of the program's pictures give no strip, and buttons without pictures.
    EXPECT_TRUE(app::LoadToolbarStrip(std::string(PLINDRA_RESOURCES_DIR) + "/talvex.bmp").isNull());
    EXPECT_TRUE(app::LoadToolbarStrip(std::string(PLINDRA_RESOURCES_DIR) + "/no-such-strip.bmp").isNull());
    QToolBar bar;
    // A null strip must not stop the toolbar from being built: the button is there and only its
    // icon is missing.
    app::QtToolbar bare(&bar, QImage());
    EXPECT_TRUE(bare.ActionFor(ui::kCmdLoadSkin)->icon().isNull());
    // One past the last picture and -1 are both outside the strip and give an empty icon.
    EXPECT_TRUE(app::ToolbarIcon(strip, ui::kToolbarImageCount).isNull());
    EXPECT_TRUE(app::ToolbarIcon(strip, -1).isNull());
}

// Picks the row of a command in one of the dialog's lists; false when it is not there.
bool PickRow(QListWidget* list, int command) {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == command) {
            // The add and remove buttons work on the selected row, so finding the command is not
            // enough; its row has to become the current one before the click.
            list->setCurrentRow(row);
            return true;
        }
    return false;
}

TEST_F(Controls, ToolbarDoubleClickCustomisesAndHelpShowsItsText) {
    QMainWindow window;
    auto* bar = new QToolBar(&window);
    window.addToolBar(bar);
    // Declared after the window, the wrapper is destroyed first, while the bar, which the window
    // owns as its child, still exists.
    app::QtToolbar toolbar(bar, app::LoadToolbarStrip(Strip()));
    std::vector<std::string> helps;
    toolbar.SetHelpHandler([&](QWidget*, const char* text) { helps.emplace_back(text); });
    window.show();

    // The dialog does not exist until it is asked for; the double-click on the bar makes it.
    EXPECT_EQ(toolbar.CustomizeDialog(), nullptr);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 2, bar->height() / 2));
    app::ToolbarCustomizeDialog* dialog = toolbar.CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    // The tip table has twenty commands. Eighteen are on the bar at the start and the two extras
    // are on offer.
    EXPECT_EQ(dialog->Current()->count(), 18);
    EXPECT_EQ(dialog->Available()->count(), 2);

    // Taken off, the button is gone from the bar but keeps what the program sets on it.
    ASSERT_TRUE(PickRow(dialog->Current(), ui::kCmdLockY));
    dialog->RemoveButton()->click();
    EXPECT_FALSE(toolbar.IsButtonShown(ui::kCmdLockY));
    EXPECT_FALSE(toolbar.ActionFor(ui::kCmdLockY)->isVisible());
    EXPECT_EQ(dialog->Available()->count(), 3);
    EXPECT_FALSE(PickRow(dialog->Current(), ui::kCmdLockY));
    // The state is set while the button is off the bar. It must be there when the button returns,
    // so taking a button off hides its action and does not destroy it.
    toolbar.SetButtonChecked(ui::kCmdLockY, true);
    ASSERT_TRUE(PickRow(dialog->Available(), ui::kCmdLockY));
    dialog->AddButton()->click();
    EXPECT_TRUE(toolbar.IsButtonShown(ui::kCmdLockY));
    EXPECT_TRUE(toolbar.IsButtonChecked(ui::kCmdLockY));

    // Reset brings back every button taken off.
    for (int command : {ui::kCmdPoints, ui::kCmdZoomIn}) {
        ASSERT_TRUE(PickRow(dialog->Current(), command));
        dialog->RemoveButton()->click();
    }
    // The two extras plus the two buttons just taken off make 4. Adding Redo then leaves 3.
    EXPECT_EQ(dialog->Available()->count(), 4);
    // An extra button added shows its separator; reset takes both off again.
    ASSERT_TRUE(PickRow(dialog->Available(), ui::kCmdRedo));
    dialog->AddButton()->click();
    EXPECT_TRUE(toolbar.IsButtonShown(ui::kCmdRedo));
    // The separator shows as soon as one extra is on the bar; Undo is still hidden here.
    EXPECT_TRUE(bar->actions()[26]->isVisible());
    EXPECT_EQ(dialog->Available()->count(), 3);
    dialog->ResetButton()->click();
    // Reset works in both directions: Points and Zoom In go back to the bar and Redo leaves it, so
    // only the two extras remain on offer.
    EXPECT_EQ(dialog->Available()->count(), 2);
    EXPECT_FALSE(toolbar.IsButtonShown(ui::kCmdRedo));
    EXPECT_FALSE(bar->actions()[26]->isVisible());
    EXPECT_TRUE(toolbar.IsButtonShown(ui::kCmdPoints));
    EXPECT_TRUE(toolbar.IsButtonShown(ui::kCmdZoomIn));

    // Its labels show their letters, not a raw "&": each one that has a letter has its list as buddy.
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text().contains(QLatin1Char('&'))) {
            // In Qt a label's "&" becomes an underlined shortcut letter only when the label has a
            // buddy; without one the character is shown as it is.
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    // The help says how to use the dialog: it names each of its buttons.
    dialog->HelpButton()->click();
    ASSERT_EQ(helps.size(), 1u);
    for (const QPushButton* button : {dialog->AddButton(), dialog->RemoveButton(), dialog->ResetButton()}) {
        // Strips the shortcut mark and the arrows, so that a text like "&Add ->" would be looked
        // for in the help as "Add". Renaming a button without changing the help text fails here.
        const QString name = button->text().remove(QLatin1Char('&')).remove(QStringLiteral("->")).remove(QStringLiteral("<-")).trimmed();
        EXPECT_NE(helps[0].find(name.toStdString()), std::string::npos) << name.toStdString();
    }
    // A second double-click finds the open dialog.
    EXPECT_EQ(toolbar.OpenCustomizeDialog(), dialog);
}

// ---- status bar ----------------------------------------------------------------------------------

TEST_F(Controls, StatusPanesEndAtQuartersOfTheWidth) {
    struct Case {
        int width;
        std::array<int, 4> edges;
    };
    // An edge is where a pane ends, and -1 stands for the right end of the bar. For width 7 a
    // quarter is 7 / 4 = 1 and a half is 3; the third edge is 7 - 1 = 6, while 21 / 4 would give
    // 5, so the rounding matters.
    const Case cases[] = {{800, {200, 400, 600, -1}}, {7, {1, 3, 6, -1}}};
    EXPECT_EQ(app::StatusPaneEdges(0), (std::array<int, 4>{0, 0, 0, -1}));
    QStatusBar bar;
    app::QtStatusBar status(&bar);
    bar.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(app::StatusPaneEdges(c.width), c.edges);
        bar.resize(c.width, bar.height());
        // Each pane must start exactly where the one before it ended, which rules out gaps and
        // overlaps.
        int left = 0;
        for (int pane = 0; pane < 4; ++pane) {
            const QRect r = status.Pane(pane)->geometry();
            const int right = c.edges[static_cast<std::size_t>(pane)] < 0 ? c.width : c.edges[static_cast<std::size_t>(pane)];
            EXPECT_EQ(r.left(), left) << pane;
            // Left plus width is used because QRect::right() is one pixel less than the true edge.
            EXPECT_EQ(r.left() + r.width(), right) << pane;
            EXPECT_EQ(r.height(), bar.height()) << pane;
            left = right;
        }
    }
}

// A pane whose text needs more than its quarter takes room from the others' spare, the roomiest first;
// what no pane can spare stays cut.
TEST(StatusPaneEdges, ShortPanesTakeTheOthersSpareRoom) {
    struct Case {
        const char* what;
        int width;
        // The needs are the widths the four texts ask for, while the edges are running positions,
        // so a pane's width is the difference between two neighbouring edges.
        std::array<int, 4> needs, edges;
    };
    // In "rotation wide" each quarter is 200 and the second pane lacks 40. The spare is 20, 30 and
    // 10 in the others. The third gives all its 30 and the first the remaining 10, so the widths
    // are 190, 240, 170 and 200 and the edges 190, 430 and 600.
    const Case cases[] = {
        {"all fit", 800, {100, 150, 120, 190}, {200, 400, 600, -1}},
        {"rotation wide", 800, {180, 240, 170, 190}, {190, 430, 600, -1}},
        {"two wide", 800, {50, 260, 260, 100}, {140, 400, 660, -1}},
        {"more than the spare", 400, {40, 300, 60, 100}, {40, 240, 300, -1}},
        {"nothing to spare", 400, {100, 300, 100, 100}, {100, 200, 300, -1}},
        {"zero width", 0, {10, 10, 10, 10}, {0, 0, 0, -1}},
    };
    // In "two wide" each middle pane lacks 60. The first pane's spare of 150 covers one and drops
    // to 90, so the last pane, with 100, is then the roomiest and covers the other. In "more than
    // the spare" the second pane lacks 200 but only 60 + 40 can be had, so it ends at 200 wide and
    // the givers keep exactly what they need.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(app::StatusPaneEdges(c.width, c.needs), c.edges);
    }
}

TEST_F(Controls, StatusPanesKeepTheirTexts) {
    QStatusBar bar;
    app::QtStatusBar status(&bar);
    const std::string latin1 = "Bone: \xC9PAULE";  // a name byte above 127 comes back unchanged
    const std::string texts[] = {"Vertices: 369", "Rotation: 0.00", "Scale: 1.00", latin1};
    for (int pane = 0; pane < 4; ++pane) status.SetPaneText(pane, texts[pane]);
    for (int pane = 0; pane < 4; ++pane) {
        EXPECT_EQ(status.PaneText(pane), texts[pane]);
        // A text cut at the pane's edge is whole in its tool tip.
        EXPECT_EQ(status.Pane(pane)->toolTip().toLatin1().toStdString(), texts[pane]);
    }
    EXPECT_EQ(status.Pane(1)->text().toStdString(), "Rotation: 0.00");
    // Panes 4 and -1 do not exist. Writing to them must change nothing, which the last loop
    // confirms by reading all four texts again.
    status.SetPaneText(4, "nowhere");
    status.SetPaneText(-1, "nowhere");
    EXPECT_EQ(status.PaneText(4), "");
    EXPECT_EQ(status.Pane(-1), nullptr);
    for (int pane = 0; pane < 4; ++pane) EXPECT_EQ(status.PaneText(pane), texts[pane]);
}

// ---- bone selector -------------------------------------------------------------------------------

TEST_F(Controls, BoneSelectorListsEntriesAndSelectsQuietly) {
    QToolBar bar;
    app::QtBoneSelector selector(&bar);
    int choices = 0;
    selector.SetChoiceHandler([&](int) { ++choices; });
    ASSERT_NE(selector.Widget(), nullptr);
    EXPECT_EQ(selector.Widget()->parentWidget(), &bar);

    const std::vector<std::string> names{"PELVIS", "L_ARM1", "\xC9PAULE", "All", "None"};
    // The index returned is the entry's place in the list, so callers can use it later with Select
    // and EntryText.
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(selector.AddEntry(names[i]), static_cast<int>(i));
    EXPECT_EQ(selector.Count(), 5);
    // A plain QComboBox makes its first entry current when it is added to an empty list, so the
    // selector has to prevent or undo that.
    EXPECT_EQ(selector.Selection(), -1) << "adding selects nothing";
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(selector.EntryText(static_cast<int>(i)), names[i]);
    EXPECT_EQ(selector.EntryText(5), "");
    EXPECT_EQ(selector.EntryText(-1), "");

    // An index past the end, 5 of 5 entries, clears the selection just as -1 does, and does not
    // keep the earlier one. Valid entries before and after it show that the selector still works.
    const std::pair<int, int> selects[] = {{3, 3}, {0, 0}, {5, -1}, {4, 4}, {-1, -1}};
    for (const auto& [index, want] : selects) {
        selector.Select(index);
        EXPECT_EQ(selector.Selection(), want) << index;
        EXPECT_EQ(selector.Widget()->currentIndex(), want) << index;
    }
    // An entry is selected first, so that Clear has a selection to drop as well as the entries.
    selector.Select(1);
    selector.Clear();
    EXPECT_EQ(selector.Count(), 0);
    EXPECT_EQ(selector.Selection(), -1);
    // The adds, selects and the clear above all go through this count. A handler that ran on the
    // program's own changes could call back into the code that made them.
    EXPECT_EQ(choices, 0) << "the program's own changes are no choice of the user";
}

TEST_F(Controls, BoneSelectorFinalChoiceRunsTheHandlerThenFocusesTheView) {
    QMainWindow window;
    auto* bar = new QToolBar(&window);
    window.addToolBar(bar);
    auto* view = new QWidget(&window);
    view->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(view);
    app::QtBoneSelector selector(bar);
    for (const char* name : {"PELVIS", "SPINE", "All", "None"}) selector.AddEntry(name);
    selector.Select(1);
    selector.SetFocusReturn(view);
    std::vector<int> chosen;
    // Starts as true so that the check below fails if the handler never runs; only a call made
    // before the view has the focus sets it to false.
    bool focusAtChoice = true;
    selector.SetChoiceHandler([&](int index) {
        chosen.push_back(index);
        focusAtChoice = view->hasFocus();
    });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    selector.Widget()->setFocus();
    // The focus must really be on the selector first, otherwise finding it on the view later would
    // prove nothing.
    ASSERT_TRUE(selector.Widget()->hasFocus());

    // Entry 1 is selected, so Down moves to 2, and this single key counts as a final choice.
    QTest::keyClick(selector.Widget(), Qt::Key_Down);  // a closed list takes the next entry at once
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(selector.Selection(), 2);
    EXPECT_FALSE(focusAtChoice) << "the handler runs before the focus moves";
    EXPECT_TRUE(view->hasFocus());

    // Without a handler the focus still goes back.
    selector.SetChoiceHandler(nullptr);
    selector.Widget()->setFocus();
    // The focus had gone to the view, so the selector was given it again before this key. Up then
    // moves from 2 back to 1.
    QTest::keyClick(selector.Widget(), Qt::Key_Up);
    EXPECT_EQ(selector.Selection(), 1);
    EXPECT_TRUE(view->hasFocus());
}

}  // namespace
