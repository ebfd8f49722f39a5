/*
 * Checks what scene::AddNewLight does to a scene for the four light commands and for commands that
 * fail. The fixture sets up the default scene, hands its frames to the stage and selects a plain
 * mesh, so a changed selection can be told from an untouched one. A success returns 1, appends one
 * child frame holding light and marker, and selects them; the tests therefore find the new light
 * as the scene's last child. A failure returns 0, leaves one message for the ErrorRecorder and
 * changes neither children nor selection. Markers are found through rm::SearchPath, whose setting
 * outlives a single test and has to be put back.
 */
#include "scene/AddedLights.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>

#include "../support/ScratchDir.h"
#include "rm/ErrorText.h"
#include "rm/Root.h"
#include "rm/SearchPath.h"
#include "scene/Selection.h"
#include "SceneFixture.h"
#include "state/AppState.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"

namespace {

namespace fs = std::filesystem;

void ExpectNear(rm::Vector3 a, rm::Vector3 b) { scene_test::ExpectNear(a, b, 1e-4f); }

// The default scene (camera.x and sphere2.x come from the program's data folder), a skin-like mesh selected.
class AddedLights : public scene_test::DefaultSceneFixture {
protected:
    void SetUp() override {
        DefaultSceneFixture::SetUp();
        // An ASSERT that fails in the base class returns from the base SetUp alone, so this one
        // has to stop by itself before using frames that may not exist.
        if (HasFatalFailure()) return;
        stage.app.scene = s.scene;
        stage.app.pivot = s.pivot;
        stage.app.camera = s.camera;
        // This frame is a child of the scene too, which is why the tests compare child counts
        // before and after instead of expecting fixed numbers.
        ASSERT_EQ(root->CreateFrame(s.scene.get(), &selectedFrame), D3DRM_OK);
        ASSERT_EQ(root->CreateMesh(&selected), D3DRM_OK);
        ASSERT_EQ(selectedFrame->AddVisual(selected), D3DRM_OK);
        scene::SelectObject(stage, selected.get(), selectedFrame.get());
    }
    // Runs after a failed test as well, so a search path redirected by a test that stopped early
    // does not reach the next one.
    void TearDown() override {
        DefaultSceneFixture::TearDown();
        rm::SearchPath::Reset();
    }

    // The frames of the scene that were not there at the start.
    std::size_t ChildCount() const { return s.scene->GetChildren().size(); }

    // The caller takes childrenBefore just ahead of the call under test. The selection is compared
    // by address, so an equal but newly made mesh would not pass.
    void ExpectNothingAdded(std::size_t childrenBefore) const {
        EXPECT_EQ(ChildCount(), childrenBefore);
        EXPECT_EQ(stage.picked.visual, selected.get()) << "the selection stays";
        EXPECT_EQ(stage.picked.frame, selectedFrame.get());
    }

    std::shared_ptr<rm::Frame> selectedFrame;
    std::shared_ptr<rm::Mesh> selected;
};

// Loads the marker's model on its own, unscaled, as the reference for the box of the marker in the
// scene. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
rm::Box MarkerBox(const std::string& name) {
    auto builder = rm::MeshBuilder::Create();
    EXPECT_EQ(builder->Load(name), D3DRM_OK) << name;
    rm::Box box;
    EXPECT_EQ(builder->GetBox(&box), D3DRM_OK);
    return box;
}

TEST_F(AddedLights, EachKindWithItsMarkerQualityAndScaleBecomesTheSelection) {
    struct Case {
        int command;
        D3DRMLIGHTTYPE type;
        const char* marker;
        std::uint32_t quality;
        float scale;
    };
    // The scale relates the marker to its file: at 0.1 a box corner at 5 in the model has to come
    // out at 0.5, while at 1 the two boxes agree.
    const Case cases[] = {
        {ui::kCmdLightDirectional, D3DRMLIGHT_DIRECTIONAL, "camera.x", D3DRMRENDER_FLAT, 1},
        {ui::kCmdLightParallelPoint, D3DRMLIGHT_PARALLELPOINT, "sphere2.x", D3DRMRENDER_UNLITFLAT, 0.1f},
        {ui::kCmdLightPoint, D3DRMLIGHT_POINT, "sphere2.x", D3DRMRENDER_UNLITFLAT, 0.1f},
        {ui::kCmdLightSpot, D3DRMLIGHT_SPOT, "camera.x", D3DRMRENDER_FLAT, 1},
    };
    ui::ErrorRecorder errors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker + std::to_string(c.command));
        // Counted anew in each pass, because the lights of earlier passes stay in the scene.
        const std::size_t before = ChildCount();
        ASSERT_EQ(scene::AddNewLight(c.command, stage), 1);
        ASSERT_EQ(ChildCount(), before + 1);
        const std::shared_ptr<rm::Frame>& frame = s.scene->GetChildren().back();

        ASSERT_EQ(frame->GetLights().size(), 1u);
        const rm::Light& light = *frame->GetLights()[0];
        EXPECT_EQ(light.GetType(), c.type);
        EXPECT_EQ(light.GetColor(), rm::CreateColorRGB(1, 1, 1));
        ASSERT_EQ(frame->GetVisuals().size(), 1u);
        rm::MeshBuilder* marker = frame->GetVisuals()[0]->AsMeshBuilder();
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetQuality(), c.quality);
        rm::Box box;
        ASSERT_EQ(marker->GetBox(&box), D3DRM_OK);
        const rm::Box model = MarkerBox(c.marker);
        ExpectNear(box.min, model.min * c.scale);
        ExpectNear(box.max, model.max * c.scale);

        EXPECT_EQ(stage.picked.visual, marker);
        EXPECT_EQ(stage.picked.frame, frame.get());
        EXPECT_EQ(stage.picked.light, &light);
    }
    EXPECT_TRUE(errors.Messages().empty());
}

// Wherever the view is turned, the light lands 3 units along the camera's line of sight, aligned with the
// scene rather than with the camera.
TEST_F(AddedLights, ArePlacedInFrontOfATurnedCamera) {
    // The pivot is turned about two axes and moved, and the camera is rolled as well, so a
    // placement that ignores one of these frames misses the expected point.
    const float quarter = std::numbers::pi_v<float> / 2;
    ASSERT_EQ(s.pivot->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, quarter), D3DRM_OK);
    ASSERT_EQ(s.pivot->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, 0.5f), D3DRM_OK);
    ASSERT_EQ(s.pivot->SetPosition(s.scene.get(), {1, -2, 0.5f}), D3DRM_OK);
    ASSERT_EQ(s.camera->AddRotation(D3DRMCOMBINE_BEFORE, 0, 0, 1, 0.3f), D3DRM_OK);
    rm::Vector3 sight, up;
    s.camera->GetOrientation(s.scene.get(), &sight, &up);
    const rm::Vector3 eye = s.camera->GetPosition(s.scene.get());
    // A camera looking along the scene's z axis could give the same point for a placement by scene
    // axes. A clear lean towards x tells the two apart.
    ASSERT_GT(std::fabs(sight.x), 0.5f) << "the case would not show a turned camera";

    for (int command : {ui::kCmdLightDirectional, ui::kCmdLightPoint}) {
        SCOPED_TRACE(command);
        ASSERT_EQ(scene::AddNewLight(command, stage), 1);
        // Its own shared_ptr keeps the frame alive, since it is read again after DeleteChild has
        // taken it out of the scene.
        const std::shared_ptr<rm::Frame> frame_ = s.scene->GetChildren().back();
        const rm::Frame& frame = *frame_;
        // For an eye at (1,2,0) and a sight of (0.6,0,0.8) the light belongs at (2.8,2,2.4).
        ExpectNear(frame.GetPosition(s.scene.get()), eye + sight * 3);
        // The place straight ahead must be free again, or the next light would be moved aside to
        // keep clear of this one.
        ASSERT_EQ(s.scene->DeleteChild(frame_.get()), D3DRM_OK) << "each case on its own";
        rm::Vector3 direction, frameUp;
        frame.GetOrientation(s.scene.get(), &direction, &frameUp);
        ExpectNear(direction, {0, 0, 1});
        ExpectNear(frameUp, {0, 1, 0});
    }
}

// Light after light lands in front of the camera clear of the ones before, inside the view; a light
// taken away frees its place for the next one.
TEST_F(AddedLights, NewLightsDoNotPileUpAndStayInView) {
    std::vector<std::shared_ptr<rm::Frame>> added;
    for (int i = 0; i < 12; ++i) {
        // Even numbers add spot lights and odd ones point lights, so the two kinds have to keep
        // clear of each other as well.
        ASSERT_EQ(scene::AddNewLight(i % 2 ? ui::kCmdLightPoint : ui::kCmdLightSpot, stage), 1);
        added.push_back(s.scene->GetChildren().back());
    }
    for (std::size_t i = 0; i < added.size(); ++i) {
        // Taken relative to the camera: z is the distance in front of it, x and y the offset from
        // the line of sight.
        const rm::Vector3 p = added[i]->GetPosition(s.camera.get());
        SCOPED_TRACE(testing::Message() << "light " << i << " at " << p.x << " " << p.y << " " << p.z);
        EXPECT_NEAR(p.z, 3.0f, 1e-4f) << "3 units in front";
        EXPECT_LE(std::max(std::fabs(p.x), std::fabs(p.y)), 1.5f + 1e-4f) << "beside the line of sight, in view";
        // Comparing with the earlier lights covers each pair once, 66 pairs for 12 lights.
        for (std::size_t j = 0; j < i; ++j) {
            const rm::Vector3 d = p - added[j]->GetPosition(s.camera.get());
            EXPECT_GE(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.7f) << "clear of light " << j;
        }
    }
    ExpectNear(added[0]->GetPosition(s.camera.get()), {0, 0, 3});
    // Read before the deletion, while the frame still hangs in the scene. Lights 4 to 11 remain,
    // so the next one must find the gap instead of taking a place after the last.
    const rm::Vector3 freed = added[3]->GetPosition(s.camera.get());
    ASSERT_EQ(s.scene->DeleteChild(added[3].get()), D3DRM_OK);
    ASSERT_EQ(scene::AddNewLight(ui::kCmdLightPoint, stage), 1);
    ExpectNear(s.scene->GetChildren().back()->GetPosition(s.camera.get()), freed);
}

// A marker that does not load names its file and the reason; the scene and the selection stay as they were.
TEST_F(AddedLights, AMarkerThatDoesNotLoadAddsNothing) {
    const test::ScratchDir dir("plindra_lights");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // marker is loaded from it.
    std::ofstream(dir / "camera.x") << "not a model\n";
    std::ofstream(dir / "sphere2.x") << "xof 0303bin 0032 not text\n";
    // The markers are now looked up in the scratch folder, where files of the right names hold the
    // wrong contents.
    rm::SearchPath::SetStartDirectory(dir);
    struct Case {
        int command;
        const char* message;
        std::string problem;
    };
    const Case cases[] = {
        {ui::kCmdLightDirectional, "Failed to load camera.x.\n", (dir / "camera.x").string() + ": line 1: not a DirectX model file"},
        {ui::kCmdLightSpot, "Failed to load camera.x.\n", (dir / "camera.x").string() + ": line 1: not a DirectX model file"},
        {ui::kCmdLightPoint, "Failed to load sphere2.x.\n", (dir / "sphere2.x").string() + ": line 1: a binary or compressed model"},
        {ui::kCmdLightParallelPoint, "Failed to load sphere2.x.\n", (dir / "sphere2.x").string() + ": line 1: a binary or compressed model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ui::ErrorRecorder errors;
        const std::size_t before = ChildCount();
        EXPECT_EQ(scene::AddNewLight(c.command, stage), 0);
        ASSERT_EQ(errors.Messages().size(), 1u);
        // rfind with position 0 matches at the start alone, so this asks whether the message
        // begins with the expected text; more may follow it.
        EXPECT_EQ(errors.Last().rfind(std::string(c.message) + c.problem, 0), 0u) << errors.Last();
        ExpectNothingAdded(before);
    }
    rm::SearchPath::Reset();
}

TEST_F(AddedLights, AnyOtherFailureAddsNothing) {
    struct Case {
        const char* name;
        // Called after the children are counted and directly before AddNewLight, so the prepared
        // failure meets that call and not the setup.
        std::function<void()> arrange;
        int command;
    };
    // "no root" has to stay last: it clears stage.root and nothing puts it back, so a later case
    // would fail for that reason instead of its own.
    const Case cases[] = {
        {"builder", [&] { root->FailNext(rm::RootCall::CreateMeshBuilder, E_OUTOFMEMORY); },
         ui::kCmdLightDirectional},
        {"light", [&] { root->FailNext(rm::RootCall::CreateLight, E_FAIL); }, ui::kCmdLightPoint},
        {"frame", [&] { root->FailNext(rm::RootCall::CreateFrame, D3DRMERR_BADALLOC); }, ui::kCmdLightSpot},
        {"no such command", [] {}, ui::kCmdLightSpot + 1},
        {"no root", [this] { stage.root.reset(); }, ui::kCmdLightParallelPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ErrorRecorder errors;
        const std::size_t before = ChildCount();
        c.arrange();
        EXPECT_EQ(scene::AddNewLight(c.command, stage), 0);
        EXPECT_EQ(errors.Messages(),
                  std::vector<std::string>{"A failure occurred while creating a new light.\n\r\n"});
        ExpectNothingAdded(before);
    }
}

}  // namespace
