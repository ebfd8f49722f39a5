#pragma once
// The Renderer menu's commands. Lighting, fill and shade mode belong to the selected skin (its record and
// group quality, through the quality setters of SkinMesh.h); colour model, dithering and texture filtering
// belong to the device and survive its rebuilds. Each command sets its check marks on the main window's
// Renderer popup (by command id, or by item position where the menu is set that way) and, when the toolbar
// exists (the stage's toolbar), its buttons. A missing popup or toolbar is skipped.
#include <cstdint>

#include "scene/Stage.h"
#include "state/AppState.h"
#include "ui/Window.h"

namespace scene {

// The marks that show one setting, without changing it: "&Lighting" and its button (checked, image 12 when
// on, 11 when off); the fill mode's item of 201..203 checked and the others not, the same for the buttons;
// the shade mode's item of 204..206, the Flat and Gouraud buttons down only for their own mode (Phong has
// none). The selection refresh shows the selected skin's settings with them.
void ShowLighting(ui::MainWindow& mainWindow, ui::Toolbar* toolbar, bool on);
void ShowFillMode(ui::MainWindow& mainWindow, ui::Toolbar* toolbar, std::uint32_t fill);
void ShowShadeMode(ui::MainWindow& mainWindow, ui::Toolbar* toolbar, std::uint32_t shade);

// Flips the stage's lightingOn, shows it and gives the selected skin D3DRMLIGHT_ON or D3DRMLIGHT_OFF.
void SetLighting(ui::MainWindow& mainWindow, Stage& stage);
// D3DRMFILL_POINTS, _WIREFRAME or _SOLID; D3DRMSHADE_FLAT, _GOURAUD or _PHONG: shown, and given to the
// selected skin. With nothing selected, or a selection that is no skin, only the marks change.
void SetFillMode(ui::MainWindow& mainWindow, Stage& stage, std::uint32_t value);
void SetShadeMode(ui::MainWindow& mainWindow, Stage& stage, std::uint32_t value);

// state::kColorModelMono or kColorModelRGB. The model already in force changes nothing; another one
// rebuilds the device (RebuildDevice, which reports its failures; the caller then ends the program) and
// moves the check mark from the old model's item (position model + 9) to the new one's.
[[nodiscard]] bool SetColorModel(ui::MainWindow& mainWindow, Stage& stage, std::int32_t model);

// Turns the device's dithering over; the check mark at position 13 follows. "Toggling dithering
// failed.\n" and the menu unchanged when it cannot be set (no device, for one).
[[nodiscard]] bool ToggleDither(ui::MainWindow& mainWindow, state::AppState& app);

// Nearest becomes bilinear filtering and anything else nearest; the check mark at position 14 shows
// bilinear. "Setting texture quality failed.\n" and the menu unchanged when it cannot be set.
[[nodiscard]] bool ToggleTextureFiltering(ui::MainWindow& mainWindow, state::AppState& app);

// What start-up sets once the device is made and before a skin is opened, so the program and the tool
// draw alike: Gouraud shown (nothing is selected yet), and one ToggleTextureFiltering, which turns the new
// device's nearest filtering into bilinear. False, reported, when the filtering cannot be set.
[[nodiscard]] bool ApplyStartUpRenderSettings(ui::MainWindow& mainWindow, Stage& stage);

}  // namespace scene
