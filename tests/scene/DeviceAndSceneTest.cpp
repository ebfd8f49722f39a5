/*
 * Checks how the program's state gets its device, viewport and scene, and how it keeps them
 * through resizes, rebuilds and failures. The size and display-depth rules are tested first as
 * plain tables. The other tests share a fixture whose app state receives the objects, whose error
 * box records the messages and whose windows record their placement. Tests of resizing and
 * rebuilding call Start first, so that there is a device to replace. Faults are armed on the
 * fixture's root just before the call that should meet them.
 */
#include "scene/DeviceAndScene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/ScratchDir.h"
#include "rm/ErrorText.h"
#include "rm/SearchPath.h"
#include "ProgramFixture.h"
#include "ui/Display.h"
#include "ui/ErrorBox.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;

using ProgramState = scene_test::ProgramFixture;

// Going down the supported depths from 1 to 32 bits, the flag is the next lower bit each time, 24
// included. A depth outside the list gives 0 and is not rounded to a neighbour: 15 does not count
// as 16.
TEST(DepthToDDBD, GivesEachDisplayDepthItsFlagAndOthersNone) {
    const struct {
        int bits;
        std::uint32_t flag;
    } cases[] = {{1, 0x4000}, {2, 0x2000}, {4, 0x1000}, {8, 0x800}, {16, 0x400}, {24, 0x200}, {32, 0x100},
                 {0, 0},      {3, 0},      {15, 0},     {64, 0},    {-8, 0}};
    for (const auto& c : cases) EXPECT_EQ(scene::DepthToDDBD(c.bits), c.flag) << c.bits << " bits";
}

// The device's shades and the root's default texture colours and shades follow the display depth; a
// setting the depth leaves alone keeps the start value (256 shades, no texture colours or shades set).
TEST(CreateDevice, TakesItsShadesAndTheTextureDefaultsFromTheDisplayDepth) {
    // The three settings do not move together. At 1 bit the shades drop to 4 but the texture
    // colours stay unset, while at 24 bits the device keeps 256 shades and the texture defaults
    // are both set. The 15-bit row changes nothing at all.
    const struct {
        int bits;
        int shades;
        std::uint32_t textureColors, textureShades;
    } cases[] = {{1, 4, 0, 4}, {8, 256, 0, 0}, {15, 256, 0, 0}, {16, 32, 64, 32}, {24, 256, 64, 256},
                 {32, 256, 64, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits");
        // The texture defaults live in the root, so reusing one would carry a row's values into
        // the next row that expects them unset.
        auto root = rm::Root::Create();
        std::shared_ptr<rm::Device> device;
        ASSERT_FALSE(scene::CreateDevice(*root, 20, 10, D3DCOLOR_MONO, c.bits, 1, &device).Failed());
        EXPECT_EQ(device->GetShades(), c.shades);
        EXPECT_EQ(root->GetDefaultTextureColors(), c.textureColors);
        EXPECT_EQ(root->GetDefaultTextureShades(), c.textureShades);
        EXPECT_FALSE(device->GetDither());
        EXPECT_EQ(device->GetColorModel(), D3DCOLOR_MONO);
        EXPECT_EQ(device->GetRenderMode(), D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY);
        EXPECT_EQ(device->GetWidth(), 20);
        EXPECT_EQ(device->GetHeight(), 10);
    }
}

// The margins are 8 at the left and 40 at the top, plus the border. The width loses 16 and the
// height 68, plus twice the border: 800 by 600 with a border of 1 by 1 gives 800 - 18 = 782 and
// 600 - 70 = 530. The result is then held between the least view side and the greatest device
// side, while the position stays put.
TEST(ViewPlacement, LeavesTheMarginsAndKeepsAUsableSize) {
    const struct {
        ui::Size client, border;
        ui::Rect placement;
    } cases[] = {
        {{800, 600}, {1, 1}, {9, 41, 782, 530}},
        {{800, 600}, {2, 3}, {10, 43, 780, 526}},
        {{720, 500}, {0, 0}, {8, 40, 704, 432}},
        // Too small for the margins: the least view the device is made for.
        {{18, 600}, {1, 1}, {9, 41, scene::kMinViewSide, 530}},
        {{800, 70}, {1, 1}, {9, 41, 782, scene::kMinViewSide}},
        {{1, 1}, {1, 1}, {9, 41, scene::kMinViewSide, scene::kMinViewSide}},
        {{40000, 30000}, {1, 1}, {9, 41, rm::Device::kMaxSide, rm::Device::kMaxSide}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client.width << "x" << c.client.height);
        EXPECT_EQ(scene::ViewPlacement(c.client, c.border), c.placement);
    }
}

// The view window's size, the app's colour model and the display's depth make the device; the viewport
// covers it and sees through the scene's camera.
TEST_F(ProgramState, CreateViewDeviceMakesTheDeviceSceneAndViewport) {
    const struct {
        std::int32_t colorModel;
        int depth;
        int shades;
    } cases[] = {{state::kColorModelRGB, 32, 256}, {state::kColorModelMono, 16, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        // Clears what the last pass made, and with it the window pointer and colour model, so both
        // must be set again before Start.
        app = {};
        app.viewWindow = &viewWindow;
        app.colorModel = c.colorModel;
        // Has to come before Start, because the device takes its shades from the depth while it is
        // being made.
        display.SetColorDepth(c.depth);
        Start();
        ASSERT_NE(app.device, nullptr);
        // This is the size that the placement rule gives for an 800 by 600 client with a border of
        // 1 by 1.
        EXPECT_EQ(app.device->GetWidth(), 782);
        EXPECT_EQ(app.device->GetHeight(), 530);
        EXPECT_EQ(app.device->GetColorModel(), static_cast<std::uint32_t>(c.colorModel));
        EXPECT_EQ(app.device->GetShades(), c.shades);
        EXPECT_EQ(app.device->GetTextureQuality(), D3DRMTEXTURE_NEAREST) << "start-up turns filtering on later";
        ASSERT_NE(app.viewport, nullptr);
        EXPECT_EQ(app.viewport->GetDevice(), app.device);
        EXPECT_EQ(app.viewport->GetCamera(), app.camera);
        EXPECT_EQ(app.viewport->Raster().x, 0);
        EXPECT_EQ(app.viewport->Raster().y, 0);
        EXPECT_EQ(app.viewport->GetWidth(), 782);
        EXPECT_EQ(app.viewport->GetHeight(), 530);
        // A first viewport sees as far as 5000, while one made by a rebuild has its back plane at
        // 400.
        EXPECT_EQ(app.viewport->GetBack(), 5000);
        EXPECT_EQ(app.camera->GetParent(), app.pivot.get());
        EXPECT_TRUE(viewWindow.Calls().empty()) << "the shell has placed the view already";
    }
}

TEST_F(ProgramState, CreateViewDeviceReportsEachFailureOnce) {
    // The rows show the order of the work: device, then scene, then viewport. A failed device
    // leaves no scene, while a failed viewport comes after the scene was made, so the scene stays
    // and the device is dropped.
    const struct {
        const char* name;
        rm::RootCall call;
        std::string message;
        bool scene;  // the scene was made before the failure
    } cases[] = {
        {"device", rm::RootCall::CreateDevice, "An error occurred while creating the device.\n\r\n", false},
        {"scene", rm::RootCall::CreateFrame, "A failure occurred while creating the scene.\n\r\n", false},
        {"viewport", rm::RootCall::CreateViewport, "An error occurred while creating the device.\n\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene left over from the row before would make the last check below meaningless.
        app = {};
        errors.Clear();
        Root().FailNext(c.call, E_OUTOFMEMORY);
        EXPECT_FALSE(scene::CreateViewDevice(viewWindow, stage));
        // Comparing the whole list shows that the message came once, with no second one from an
        // outer step.
        EXPECT_EQ(errors.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(app.device, nullptr);
        EXPECT_EQ(app.viewport, nullptr);
        EXPECT_EQ(app.scene != nullptr, c.scene);
    }
}

// The main window's new size places the view and rebuilds device and viewport; the scene is untouched,
// and the back plane is the rebuilt viewport's 400.
TEST_F(ProgramState, AResizeRebuildsTheDeviceWithTheNearerBackPlane) {
    Start();
    const auto oldDevice = app.device;
    const auto scene = app.scene, camera = app.camera;
    mainWindow.SetClientSize({900, 700});
    // The arguments are the main window's client size, not the view's: 900 - 18 = 882 and 700 - 70
    // = 630 are what the view is placed at.
    ASSERT_TRUE(scene::ResizeView(mainWindow, stage, 900, 700));
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(viewWindow.Calls(), std::vector<std::string>{"Place 9 41 882 630"});
    ASSERT_NE(app.device, nullptr);
    EXPECT_NE(app.device, oldDevice);
    EXPECT_EQ(app.device->GetWidth(), 882);
    EXPECT_EQ(app.device->GetHeight(), 630);
    EXPECT_EQ(app.viewport->GetDevice(), app.device);
    EXPECT_EQ(app.viewport->GetWidth(), 882);
    // Start gave 5000 here, so 400 also shows that the viewport is a new one.
    EXPECT_EQ(app.viewport->GetBack(), 400);
    EXPECT_EQ(app.viewport->GetCamera(), camera);
    EXPECT_EQ(app.scene, scene);
    EXPECT_EQ(app.camera, camera);
    EXPECT_EQ(camera->GetParent(), app.pivot.get());

    // A size the viewport already has rebuilds nothing.
    viewWindow.ClearCalls();
    const auto device = app.device;
    // The given size is compared with the viewport's own. Taken as a client size, 882 by 630 would
    // have led to a view of 864 by 560, so the early return must come before any placing.
    ASSERT_TRUE(scene::ResizeView(mainWindow, stage, 882, 630));
    EXPECT_EQ(app.device, device);
    EXPECT_TRUE(viewWindow.Calls().empty());
}

// The user's dither, quality, filtering and shades go over to the new device; the root's texture defaults
// are neither reset nor set again.
TEST_F(ProgramState, ARebuildKeepsTheDeviceSettings) {
    Start();
    ASSERT_EQ(app.device->SetDither(true), D3DRM_OK);
    ASSERT_EQ(app.device->SetQuality(D3DRMRENDER_PHONG), D3DRM_OK);
    ASSERT_EQ(app.device->SetTextureQuality(D3DRMTEXTURE_LINEAR), D3DRM_OK);
    ASSERT_EQ(app.device->SetShades(32), D3DRM_OK);
    // 7 and 9 are values that no display depth sets, so setting the defaults again from the depth
    // could not go unnoticed.
    ASSERT_EQ(Root().SetDefaultTextureColors(7), D3DRM_OK);
    ASSERT_EQ(Root().SetDefaultTextureShades(9), D3DRM_OK);
    // The colour model is the exception: it is read from the app state and not from the old
    // device, which is how a change of model takes effect through a rebuild.
    app.colorModel = state::kColorModelMono;
    const auto old = app.device;
    ASSERT_TRUE(scene::RebuildDevice(mainWindow, stage));
    ASSERT_NE(app.device, old);
    EXPECT_TRUE(app.device->GetDither());
    EXPECT_EQ(app.device->GetQuality(), D3DRMRENDER_PHONG);
    EXPECT_EQ(app.device->GetTextureQuality(), D3DRMTEXTURE_LINEAR);
    EXPECT_EQ(app.device->GetShades(), 32);
    EXPECT_EQ(app.device->GetColorModel(), D3DCOLOR_MONO);
    EXPECT_EQ(app.device->GetRenderMode(), D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY);
    EXPECT_EQ(Root().GetDefaultTextureColors(), 7u);
    EXPECT_EQ(Root().GetDefaultTextureShades(), 9u);
}

// A main window too small for the margins still gets a device (of the least view size), not a refusal
// that would end the program.
TEST_F(ProgramState, AWindowTooSmallForTheMarginsStillGetsADevice) {
    Start();
    // The margins take 18 from the width and 70 from the height. The last two rows come to exactly
    // 0 on one side and the first falls below 0 on both, yet a side that still has room keeps its
    // real size, 530 or 782.
    const struct {
        ui::Size client;
        int width, height;
    } cases[] = {{{10, 10}, scene::kMinViewSide, scene::kMinViewSide},
                 {{18, 600}, scene::kMinViewSide, 530},
                 {{800, 70}, 782, scene::kMinViewSide}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client.width << "x" << c.client.height);
        mainWindow.SetClientSize(c.client);
        ASSERT_TRUE(scene::ResizeView(mainWindow, stage, c.client.width, c.client.height));
        EXPECT_TRUE(errors.Messages().empty());
        EXPECT_EQ(app.device->GetWidth(), c.width);
        EXPECT_EQ(app.device->GetHeight(), c.height);
        // The window on screen gets the same least size as the device, so the two agree even when
        // the view no longer fits in the main window.
        EXPECT_EQ(viewWindow.Placement().width, c.width);
        EXPECT_EQ(app.viewport->GetHeight(), c.height);
    }
}

// A failed rebuild leaves no device or viewport behind and says why; the next rebuild makes them again.
TEST_F(ProgramState, AFailedRebuildSaysWhyAndLeavesNoDevice) {
    // Only the device failure carries the text for its error code. The viewport message has an
    // empty line in that place.
    const struct {
        const char* name;
        rm::RootCall call;
        std::string message;
    } cases[] = {
        {"device", rm::RootCall::CreateDevice,
         std::string("Creating a device from HWND failed while rebuilding device.\n") + rm::ErrorText(E_OUTOFMEMORY) +
             "\r\n"},
        {"viewport", rm::RootCall::CreateViewport, "A failure occurred while rebuilding the device.\n\r\n"},
    };
    // Called once, outside the loop: each row ends with a successful rebuild, which gives the next
    // row a device to lose.
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.Clear();
        Root().FailNext(c.call, E_OUTOFMEMORY);
        EXPECT_FALSE(scene::RebuildDevice(mainWindow, stage));
        EXPECT_EQ(errors.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(app.device, nullptr);
        EXPECT_EQ(app.viewport, nullptr);
        EXPECT_NE(app.scene, nullptr);
        // The fault was used up by the first call, so this one goes through. It starts with no old
        // device, so a rebuild must also work when there are no settings to carry over.
        ASSERT_TRUE(scene::RebuildDevice(mainWindow, stage));
        EXPECT_NE(app.device, nullptr);
        EXPECT_EQ(app.viewport->GetBack(), 400);
    }
}

TEST_F(ProgramState, CreateSceneFillsTheAppStateWithTheDefaultScene) {
    // Start is not called: the scene needs neither a device nor a viewport.
    ASSERT_TRUE(scene::CreateScene(stage));
    EXPECT_TRUE(errors.Messages().empty());
    ASSERT_NE(app.scene, nullptr);
    EXPECT_EQ(app.scene->GetParent(), nullptr);
    EXPECT_EQ(app.pivot->GetParent(), app.scene.get());
    EXPECT_EQ(app.camera->GetParent(), app.pivot.get());
    EXPECT_NE(app.scene->GetSceneBackgroundImage(), nullptr);
    // The default light frame, with its light and marker, is held by the scene alone.
    ASSERT_EQ(app.scene->GetChildren().size(), 2u);
    const auto& light = app.scene->GetChildren()[0];
    EXPECT_EQ(light->GetLights().size(), 1u);
    EXPECT_EQ(light->GetVisuals().size(), 1u);
    EXPECT_EQ(app.scene->GetChildren()[1], app.pivot);
}

// Each failure has its message, and the app state keeps no half-made scene.
TEST_F(ProgramState, CreateSceneReportsEachFailureAndKeepsNothing) {
    // Failing to create the marker's builder ends the scene, unlike a marker file that cannot be
    // read, which only costs the marker.
    struct Case {
        const char* name;
        rm::RootCall call;
        rm::Result injected;
    } cases[] = {
        {"scene frame", rm::RootCall::CreateFrame, E_OUTOFMEMORY},
        {"light", rm::RootCall::CreateLight, E_FAIL},
        {"marker builder", rm::RootCall::CreateMeshBuilder, D3DRMERR_BADALLOC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.Clear();
        Root().FailNext(c.call, c.injected);
        EXPECT_FALSE(scene::CreateScene(stage));
        EXPECT_EQ(errors.Messages(), std::vector<std::string>{"A failure occurred while creating the scene.\n\r\n"});
        // Scene, pivot and camera are handed over together or not at all, so code that finds a
        // scene can count on the other two.
        EXPECT_EQ(app.scene, nullptr);
        EXPECT_EQ(app.pivot, nullptr);
        EXPECT_EQ(app.camera, nullptr);
    }
}

// A damaged camera.x in the start folder (here "Material" misspelt, as one changed byte does) leaves the
// light without its marker: the scene is made, and one message names the file, the line and the fault.
TEST_F(ProgramState, AnUnreadableMarkerIsToldOnceAndTheSceneIsMadeWithoutIt) {
    const test::ScratchDir dir("plindra_devscene");
    // The misspelt word stands on the sixth line of this text, counting the header as the first,
    // and the expected message below names that line.
    std::ofstream(dir / "camera.x") << "xof 0303txt 0032\n"
                                       "Mesh {\n 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;\n 1; 3;0,1,2;;\n"
                                       " MeshMaterialList { 1; 1; 0;;\n  Matrial { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; "
                                       "0.0;0.0;0.0;; }\n }\n}\n";
    rm::SearchPath::SetStartDirectory(dir);
    const bool made = scene::CreateScene(stage);
    // Put back before the assertions, since the directory is shared by the whole process and a
    // failed ASSERT would skip this.
    rm::SearchPath::Reset();
    ASSERT_TRUE(made);
    // The count is asserted before the message is read by index.
    ASSERT_EQ(errors.Messages().size(), 1u);
    // Tests a prefix: the message must begin with this text and may go on after it.
    EXPECT_EQ(errors.Messages()[0].rfind("Failed to load camera.x.\n" + (dir / "camera.x").string() +
                                             ": line 6: expected a material or \"}\", found \"Matrial\"", 0),
              0u)
        << errors.Messages()[0];
    ASSERT_EQ(app.scene->GetChildren().size(), 2u);
    const auto& light = app.scene->GetChildren()[0];
    EXPECT_EQ(light->GetLights().size(), 1u) << "the light stays";
    EXPECT_TRUE(light->GetVisuals().empty()) << "without its marker";
    EXPECT_NE(app.camera, nullptr);
}

TEST_F(ProgramState, AMissingBackdropIsNoFailureAndNoMessage) {
    // The backdrop is loaded through this call. Its failure is passed over in silence, while an
    // unreadable marker is told to the user.
    Root().FailNext(rm::RootCall::LoadTexture, D3DRMERR_FILENOTFOUND);
    ASSERT_TRUE(scene::CreateScene(stage));
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(app.scene->GetSceneBackgroundImage(), nullptr);
    EXPECT_NE(app.camera, nullptr);
}

TEST_F(ProgramState, SetBackdropReplacesTheBackgroundAndAnUnreadableOneKeepsIt) {
    const test::ScratchDir dir("plindra_backdrop");
    // The width of 4 is checked after loading, to tell that this picture is the one in place.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(image.save(QString::fromStdString((dir / "new.bmp").string()), "BMP"));
    // Begins with the bitmap signature but has no valid header after it, so the file is found and
    // fails in decoding, whereas missing.bmp fails for want of a file.
    std::ofstream(dir / "broken.bmp") << "BM not a bitmap";

    ASSERT_TRUE(scene::CreateScene(stage));
    const auto start = app.scene->GetSceneBackgroundImage();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(scene::SetBackdrop(stage, (dir / "new.bmp").string()), D3DRM_OK);
    const auto loaded = app.scene->GetSceneBackgroundImage();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, start);
    EXPECT_EQ(loaded->GetWidth(), 4);

    for (const char* bad : {"broken.bmp", "missing.bmp"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(rm::Failed(scene::SetBackdrop(stage, (dir / bad).string())));
        // Compared with the picture loaded last and not with the one from the start: a failed load
        // keeps the current backdrop and does not go back to the default.
        EXPECT_EQ(app.scene->GetSceneBackgroundImage(), loaded);
    }
    // A failure is told by the result code alone, so a caller that wants the user to know must
    // show the message itself.
    EXPECT_TRUE(errors.Messages().empty());
}

}  // namespace
