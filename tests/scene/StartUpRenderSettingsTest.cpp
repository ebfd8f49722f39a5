#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "scene/RenderSettings.h"
#include "ui/CommandIds.h"
#include "ui/Menu.h"
#include "ui/Toolbar.h"

namespace {

class StartUpRenderSettings : public scene_test::ProgramFixture {
protected:
    ui::RecordingMenu& Menu() { return *mainWindow.Popup(ui::kPopupRenderer); }
};

// From any marks the windows were made with, start-up shows Gouraud, and the new device, which filters
// nearest, filters bilinear: what the program and the tool both draw with.
TEST_F(StartUpRenderSettings, ShowGouraudAndTurnTheNewDevicesFilteringBilinear) {
    Start();
    ASSERT_EQ(app.device->GetTextureQuality(), D3DRMTEXTURE_NEAREST);
    scene::SetShadeMode(mainWindow, stage, D3DRMSHADE_FLAT);
    ASSERT_TRUE(scene::ApplyStartUpRenderSettings(mainWindow, stage));
    EXPECT_EQ(app.device->GetTextureQuality(), D3DRMTEXTURE_LINEAR);
    EXPECT_TRUE(Menu().IsCheckedAt(ui::kRendererPosTextureFiltering));
    EXPECT_TRUE(Menu().IsChecked(ui::kCmdGouraud));
    EXPECT_FALSE(Menu().IsChecked(ui::kCmdFlat));
    EXPECT_TRUE(toolbar.IsButtonChecked(ui::kCmdGouraud));
    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdFlat));
    EXPECT_TRUE(errors.Messages().empty());
}

// Without a device the filtering cannot be set: said, and start-up told to stop.
TEST_F(StartUpRenderSettings, FailWithoutADevice) {
    EXPECT_FALSE(scene::ApplyStartUpRenderSettings(mainWindow, stage));
    EXPECT_EQ(errors.Messages(), std::vector<std::string>{"Setting texture quality failed.\n\r\n"});
}

}  // namespace
