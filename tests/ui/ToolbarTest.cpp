/*
 * Checks the toolbar's layout table and the state kept for a button: its checked flag, its pressed
 * flag and its image number. Buttons are addressed by command id, and setting a check or an image
 * for a command without a button has no effect. HeadlessToolbar holds the state, and
 * RecordingToolbar holds it as well while logging the setter calls.
 */
#include "ui/Toolbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/CommandIds.h"

namespace {

TEST(Toolbar, LayoutAndStartStates) {
    std::vector<int> gaps;
    // Separators are entries of the layout like the buttons, so these are indices into the whole
    // table, and the first entry is a separator.
    for (std::size_t i = 0; i < ui::ToolbarLayout().size(); ++i)
        if (ui::ToolbarLayout()[i].kind == ui::ToolbarButtonKind::Separator) gaps.push_back(int(i));
    EXPECT_EQ(gaps, (std::vector<int>{0, 4, 8, 11, 13, 16, 19, 22}));

    ui::HeadlessToolbar toolbar;
    struct Case {
        int command, image;
        bool checked;
    };
    const Case cases[] = {
        {ui::kCmdLoadSkin, 0, false},   {ui::kCmdPoints, 2, false},     {ui::kCmdSolid, 4, true},
        {ui::kCmdShowTexture, 20, false}, {ui::kCmdAdultBones, 21, true}, {ui::kCmdLighting, 12, true},
        {ui::kCmdFlat, 5, false},       {ui::kCmdGouraud, 6, true},     {ui::kCmdZoomOut, 10, false},
        {ui::kCmdLinkBonePairs, 22, false}, {ui::kCmdPoseMode, 24, false}, {ui::kCmdLockZ, 15, false},
    };
    // A sample of the buttons: zoom in and lock X, used in the next test, have no row here.
    for (const Case& c : cases) {
        EXPECT_TRUE(toolbar.HasButton(c.command)) << c.command;
        EXPECT_EQ(toolbar.ButtonImage(c.command), c.image) << c.command;
        EXPECT_EQ(toolbar.IsButtonChecked(c.command), c.checked) << c.command;
        EXPECT_FALSE(toolbar.IsButtonPressed(c.command)) << c.command;
    }
    EXPECT_FALSE(toolbar.HasButton(ui::kCmdPhong));
    // 0 could not stand for a missing button, since it is the image of the load button.
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdPhong), -1);
}

TEST(Toolbar, SettersTouchOnlyTheirButtonAndState) {
    ui::HeadlessToolbar toolbar;
    toolbar.SetButtonChecked(ui::kCmdLighting, false);
    toolbar.SetButtonImage(ui::kCmdLighting, ui::kImageLightingOff);
    toolbar.SetButtonPressed(ui::kCmdZoomIn, true);

    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdLighting));
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdLighting), ui::kImageLightingOff);
    // Checked and pressed are separate flags: lighting was unchecked without being pressed, and
    // zoom in is pressed without being checked.
    EXPECT_FALSE(toolbar.IsButtonPressed(ui::kCmdLighting));
    EXPECT_TRUE(toolbar.IsButtonPressed(ui::kCmdZoomIn));
    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdZoomIn));
    EXPECT_FALSE(toolbar.IsButtonPressed(ui::kCmdZoomOut));
    // Gouraud starts checked and lock X starts with its open image, so both checks show that
    // buttons not named in a call keep their start state.
    EXPECT_TRUE(toolbar.IsButtonChecked(ui::kCmdGouraud));
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdLockX), ui::kImageLockXOpen);

    // A command without a button stays without one.
    toolbar.SetButtonChecked(ui::kCmdPhong, true);
    toolbar.SetButtonImage(ui::kCmdPhong, 3);
    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdPhong));
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdPhong), -1);
}

TEST(Toolbar, RecordingLogsEveryCallInOrder) {
    ui::RecordingToolbar toolbar;
    toolbar.SetButtonChecked(ui::kCmdFlat, false);
    toolbar.SetButtonChecked(ui::kCmdPhong, true);
    toolbar.SetButtonImage(ui::kCmdLockY, ui::kImageLockYClosed);
    toolbar.SetButtonPressed(ui::kCmdZoomOut, true);
    // Command 206 has no button, yet its call is logged in its place in the order.
    EXPECT_EQ(toolbar.Calls(), (std::vector<std::string>{"SetButtonChecked 204 0", "SetButtonChecked 206 1",
                                                         "SetButtonImage 40012 17", "SetButtonPressed 40010 1"}));
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdLockY), ui::kImageLockYClosed);
    EXPECT_TRUE(toolbar.IsButtonPressed(ui::kCmdZoomOut));
    toolbar.ClearCalls();
    EXPECT_TRUE(toolbar.Calls().empty());
    // Clearing the log leaves the button states alone.
    EXPECT_TRUE(toolbar.IsButtonPressed(ui::kCmdZoomOut));
}

}  // namespace
