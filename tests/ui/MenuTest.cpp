/*
 * Checks the menu bar's layout table and the menus built from it, with no real window. A
 * HeadlessMenu is built from one popup's layout and then read and changed in two ways, by command
 * id and by item position, and both must reach the same check marks. The last test takes its menus
 * from a RecordingMainWindow, whose popups also log the setter calls they receive.
 */
#include "ui/Menu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/CommandIds.h"
#include "ui/Window.h"

namespace {

TEST(Menu, RendererPositionsNameTheirCommandsAndStartChecks) {
    ui::HeadlessMenu renderer(ui::MenuBarLayout()[ui::kPopupRenderer]);
    struct Case {
        int position, command;
        bool checked;
    };
    // Positions 1, 5, 9 and 12 are separators: they answer command 0 and are never checked. With
    // the eleven commands they make up the 15 items counted below.
    const Case cases[] = {
        {ui::kRendererPosLighting, ui::kCmdLighting, true},
        {ui::kRendererPosPoints, ui::kCmdPoints, false},
        {ui::kRendererPosWireframe, ui::kCmdWireframe, false},
        {ui::kRendererPosSolid, ui::kCmdSolid, true},
        {ui::kRendererPosFlat, ui::kCmdFlat, false},
        {ui::kRendererPosGouraud, ui::kCmdGouraud, true},
        {ui::kRendererPosPhong, ui::kCmdPhong, false},
        {ui::kRendererPosColorModelBase + 1, ui::kCmdMonoModel, false},
        {ui::kRendererPosColorModelBase + 2, ui::kCmdRgbModel, true},
        {ui::kRendererPosDithered, ui::kCmdDithered, false},
        {ui::kRendererPosTextureFiltering, ui::kCmdTextureFiltering, true},
        {1, 0, false}, {5, 0, false}, {9, 0, false}, {12, 0, false},
    };
    EXPECT_EQ(renderer.ItemCount(), 15);
    for (const Case& c : cases) {
        EXPECT_EQ(renderer.CommandAt(c.position), c.command) << "position " << c.position;
        EXPECT_EQ(renderer.IsCheckedAt(c.position), c.checked) << "position " << c.position;
    }
    EXPECT_EQ(ui::kRendererPosMonoModel, ui::kRendererPosColorModelBase + 1);
    EXPECT_EQ(ui::kRendererPosRgbModel, ui::kRendererPosColorModelBase + 2);
}

TEST(Menu, EveryCommandIsOnOnePopupOnce) {
    // Maps a command id to the title of its popup, added once per item. A command listed twice in
    // the same popup therefore fails as well, with two equal titles.
    std::map<int, std::vector<std::string>> where;
    for (const ui::MenuPopupLayout& popup : ui::MenuBarLayout())
        for (const ui::MenuItemLayout& item : popup.items)
            if (item.command != 0) where[item.command].push_back(popup.title);
    for (const auto& [command, popups] : where) EXPECT_EQ(popups.size(), 1u) << "command " << command;
    // Toolbar-only commands have no item.
    EXPECT_EQ(where.count(ui::kCmdZoomIn), 0u);
    EXPECT_EQ(where.count(ui::kCmdZoomOut), 0u);
    EXPECT_EQ(where.size(), 68u);
}

TEST(Menu, ChecksByCommandAndByPositionAreOneState) {
    ui::HeadlessMenu renderer(ui::MenuBarLayout()[ui::kPopupRenderer]);
    // The popup starts with RGB on and mono off, so both writes really flip a mark. Setting one by
    // position does not clear the other; the caller has to write both.
    renderer.SetCheckedAt(ui::kRendererPosRgbModel, false);
    renderer.SetCheckedAt(ui::kRendererPosMonoModel, true);
    EXPECT_TRUE(renderer.IsChecked(ui::kCmdMonoModel));
    EXPECT_FALSE(renderer.IsChecked(ui::kCmdRgbModel));

    renderer.SetChecked(ui::kCmdDithered, true);
    renderer.SetChecked(ui::kCmdGouraud, false);
    EXPECT_TRUE(renderer.IsCheckedAt(ui::kRendererPosDithered));
    EXPECT_FALSE(renderer.IsCheckedAt(ui::kRendererPosGouraud));
}

TEST(Menu, UnknownIdsSeparatorsAndPositionsOutsideChangeNothing) {
    ui::HeadlessMenu renderer(ui::MenuBarLayout()[ui::kPopupRenderer]);
    std::vector<bool> before;
    for (int p = 0; p < renderer.ItemCount(); ++p) before.push_back(renderer.IsCheckedAt(p));

    renderer.SetChecked(ui::kCmdLockX, true);  // an Edit item
    // Separators carry command 0, so a plain search for id 0 would find one and check it.
    renderer.SetChecked(0, true);
    renderer.SetCheckedAt(1, true);  // separator
    renderer.SetCheckedAt(-1, true);
    // Positions run from 0 to ItemCount() - 1, so this is the first one past the end.
    renderer.SetCheckedAt(renderer.ItemCount(), true);

    for (int p = 0; p < renderer.ItemCount(); ++p) EXPECT_EQ(renderer.IsCheckedAt(p), before[size_t(p)]) << p;
    EXPECT_FALSE(renderer.IsChecked(ui::kCmdLockX));
    EXPECT_FALSE(renderer.IsCheckedAt(1));
    // Outside the popup the answer is -1, which keeps it apart from a separator's 0.
    EXPECT_EQ(renderer.CommandAt(-1), -1);
    EXPECT_EQ(renderer.CommandAt(renderer.ItemCount()), -1);
}

TEST(Menu, RecordingMainWindowLogsEachPopupApart) {
    ui::RecordingMainWindow window({720, 500});
    EXPECT_EQ(window.ClientSize(), (ui::Size{720, 500}));
    EXPECT_EQ(window.Popup(-1), nullptr);
    EXPECT_EQ(window.Popup(ui::kPopupCount), nullptr);

    ui::RecordingMenu* renderer = window.Popup(ui::kPopupRenderer);
    ui::RecordingMenu* view = window.Popup(ui::kPopupView);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(view, nullptr);
    renderer->SetChecked(ui::kCmdPhong, true);
    renderer->SetCheckedAt(ui::kRendererPosGouraud, false);
    view->SetChecked(ui::kCmdBoundingBoxes, true);

    // A log entry is the setter's name, the id or position as given, and 1 or 0. The ids are
    // written out as numbers, so renumbering a command breaks these lines.
    EXPECT_EQ(renderer->Calls(), (std::vector<std::string>{"SetChecked 206 1", "SetCheckedAt 7 0"}));
    EXPECT_EQ(view->Calls(), (std::vector<std::string>{"SetChecked 105 1"}));
    EXPECT_TRUE(view->IsChecked(ui::kCmdBoundingBoxes));
    EXPECT_FALSE(renderer->IsChecked(ui::kCmdBoundingBoxes));
    // Gouraud starts checked, so this shows that a recording menu applies a call besides logging
    // it.
    EXPECT_FALSE(renderer->IsChecked(ui::kCmdGouraud));
}

}  // namespace
