#pragma once
// The device, its viewport and the program's fixed scene: the root frame with the ambient light and the
// backdrop, the default directional light with its camera.x marker, and the camera rig. The program's
// operations (CreateScene ... SetBackdrop) report through the error box and fill the AppState; the
// headless ones below them (BuildDefaultScene, CreateDefaultView) give back an Outcome and are what the
// program's operations are made of, so the tool, the benchmarks and the fuzz target draw the same scene.
#include <cstdint>
#include <memory>
#include <string>

#include "rm/Root.h"
#include "scene/Outcome.h"
#include "scene/Stage.h"
#include "state/AppState.h"
#include "ui/Window.h"

namespace scene {

// The DirectDraw depth flags, one bit per display depth.
inline constexpr std::uint32_t DDBD_1 = 0x4000;
inline constexpr std::uint32_t DDBD_2 = 0x2000;
inline constexpr std::uint32_t DDBD_4 = 0x1000;
inline constexpr std::uint32_t DDBD_8 = 0x800;
inline constexpr std::uint32_t DDBD_16 = 0x400;
inline constexpr std::uint32_t DDBD_24 = 0x200;
inline constexpr std::uint32_t DDBD_32 = 0x100;

// The flag of a display depth in bits per pixel; 0 for a depth without one.
[[nodiscard]] std::uint32_t DepthToDDBD(int bitsPerPixel);

// What a new device gets for the display depth; 0 or false for a setting left as it is.
struct DepthSettings {
    int shades = 0;                      // the device's
    std::uint32_t textureColors = 0;     // the root's defaults
    std::uint32_t textureShades = 0;
    bool setDither = false;              // switched off when set
};
[[nodiscard]] DepthSettings DepthSettingsFor(int bitsPerPixel);

// The back clipping plane of the first viewport, and of every viewport after a rebuild.
inline constexpr float kFirstBackPlane = 5000;
inline constexpr float kRebuiltBackPlane = 400;

// The smallest view a device is made for, so that a main window too small for the margins around the
// view still gets a device instead of a refusal that would end the program.
inline constexpr int kMinViewSide = 16;

// Where the view window goes in a main window of that client size: border + 8 pixels in from the sides,
// border + 40 from the top (the toolbar's strip), 2 * border + 68 less in height (and the status bar's);
// never below kMinViewSide nor above rm::Device::kMaxSide on a side.
[[nodiscard]] ui::Rect ViewPlacement(ui::Size mainClient, ui::Size border);

// The program's start-up scene: `scene` (root) holds the ambient light (0.1 grey) and the backdrop
// talvex.bmp when that loads (no backdrop and no failure when it does not); `light`, under scene at
// (2, 2, -1) facing (-1, -1, 1) with up (0, 1, 0), holds the white directional light and its marker
// camera.x drawn D3DRMRENDER_FLAT; `pivot` at the origin of scene; `camera` under pivot at (0, 0, -7).
// A camera.x that cannot be read leaves the light without its marker and is no failure: markerResult
// and markerProblem (the file, the line and what is wrong) say why, for the caller to tell once.
struct DefaultScene {
    std::shared_ptr<rm::Frame> scene, light, pivot, camera;
    rm::Result markerResult = D3DRM_OK;
    std::string markerProblem;
};

struct DefaultSceneOptions {
    bool marker = true;    // load camera.x
    bool backdrop = true;  // look for talvex.bmp
};

// On failure *out is left untouched and nothing made is kept.
Outcome BuildDefaultScene(rm::Root& root, const DefaultSceneOptions& options, DefaultScene* out);

// A device of the colour model with blended and sorted transparency, set up for the display depth as
// DepthSettingsFor says (the root's default texture colours and shades too). *out untouched on failure.
Outcome CreateDevice(rm::Root& root, int width, int height, std::uint32_t colorModel, int displayDepth,
                     unsigned threads, std::shared_ptr<rm::Device>* out);

// The device and viewport of the tool. The viewport is width x height and sees through camera; the
// device is that plus margin pixels on every side (a fuzz target checks that nothing is drawn there).
struct ViewSettings {
    int width = 800, height = 600;
    int margin = 0;
    std::uint32_t colorModel = D3DCOLOR_RGB;
    int displayDepth = 32;  // picks the shades as the program's device does
    bool dither = false;
    std::uint32_t textureQuality = D3DRMTEXTURE_LINEAR;  // the program turns linear filtering on at start
    unsigned threads = 0;                                // as rm::Device::Create: 0 is one per core the process may run on
    float back = kFirstBackPlane;                        // the back clipping plane
};

struct View {
    std::shared_ptr<rm::Device> device;
    std::shared_ptr<rm::Viewport> viewport;
};

// On failure *out is left untouched.
Outcome CreateDefaultView(rm::Root& root, const std::shared_ptr<rm::Frame>& camera, const ViewSettings& settings,
                          View* out);

// The program's scene, built with the stage's root into its scene, pivot and camera. A failure is
// reported ("A failure occurred while creating the scene.\n") and leaves the stage as it was; a marker
// that cannot be read is reported ("Failed to load camera.x.\n%s" with what is wrong) and the scene made
// without it.
[[nodiscard]] bool CreateScene(Stage& stage);

// The program's device for viewWindow's client size (kept within the view sizes above), of app's colour
// model and set up for the stage's display depth; then CreateScene; then the viewport over the whole
// device through app's camera, back plane kFirstBackPlane. Fills app's device and viewport. A failure of
// the device or viewport is reported as "An error occurred while creating the device.\n".
[[nodiscard]] bool CreateViewDevice(ui::ViewWindow& viewWindow, Stage& stage);

// For a new client size of the main window: nothing when the viewport already has that size, else
// RebuildDevice.
[[nodiscard]] bool ResizeView(ui::MainWindow& mainWindow, Stage& stage, int width, int height);

// Replaces app's device and viewport with new ones: the stage's view window is placed by
// ViewPlacement for mainWindow's client size, the device is made for that size and app's colour model
// with the old device's dither, quality, texture quality and shades, and the viewport gets the back plane
// kRebuiltBackPlane. The scene and the root's texture defaults are not touched. On failure ("Creating a
// device from HWND failed while rebuilding device.\n%s", "A failure occurred while rebuilding the
// device.\n") app has neither device nor viewport.
[[nodiscard]] bool RebuildDevice(ui::MainWindow& mainWindow, Stage& stage);

// Makes the bitmap app's scene background, replacing any earlier one (path may name an archive's entry). A bitmap that cannot be read changes
// nothing and shows no message; its code is returned for a caller that words one (the tool does).
[[nodiscard]] rm::Result SetBackdrop(Stage& stage, const std::string& path);

}  // namespace scene
