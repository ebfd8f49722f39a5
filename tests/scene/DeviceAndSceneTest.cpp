#include "scene/DeviceAndScene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include "rm/ErrorText.h"
#include "rm/SearchPath.h"
#include "ui/ErrorBox.h"

namespace {

namespace fs = std::filesystem;

// A fresh program state with its root object, and the error boxes collected.
class ProgramState : public testing::Test {
protected:
    ProgramState() {
        state::ResetGlobals();
        state::G().D3DRM = rm::Root::Create();
        state::G().App = &app;
    }
    ~ProgramState() override {
        state::ResetGlobals();
        rm::SearchPath::Reset();
    }
    rm::Root& Root() { return *state::G().D3DRM; }

    state::AppState app;
    ui::ErrorRecorder errors;
};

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
    const struct {
        int bits;
        int shades;
        std::uint32_t textureColors, textureShades;
    } cases[] = {{1, 4, 0, 4}, {8, 256, 0, 0}, {15, 256, 0, 0}, {16, 32, 64, 32}, {24, 256, 64, 256},
                 {32, 256, 64, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits");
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

TEST_F(ProgramState, CreateSceneFillsTheAppStateWithTheDefaultScene) {
    ASSERT_TRUE(scene::CreateScene(app));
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
    const fs::path dir = fs::temp_directory_path() / ("plindra_devscene_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "camera.x") << "not a model\n";
    struct Case {
        const char* name;
        rm::RootCall call;
        rm::Result injected;
        bool badMarker;
        std::string message;
    } cases[] = {
        {"scene frame", rm::RootCall::CreateFrame, E_OUTOFMEMORY, false,
         "A failure occurred while creating the scene.\n\r\n"},
        {"light", rm::RootCall::CreateLight, E_FAIL, false, "A failure occurred while creating the scene.\n\r\n"},
        {"marker builder", rm::RootCall::CreateMeshBuilder, D3DRMERR_BADALLOC, false,
         "A failure occurred while creating the scene.\n\r\n"},
        {"unreadable camera.x", rm::RootCall::CreateFrame, D3DRM_OK, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.Clear();
        if (c.badMarker) rm::SearchPath::SetStartDirectory(dir);
        Root().FailNext(c.call, c.injected);
        EXPECT_FALSE(scene::CreateScene(app));
        rm::SearchPath::Reset();
        ASSERT_EQ(errors.Messages().size(), 1u);
        if (c.badMarker)
            EXPECT_EQ(errors.Messages()[0].rfind("Failed to load camera.x.\n", 0), 0u) << errors.Messages()[0];
        else
            EXPECT_EQ(errors.Messages()[0], c.message);
        EXPECT_EQ(app.scene, nullptr);
        EXPECT_EQ(app.pivot, nullptr);
        EXPECT_EQ(app.camera, nullptr);
    }
    fs::remove_all(dir);
}

TEST_F(ProgramState, AMissingBackdropIsNoFailureAndNoMessage) {
    Root().FailNext(rm::RootCall::LoadTexture, D3DRMERR_FILENOTFOUND);
    ASSERT_TRUE(scene::CreateScene(app));
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(app.scene->GetSceneBackgroundImage(), nullptr);
    EXPECT_NE(app.camera, nullptr);
}

TEST_F(ProgramState, SetBackdropReplacesTheBackgroundAndAnUnreadableOneKeepsIt) {
    const fs::path dir = fs::temp_directory_path() / ("plindra_backdrop_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(image.save(QString::fromStdString((dir / "new.bmp").string()), "BMP"));
    std::ofstream(dir / "broken.bmp") << "BM not a bitmap";

    ASSERT_TRUE(scene::CreateScene(app));
    const auto start = app.scene->GetSceneBackgroundImage();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(scene::SetBackdrop(app, (dir / "new.bmp").string()), D3DRM_OK);
    const auto loaded = app.scene->GetSceneBackgroundImage();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, start);
    EXPECT_EQ(loaded->GetWidth(), 4);

    for (const char* bad : {"broken.bmp", "missing.bmp"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(rm::Failed(scene::SetBackdrop(app, (dir / bad).string())));
        EXPECT_EQ(app.scene->GetSceneBackgroundImage(), loaded);
    }
    EXPECT_TRUE(errors.Messages().empty());
    fs::remove_all(dir);
}

}  // namespace
