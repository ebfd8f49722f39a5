/*
 * Carries out the render-setting commands and keeps the Renderer popup and the toolbar in line
 * with them. Lighting, fill and shade update the marks first and then pass the value to the picked
 * skin, if there is one. Colour model, dithering and filtering change the device first and move
 * their check mark only once that has worked, so a failure leaves the menu as it was.
 */
#include "scene/RenderSettings.h"

#include <cassert>
#include <initializer_list>

#include "rm/Device.h"
#include "rm/Mesh.h"
#include "scene/DeviceAndScene.h"
#include "scene/ShownSkin.h"
#include "scene/SkinMesh.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"
#include "ui/Menu.h"
#include "ui/Toolbar.h"

namespace scene {
namespace {

// Looked up afresh by each command; callers test the result for null before they use it.
ui::Menu* Renderer(ui::MainWindow& mainWindow) { return mainWindow.Popup(ui::kPopupRenderer); }

// One of a group of items: the one for value checked, the others not; buttons likewise where they exist.
struct Choice {
    int command;
    std::uint32_t value;
};

void ShowChoice(ui::MainWindow& mainWindow, ui::Toolbar* toolbar, std::initializer_list<Choice> choices,
                std::uint32_t value) {
    ui::Menu* menu = Renderer(mainWindow);
    // Every item is written, not just the chosen one, so the earlier mark is cleared without being
    // remembered. With D3DRMFILL_WIREFRAME, Wireframe is checked while Points and Solid are
    // unchecked; a value matching no item clears the whole group.
    for (const Choice& c : choices) {
        if (menu) menu->SetChecked(c.command, c.value == value);
        // A choice may exist in the menu alone, as Phong does, so the button is looked for first.
        if (toolbar && toolbar->HasButton(c.command)) toolbar->SetButtonChecked(c.command, c.value == value);
    }
}

// The render-quality setter on the picked skin, when a skin is picked.
void OnPickedSkin(const Stage& stage, void (*set)(rm::Mesh&, skin::SkinRecord&, std::uint32_t), std::uint32_t value) {
    // The setter gets the mesh and the record of the same skin, so both must come from this one
    // lookup.
    if (ShownSkin* skin = PickedSkin(stage)) set(skin->Mesh(), skin->Record(), value);
}

}  // namespace

void ShowLighting(ui::MainWindow& mainWindow, ui::Toolbar* toolbar, bool on) {
    if (ui::Menu* menu = Renderer(mainWindow)) menu->SetChecked(ui::kCmdLighting, on);
    if (toolbar) {
        toolbar->SetButtonChecked(ui::kCmdLighting, on);
        toolbar->SetButtonImage(ui::kCmdLighting, on ? ui::kImageLightingOn : ui::kImageLightingOff);
    }
}

void ShowFillMode(ui::MainWindow& mainWindow, ui::Toolbar* toolbar, std::uint32_t fill) {
    ShowChoice(mainWindow, toolbar,
               {{ui::kCmdPoints, D3DRMFILL_POINTS},
                {ui::kCmdWireframe, D3DRMFILL_WIREFRAME},
                {ui::kCmdSolid, D3DRMFILL_SOLID}},
               fill);
}

void ShowShadeMode(ui::MainWindow& mainWindow, ui::Toolbar* toolbar, std::uint32_t shade) {
    // Phong has no button: choosing it releases both.
    ShowChoice(mainWindow, toolbar,
               {{ui::kCmdFlat, D3DRMSHADE_FLAT},
                {ui::kCmdGouraud, D3DRMSHADE_GOURAUD},
                {ui::kCmdPhong, D3DRMSHADE_PHONG}},
               shade);
}

void SetLighting(ui::MainWindow& mainWindow, Stage& stage) {
    // Flipped before anything reads it: the marks and the skin's light mode below both use the new
    // state.
    stage.lightingOn = !stage.lightingOn;
    ShowLighting(mainWindow, stage.ui.toolbar, stage.lightingOn);
    OnPickedSkin(stage, SetGroupLightMode, stage.lightingOn ? D3DRMLIGHT_ON : D3DRMLIGHT_OFF);
}

void SetFillMode(ui::MainWindow& mainWindow, Stage& stage, std::uint32_t value) {
    ShowFillMode(mainWindow, stage.ui.toolbar, value);
    OnPickedSkin(stage, SetGroupFillMode, value);
}

void SetShadeMode(ui::MainWindow& mainWindow, Stage& stage, std::uint32_t value) {
    ShowShadeMode(mainWindow, stage.ui.toolbar, value);
    OnPickedSkin(stage, SetGroupShadeMode, value);
}

bool SetColorModel(ui::MainWindow& mainWindow, Stage& stage, std::int32_t model) {
    state::AppState& app = stage.app;
    assert(model == state::kColorModelMono || model == state::kColorModelRGB);
    if (app.colorModel == model) return true;
    const std::int32_t old = app.colorModel;
    // Stored before the rebuild because RebuildDevice takes the colour model from app; the old
    // value is kept only to find the item to uncheck.
    app.colorModel = model;
    if (!RebuildDevice(mainWindow, stage)) return false;
    if (ui::Menu* menu = Renderer(mainWindow)) {
        // Items are addressed by position, base plus model number, so the menu order must follow
        // the numbers of the models.
        menu->SetCheckedAt(old + ui::kRendererPosColorModelBase, false);
        menu->SetCheckedAt(model + ui::kRendererPosColorModelBase, true);
    }
    return true;
}

bool ToggleDither(ui::MainWindow& mainWindow, state::AppState& app) {
    // Without a device this is false and the next test stops before calling SetDither.
    const bool dither = app.device && !app.device->GetDither();
    if (!app.device || rm::Failed(app.device->SetDither(dither))) {
        ui::ErrorBox("Toggling dithering failed.\n");
        return false;
    }
    if (ui::Menu* menu = Renderer(mainWindow)) menu->SetCheckedAt(ui::kRendererPosDithered, dither);
    return true;
}

bool ToggleTextureFiltering(ui::MainWindow& mainWindow, state::AppState& app) {
    const std::uint32_t quality =
        app.device && app.device->GetTextureQuality() == D3DRMTEXTURE_NEAREST ? D3DRMTEXTURE_LINEAR
                                                                               : D3DRMTEXTURE_NEAREST;
    // The null test comes first, so the quality picked above is never applied without a device.
    if (!app.device || rm::Failed(app.device->SetTextureQuality(quality))) {
        ui::ErrorBox("Setting texture quality failed.\n");
        return false;
    }
    if (ui::Menu* menu = Renderer(mainWindow))
        menu->SetCheckedAt(ui::kRendererPosTextureFiltering, quality == D3DRMTEXTURE_LINEAR);
    return true;
}

bool ApplyStartUpRenderSettings(ui::MainWindow& mainWindow, Stage& stage) {
    SetShadeMode(mainWindow, stage, D3DRMSHADE_GOURAUD);
    // This is a toggle, not a set: a second call on the same device would turn bilinear filtering
    // back to nearest.
    return ToggleTextureFiltering(mainWindow, stage.app);
}

}  // namespace scene
