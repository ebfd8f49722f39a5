/*
 * Drives the renderer settings through a started program and reads the outcome back from the
 * recording menu and toolbar, the device, the error recorder and, where a skin is loaded, its
 * record and mesh group. Fill, shade and lighting calls go through the stage, so one call can
 * reach the marks and the selected skin; the colour model, dithering and filtering act on the
 * device in the app state. Marks, selection and device are shared state, so tests clear recorded
 * calls just before the step whose calls they compare.
 */
#include "scene/RenderSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "scene/DeviceAndScene.h"
#include "scene/Selection.h"
#include "scene/ShownSkin.h"
#include "scene/SkinMesh.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"
#include "ui/CommandIds.h"
#include "ui/Menu.h"
#include "ui/Toolbar.h"

namespace {

// Each list is one exclusive group. Walking the whole group catches a mark left behind on a
// sibling as well as one missing from the chosen item.
constexpr int kFillCommands[] = {ui::kCmdPoints, ui::kCmdWireframe, ui::kCmdSolid};
constexpr int kShadeCommands[] = {ui::kCmdFlat, ui::kCmdGouraud, ui::kCmdPhong};

// The program after start-up, with its recording windows.
class RenderSettings : public scene_test::ProgramFixture {
protected:
    // Start uses fatal assertions, so if the device or scene can't be made, gtest skips the test
    // body and still runs TearDown.
    void SetUp() override { Start(); }
    void TearDown() override {
        // The skin goes first, while the stage still has its root and scene; the base destructor
        // resets those only later. The mesh member still owns the selected visual at this point,
        // so the picked pointer stays valid until the selection is cleared.
        shown = {};
        scene::ClearSelection(stage);
    }

    ui::RecordingMenu& Menu() { return *mainWindow.Popup(ui::kPopupRenderer); }

    // A skin as loading makes it, selected.
    skin::SkinRecord* LoadSelectedSkin() {
        auto parsed = skin::TryParseSkin(std::string(PLINDRA_TEST_DATA_DIR) + "/three-bones.skn");
        // A fatal assertion can't be used in a function that returns a value, so a refusal is
        // recorded here and null returned; callers must assert on the result.
        EXPECT_TRUE(parsed.record) << parsed.refusal;
        if (!parsed.record) return nullptr;
        auto record = std::move(parsed.record);
        // Skinning works on the record itself, and the mesh group is then made from that record,
        // so this has to come before AddSkinGroup.
        skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));
        scene::SkinFrame s;
        if (!scene::CreateSkinFrame(stage, &s) || !scene::AddSkinGroup(*s.mesh, *record)) return nullptr;
        if (!scene::AddSkinVisual(*s.mesh, *s.frame)) return nullptr;
        // Keeps a reference of the fixture's own, through which GroupQuality can read the mesh
        // after the frame and mesh are handed to the shown skin.
        mesh = s.mesh;
        shown = scene::ShownSkin(stage, std::move(record), s);
        scene::SelectObject(stage, s.mesh.get(), s.frame.get());
        // The record was moved into shown, so the local pointer is empty by now. The returned
        // pointer lasts only as long as shown holds that record, which is until TearDown.
        return &shown.Record();
    }
    // Valid only after LoadSelectedSkin has succeeded, since mesh is null before that. The loader
    // adds one group to a new mesh, hence index 0.
    std::uint32_t GroupQuality() const { return mesh->GetGroupQuality(0); }

    std::shared_ptr<rm::Mesh> mesh;
    scene::ShownSkin shown;
};

// After each command of a run, the group's item for the chosen mode is the one checked and its button the
// one down; Phong, without a button, leaves both shading buttons up.
TEST_F(RenderSettings, FillAndShadeCommandsMoveTheirCheckMarksAndButtons) {
    // The order matters: Phong follows both flat and Gouraud, so each shading button has been down
    // just before Phong must raise it.
    const struct {
        const char* name;
        std::function<void(ui::MainWindow&)> run;
        bool fill;  // else shade
        int checked;
    } steps[] = {
        {"points", [this](ui::MainWindow& w) { scene::SetFillMode(w, stage, D3DRMFILL_POINTS); }, true, ui::kCmdPoints},
        {"wireframe", [this](ui::MainWindow& w) { scene::SetFillMode(w, stage, D3DRMFILL_WIREFRAME); }, true, ui::kCmdWireframe},
        {"solid", [this](ui::MainWindow& w) { scene::SetFillMode(w, stage, D3DRMFILL_SOLID); }, true, ui::kCmdSolid},
        {"flat", [this](ui::MainWindow& w) { scene::SetShadeMode(w, stage, D3DRMSHADE_FLAT); }, false, ui::kCmdFlat},
        {"phong after flat", [this](ui::MainWindow& w) { scene::SetShadeMode(w, stage, D3DRMSHADE_PHONG); }, false, ui::kCmdPhong},
        {"gouraud", [this](ui::MainWindow& w) { scene::SetShadeMode(w, stage, D3DRMSHADE_GOURAUD); }, false, ui::kCmdGouraud},
        {"phong after gouraud", [this](ui::MainWindow& w) { scene::SetShadeMode(w, stage, D3DRMSHADE_PHONG); }, false,
         ui::kCmdPhong},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.run(mainWindow);
        for (int command : step.fill ? std::span<const int>(kFillCommands) : std::span<const int>(kShadeCommands)) {
            SCOPED_TRACE(command);
            EXPECT_EQ(Menu().IsChecked(command), command == step.checked);
            // Phong has a menu item but no button, so the toolbar is asked first.
            if (toolbar.HasButton(command)) {
                EXPECT_EQ(toolbar.IsButtonChecked(command), command == step.checked);
            }
        }
    }
    // The run ends on Phong. These checks name the two buttons outright, so they hold even if the
    // loop skipped them for want of a button.
    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdFlat));
    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdGouraud));
    EXPECT_TRUE(Menu().IsChecked(ui::kCmdPhong));
    EXPECT_TRUE(errors.Messages().empty());
}

// The selected skin takes each setting into its record and its group's quality, the other parts kept.
TEST_F(RenderSettings, TheSelectedSkinTakesTheSetting) {
    skin::SkinRecord* record = LoadSelectedSkin();
    ASSERT_NE(record, nullptr);
    scene::SetFillMode(mainWindow, stage, D3DRMFILL_WIREFRAME);
    EXPECT_EQ(record->fillMode, D3DRMFILL_WIREFRAME);
    // The quality is three parts joined by OR. Only the fill part changed here; Gouraud and light
    // on are what the skin was loaded with.
    EXPECT_EQ(GroupQuality(), D3DRMFILL_WIREFRAME | D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON);
    scene::SetShadeMode(mainWindow, stage, D3DRMSHADE_PHONG);
    EXPECT_EQ(record->shadeMode, D3DRMSHADE_PHONG);
    EXPECT_EQ(GroupQuality(), D3DRMFILL_WIREFRAME | D3DRMSHADE_PHONG | D3DRMLIGHT_ON);

    // Lighting flips the program's flag, the item, the button and its image, and the skin.
    scene::SetLighting(mainWindow, stage);
    EXPECT_EQ(stage.lightingOn, 0);
    EXPECT_FALSE(Menu().IsChecked(ui::kCmdLighting));
    EXPECT_FALSE(toolbar.IsButtonChecked(ui::kCmdLighting));
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdLighting), ui::kImageLightingOff);
    EXPECT_EQ(record->lightMode, D3DRMLIGHT_OFF);
    EXPECT_EQ(GroupQuality(), D3DRMFILL_WIREFRAME | D3DRMSHADE_PHONG | D3DRMLIGHT_OFF);
    // A second call must bring every part back, which shows that the function toggles and doesn't
    // just switch off: the flag goes 1, 0, 1.
    scene::SetLighting(mainWindow, stage);
    EXPECT_EQ(stage.lightingOn, 1);
    EXPECT_TRUE(Menu().IsChecked(ui::kCmdLighting));
    EXPECT_TRUE(toolbar.IsButtonChecked(ui::kCmdLighting));
    EXPECT_EQ(toolbar.ButtonImage(ui::kCmdLighting), ui::kImageLightingOn);
    EXPECT_EQ(record->lightMode, D3DRMLIGHT_ON);
    EXPECT_TRUE(errors.Messages().empty());
}

// With nothing selected, or the default light's marker, only the menu and the toolbar change; without a
// toolbar, only the menu.
TEST_F(RenderSettings, WithoutASelectedSkinOnlyTheMarksChange) {
    // The scene's first child is the default light's frame, and that frame's first visual is the
    // marker.
    const auto& light = app.scene->GetChildren()[0];
    auto marker = std::dynamic_pointer_cast<rm::MeshBuilder>(light->GetVisuals()[0]);
    ASSERT_NE(marker, nullptr);
    const struct {
        const char* name;
        rm::Visual* selected;
        bool toolbar;
    } cases[] = {{"nothing", nullptr, true}, {"marker", marker.get(), true}, {"no toolbar", nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no selection, so the marker chosen in the second case doesn't
        // carry over into the third.
        scene::ClearSelection(stage);
        if (c.selected) scene::SelectObject(stage, c.selected, light.get());
        stage.ui.toolbar = c.toolbar ? &toolbar : nullptr;
        // The recorder stays alive when the stage's pointer to it is null, so an empty call list
        // proves that nothing reached it.
        toolbar.ClearCalls();
        scene::SetFillMode(mainWindow, stage, D3DRMFILL_POINTS);
        scene::SetShadeMode(mainWindow, stage, D3DRMSHADE_FLAT);
        scene::SetLighting(mainWindow, stage);
        EXPECT_TRUE(Menu().IsChecked(ui::kCmdPoints));
        EXPECT_TRUE(Menu().IsChecked(ui::kCmdFlat));
        EXPECT_EQ(toolbar.Calls().empty(), !c.toolbar);
        // The marker is a mesh builder and not a skin, so its quality keeps its first value even
        // while it is selected.
        EXPECT_EQ(marker->GetQuality(), D3DRMRENDER_FLAT);
        // Moves the fill mark off points again, so the next case can't pass on a mark left by this
        // one.
        scene::SetFillMode(mainWindow, stage, D3DRMFILL_SOLID);
    }
    EXPECT_TRUE(errors.Messages().empty());
}

// Asking for the model already in use succeeds without touching the device, the menu or the view
// window.
TEST_F(RenderSettings, TheColourModelInForceRebuildsNothing) {
    // Holding a reference keeps the old device alive, so a rebuilt one could not turn up at the
    // same address and compare equal.
    const auto device = app.device;
    ASSERT_TRUE(scene::SetColorModel(mainWindow, stage, state::kColorModelRGB));
    EXPECT_EQ(app.device, device);
    EXPECT_TRUE(Menu().Calls().empty());
    EXPECT_TRUE(viewWindow.Calls().empty());
    EXPECT_TRUE(errors.Messages().empty());
}

// Another model rebuilds the device, keeps its settings and moves the mark between the models' positions;
// the scene, the selected skin and its group's quality are left as they were.
TEST_F(RenderSettings, AnotherColourModelRebuildsTheDeviceAndMovesItsMark) {
    ASSERT_NE(LoadSelectedSkin(), nullptr);
    scene::SetFillMode(mainWindow, stage, D3DRMFILL_WIREFRAME);
    const std::uint32_t quality = GroupQuality();
    const auto children = app.scene->GetChildren();
    // Both settings start off, so turning them on gives the rebuilt device something to carry over
    // that a new device would not have by itself.
    ASSERT_TRUE(scene::ToggleDither(mainWindow, app));
    ASSERT_TRUE(scene::ToggleTextureFiltering(mainWindow, app));
    // The toggles above also mark the menu; clearing here leaves only the calls of the model
    // change to compare.
    Menu().ClearCalls();
    const auto rgb = app.device;
    ASSERT_TRUE(scene::SetColorModel(mainWindow, stage, state::kColorModelMono));
    EXPECT_EQ(app.scene->GetChildren(), children);
    EXPECT_EQ(stage.picked.visual, mesh.get());
    EXPECT_EQ(GroupQuality(), quality);
    EXPECT_NE(app.device, rgb);
    EXPECT_EQ(app.device->GetColorModel(), D3DCOLOR_MONO);
    EXPECT_TRUE(app.device->GetDither());
    EXPECT_EQ(app.device->GetTextureQuality(), D3DRMTEXTURE_LINEAR);
    EXPECT_EQ(app.viewport->GetDevice(), app.device);
    // The whole list is compared, so the order counts: the RGB position is cleared first, then the
    // mono position is checked, and no other item is touched.
    EXPECT_EQ(Menu().Calls(), (std::vector<std::string>{"SetCheckedAt 11 0", "SetCheckedAt 10 1"}));
    EXPECT_TRUE(Menu().IsCheckedAt(ui::kRendererPosMonoModel));
    EXPECT_FALSE(Menu().IsCheckedAt(ui::kRendererPosRgbModel));

    ASSERT_TRUE(scene::SetColorModel(mainWindow, stage, state::kColorModelRGB));
    EXPECT_EQ(app.device->GetColorModel(), D3DCOLOR_RGB);
    EXPECT_FALSE(Menu().IsCheckedAt(ui::kRendererPosMonoModel));
    EXPECT_TRUE(Menu().IsCheckedAt(ui::kRendererPosRgbModel));
    EXPECT_TRUE(errors.Messages().empty());
}

// When the new device can't be made, the call returns false with one error message and no menu
// call, and the program is left without a device.
TEST_F(RenderSettings, AColourModelWhoseDeviceFailsLeavesTheMarks) {
    stage.root->FailNext(rm::RootCall::CreateDevice, E_OUTOFMEMORY);
    EXPECT_FALSE(scene::SetColorModel(mainWindow, stage, state::kColorModelMono));
    EXPECT_EQ(errors.Messages().size(), 1u);
    EXPECT_TRUE(Menu().Calls().empty());
    EXPECT_EQ(app.device, nullptr);
}

// Each toggle turns its device setting over and its mark follows; without a device it says so and leaves
// the menu alone.
TEST_F(RenderSettings, DitherAndFilteringToggleTheDeviceAndTheirMarks) {
    const struct {
        const char* name;
        std::function<bool(ui::MainWindow&, state::AppState&)> toggle;
        // Reads the setting from the device itself, so the device and the menu mark are checked
        // independently.
        std::function<bool(const rm::Device&)> on;
        int position;
        std::string failure;
    } cases[] = {
        {"dither", scene::ToggleDither, [](const rm::Device& d) { return d.GetDither(); }, ui::kRendererPosDithered,
         "Toggling dithering failed.\n\r\n"},
        {"filtering", scene::ToggleTextureFiltering,
         [](const rm::Device& d) { return d.GetTextureQuality() == D3DRMTEXTURE_LINEAR; },
         ui::kRendererPosTextureFiltering, "Setting texture quality failed.\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.on(*app.device));
        // Starting from off, the third step shows that a setting can be turned on again after
        // having been turned off.
        for (bool expected : {true, false, true}) {
            ASSERT_TRUE(c.toggle(mainWindow, app));
            EXPECT_EQ(c.on(*app.device), expected);
            EXPECT_EQ(Menu().IsCheckedAt(c.position), expected);
        }
        // Moving from the shared pointer leaves app.device null, which is the state under test;
        // the device is put back below for the next case.
        const auto device = std::move(app.device);
        Menu().ClearCalls();
        EXPECT_FALSE(c.toggle(mainWindow, app));
        EXPECT_EQ(errors.Messages(), std::vector<std::string>{c.failure});
        EXPECT_TRUE(Menu().Calls().empty());
        app.device = device;
        // The messages are compared as a whole list, so the first case's message must be gone
        // before the second case runs.
        errors.Clear();
    }
}

}  // namespace
