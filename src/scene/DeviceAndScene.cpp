/*
 * Builds the fixed scene, the device and the viewport that shows it, and rebuilds the last two
 * when the view changes size. The building functions work on a root and report an Outcome; the
 * ones that take a Stage call them, show the error boxes and store the results in the app state.
 * At the start the device comes first, then the scene, then the viewport, which needs both the
 * device and the scene's camera. A rebuild keeps the scene and camera and replaces only device and
 * viewport.
 */
#include "scene/DeviceAndScene.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "rm/ErrorText.h"
#include "scene/ArchiveInput.h"
#include "ui/Display.h"
#include "ui/ErrorBox.h"

namespace scene {
namespace {

// Given to the first device and to each rebuilt one, so that transparency is drawn alike on both.
constexpr std::uint32_t kRenderMode = D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY;

// Subtracting borders from a small window can give a zero or negative side; the clamp lifts it to
// the smallest allowed and also holds it to the device's largest.
int ViewSide(int side) { return std::clamp(side, kMinViewSide, rm::Device::kMaxSide); }

// The caller's pointer is set only when the back plane was accepted too, so it does not receive a
// half-made viewport.
Outcome CreateViewport(rm::Root& root, const std::shared_ptr<rm::Device>& device,
                       const std::shared_ptr<rm::Frame>& camera, ui::Rect rect, float back,
                       std::shared_ptr<rm::Viewport>* out) {
    std::shared_ptr<rm::Viewport> viewport;
    Steps steps;
    if (steps.Do(root.CreateViewport(device, camera, rect.x, rect.y, rect.width, rect.height, &viewport), Step::View) &&
        steps.Do(viewport->SetBack(back), Step::View))
        *out = std::move(viewport);
    return steps.Done();
}

// The whole device.
ui::Rect Whole(const rm::Device& device) { return {0, 0, device.GetWidth(), device.GetHeight()}; }

}  // namespace

// Gives 0 for a depth without a flag of its own, such as 15.
std::uint32_t DepthToDDBD(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: return DDBD_1;
        case 2: return DDBD_2;
        case 4: return DDBD_4;
        case 8: return DDBD_8;
        case 16: return DDBD_16;
        case 24: return DDBD_24;
        case 32: return DDBD_32;
        default: return 0;
    }
}

// A count of zero means CreateDevice leaves that setting alone, and the last value says whether it
// turns dithering off. At 8 bits, or for an unknown depth, dithering is therefore the one thing
// changed; at 1 bit it is left as the device has it.
DepthSettings DepthSettingsFor(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: return {4, 0, 4, false};
        case 16: return {32, 64, 32, true};
        case 24:
        case 32: return {256, 64, 256, true};
        default: return {0, 0, 0, true};
    }
}

// Everything is collected in a local and moved to the caller at the end, so an early return leaves
// *out untouched.
Outcome BuildDefaultScene(rm::Root& root, const DefaultSceneOptions& options, DefaultScene* out) {
    assert(out);
    DefaultScene s;
    Steps steps;
    // The directional light gets a frame of its own because its direction comes from that frame;
    // the ambient one has no direction and hangs on the scene itself.
    std::shared_ptr<rm::Light> directional, ambient;
    // Each line needs what the one before made, so a failure stops at once.
    if (!steps.Do(root.CreateFrame(nullptr, &s.scene), Step::Scene) ||
        !steps.Do(root.CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1, &directional), Step::Scene) ||
        !steps.Do(root.CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.1f, 0.1f, 0.1f, &ambient), Step::Scene) ||
        !steps.Do(root.CreateFrame(s.scene.get(), &s.light), Step::Scene) ||
        !steps.Do(s.light->SetPosition(s.scene.get(), {2, 2, -1}), Step::Scene) ||
        !steps.Do(s.light->SetOrientation(s.scene.get(), {-1, -1, 1}, {0, 1, 0}), Step::Scene) ||
        !steps.Do(s.light->AddLight(directional), Step::Scene) || !steps.Do(s.scene->AddLight(ambient), Step::Scene))
        return steps.Done();
    if (options.marker) {
        std::shared_ptr<rm::MeshBuilder> marker;
        if (!steps.Do(root.CreateMeshBuilder(&marker), Step::Scene)) return steps.Done();
        // A marker that cannot be read is left out: the scene works without it, and the caller says why.
        if (const rm::Result loaded = marker->Load("camera.x", &s.markerProblem); rm::Failed(loaded)) {
            // Kept apart from the steps, so the outcome can still be a success while the caller
            // learns about the marker.
            s.markerResult = loaded;
        } else if (!steps.Do(marker->SetQuality(D3DRMRENDER_FLAT), Step::Scene) ||
                   !steps.Do(s.light->AddVisual(marker), Step::Scene)) {
            return steps.Done();
        }
    }
    // The camera hangs 7 units behind the pivot and is its child, so turning the pivot carries the
    // camera round it at that distance.
    if (!steps.Do(root.CreateFrame(s.scene.get(), &s.pivot), Step::Scene) ||
        !steps.Do(root.CreateFrame(s.pivot.get(), &s.camera), Step::Scene) ||
        !steps.Do(s.camera->SetPosition(s.pivot.get(), {0, 0, -7}), Step::Scene))
        return steps.Done();
    std::shared_ptr<rm::Texture> backdrop;
    // The program starts without a backdrop, and without a word, when the bitmap is missing or unreadable.
    if (options.backdrop && rm::Succeeded(root.LoadTexture("talvex.bmp", &backdrop)))
        s.scene->SetSceneBackgroundImage(backdrop);
    *out = std::move(s);
    return steps.Done();
}

Outcome CreateDevice(rm::Root& root, int width, int height, std::uint32_t colorModel, int displayDepth,
                     unsigned threads, std::shared_ptr<rm::Device>* out) {
    assert(out);
    std::shared_ptr<rm::Device> device;
    Steps steps;
    if (!steps.Do(root.CreateDevice(width, height, colorModel, &device, threads), Step::View) ||
        !steps.Do(device->SetRenderMode(kRenderMode), Step::View))
        return steps.Done();
    // These settings do not stop at a failure: each call is made whatever became of the one
    // before, and the check at the end decides whether the device is handed over. The texture
    // counts are set on the root, not on the device.
    const DepthSettings depth = DepthSettingsFor(displayDepth);
    if (depth.shades) steps.Do(device->SetShades(depth.shades), Step::View);
    if (depth.textureColors) steps.Do(root.SetDefaultTextureColors(depth.textureColors), Step::View);
    if (depth.textureShades) steps.Do(root.SetDefaultTextureShades(depth.textureShades), Step::View);
    if (depth.setDither) steps.Do(device->SetDither(false), Step::View);
    if (!steps.Failed()) *out = std::move(device);
    return steps.Done();
}

Outcome CreateDefaultView(rm::Root& root, const std::shared_ptr<rm::Frame>& camera, const ViewSettings& settings,
                          View* out) {
    assert(out);
    View v;
    Steps steps;
    // The margin widens the device on both sides and shifts the viewport inwards. A width of 640
    // with a margin of 8 makes a device 656 wide, with the viewport starting at 8.
    const int m = settings.margin;
    if (!steps.Do(CreateDevice(root, settings.width + 2 * m, settings.height + 2 * m, settings.colorModel,
                               settings.displayDepth, settings.threads, &v.device)
                      .result,
                  Step::View) ||
        !steps.Do(v.device->SetDither(settings.dither), Step::View) ||
        !steps.Do(v.device->SetTextureQuality(settings.textureQuality), Step::View) ||
        !steps.Do(CreateViewport(root, v.device, camera, {m, m, settings.width, settings.height}, settings.back,
                                 &v.viewport)
                      .result,
                  Step::View))
        return steps.Done();
    *out = std::move(v);
    return steps.Done();
}

bool CreateScene(Stage& stage) {
    const auto& root = stage.root;
    state::AppState& app = stage.app;
    DefaultScene s;
    // A stage without a root is reported like any other failure to build the scene.
    const Outcome built = root ? BuildDefaultScene(*root, {}, &s) : Outcome{D3DRMERR_BADOBJECT, Step::Scene};
    if (built.Failed()) {
        ui::ErrorBox("A failure occurred while creating the scene.\n");
        return false;
    }
    // Only a warning: the scene is kept without its marker and the function still succeeds.
    if (rm::Failed(s.markerResult)) ui::ErrorBox("Failed to load camera.x.\n%s", s.markerProblem.c_str());
    // Stored only after a complete build, so a failure leaves the app's frames as they were. The
    // light's frame is not stored here; it stays a child of the scene.
    app.scene = std::move(s.scene);
    app.pivot = std::move(s.pivot);
    app.camera = std::move(s.camera);
    return true;
}

ui::Rect ViewPlacement(ui::Size mainClient, ui::Size border) {
    // With a border of 4 by 4 and a client area of 640 by 480, the view is placed at (12, 44) and
    // measures 616 by 404 before the clamp, which leaves 32 units below it.
    const int x = border.width + 8, y = border.height + 40;
    return {x, y, ViewSide(mainClient.width - 2 * x), ViewSide(mainClient.height - (2 * border.height + 68))};
}

bool CreateViewDevice(ui::ViewWindow& viewWindow, Stage& stage) {
    state::AppState& app = stage.app;
    const ui::Size client = viewWindow.ClientSize();
    // Without a display the depth is 0, which takes the default row of DepthSettingsFor.
    const int depth = stage.ui.display ? stage.ui.display->ColorDepth() : 0;
    std::shared_ptr<rm::Device> device;
    if (!stage.root || CreateDevice(*stage.root, ViewSide(client.width), ViewSide(client.height),
                                 static_cast<std::uint32_t>(app.colorModel), depth, 0, &device)
                        .Failed()) {
        ui::ErrorBox("An error occurred while creating the device.\n");
        return false;
    }
    // CreateScene has shown its own error box by now, so none is added. It must run before the
    // viewport is made, which needs the camera it stores.
    if (!CreateScene(stage)) return false;
    std::shared_ptr<rm::Viewport> viewport;
    if (CreateViewport(*stage.root, device, app.camera, Whole(*device), kFirstBackPlane, &viewport).Failed()) {
        ui::ErrorBox("An error occurred while creating the device.\n");
        return false;
    }
    app.device = std::move(device);
    app.viewport = std::move(viewport);
    return true;
}

bool ResizeView(ui::MainWindow& mainWindow, Stage& stage, int width, int height) {
    const state::AppState& app = stage.app;
    // The viewport covers its whole device, so its size tells whether the device still fits. The
    // width and height serve only for this test; RebuildDevice measures the window itself.
    if (app.viewport && app.viewport->GetWidth() == width && app.viewport->GetHeight() == height) return true;
    return RebuildDevice(mainWindow, stage);
}

bool RebuildDevice(ui::MainWindow& mainWindow, Stage& stage) {
    state::AppState& app = stage.app;
    const ui::Controls& controls = stage.ui;
    // A new device's own settings stand in when an earlier rebuild failed and left none to copy.
    bool dither = false;
    std::uint32_t quality = D3DRMRENDER_FLAT, textureQuality = D3DRMTEXTURE_NEAREST;
    int shades = 256;
    // Read before the old device is released below, since the new one has to take these settings
    // over.
    if (app.device) {
        dither = app.device->GetDither();
        quality = app.device->GetQuality();
        textureQuality = app.device->GetTextureQuality();
        shades = app.device->GetShades();
    }
    // The old pair is let go before a new one is made, so after a failure the app has neither, and
    // the next call starts from the defaults above.
    app.viewport.reset();
    app.device.reset();

    const ui::Rect view = ViewPlacement(mainWindow.ClientSize(), controls.display ? controls.display->BorderSize() : ui::Size{});
    // The device takes the view's pixels, which on a high-density screen are more than its placement's units.
    ui::Size pixels{view.width, view.height};
    // The client size is asked for only after the window has been placed, or it would be the old
    // one. Without a view window the placement's own size is used.
    if (controls.viewWindow) {
        controls.viewWindow->Place(view);
        const ui::Size client = controls.viewWindow->ClientSize();
        pixels = {ViewSide(client.width), ViewSide(client.height)};
    }
    if (!stage.root) {
        ui::ErrorBox("Creating a device from HWND failed while rebuilding device.\n%s",
                     rm::ErrorText(D3DRMERR_BADOBJECT));
        return false;
    }
    rm::Root& root = *stage.root;
    std::shared_ptr<rm::Device> device;
    const rm::Result created =
        root.CreateDevice(pixels.width, pixels.height, static_cast<std::uint32_t>(app.colorModel), &device);
    if (created != D3DRM_OK) {
        ui::ErrorBox("Creating a device from HWND failed while rebuilding device.\n%s", rm::ErrorText(created));
        return false;
    }
    // The device stays in a local until every setting and the viewport have succeeded, so the app
    // does not get one that is partly set up.
    Steps steps;
    std::shared_ptr<rm::Viewport> viewport;
    if (!steps.Do(device->SetRenderMode(kRenderMode), Step::View) || !steps.Do(device->SetDither(dither), Step::View) ||
        !steps.Do(device->SetQuality(quality), Step::View) ||
        !steps.Do(device->SetTextureQuality(textureQuality), Step::View) ||
        !steps.Do(device->SetShades(shades), Step::View) ||
        !steps.Do(CreateViewport(root, device, app.camera, Whole(*device), kRebuiltBackPlane, &viewport).result,
                  Step::View)) {
        ui::ErrorBox("A failure occurred while rebuilding the device.\n");
        return false;
    }
    app.device = std::move(device);
    app.viewport = std::move(viewport);
    return true;
}

rm::Result SetBackdrop(Stage& stage, const std::string& path) {
    const auto& root = stage.root;
    state::AppState& app = stage.app;
    if (!root || !app.scene) return D3DRMERR_BADOBJECT;
    std::shared_ptr<rm::Texture> backdrop;
    const rm::Result loaded = LoadTextureFile(*root, path, &backdrop);
    // The old backdrop is replaced only once the new one has loaded; after a failed load it stays,
    // and the caller gets the code to report.
    if (rm::Succeeded(loaded)) app.scene->SetSceneBackgroundImage(std::move(backdrop));
    return loaded;
}

}  // namespace scene
