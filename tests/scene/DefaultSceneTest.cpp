/*
 * Runs the scene-building functions against a root object made afresh for each build, with no
 * window involved. Each function fills an output structure and returns an outcome that pairs a
 * result code with the step it arose in, and the tests check both, along with what was left in the
 * structure. Failures come either from a fault armed on the root before the call or from a bad
 * setting or face index. The tests go from the bare scene and its view, through skin meshes hung
 * under a parent frame, to one drawn frame that needs all of them.
 */
#include "scene/DefaultScene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "rm/SearchPath.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"

namespace {

namespace fs = std::filesystem;

// Compares each component on its own to within 1e-5. A mismatch is reported at these lines and not
// at the caller's, so a loop that uses it needs its own trace to tell which case failed.
void ExpectNear(rm::Vector3 a, rm::Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// The program's data folder (the source tree's resources/) holds camera.x and talvex.bmp.
TEST(DefaultScene, HasTheLightsMarkerPivotAndCameraWhereTheProgramPutsThem) {
    auto root = rm::Root::Create();
    scene::DefaultScene s;
    // Empty options ask for both the marker and the backdrop, so this build reads files from the
    // data folder.
    const scene::Outcome built = scene::BuildDefaultScene(*root, {}, &s);
    ASSERT_FALSE(built.Failed()) << scene::StepName(built.step);
    EXPECT_EQ(built.step, scene::Step::None);

    // The scene is the top of the frame tree, and the ambient light hangs directly on it. The
    // directional light has a frame of its own, since it needs a place and a direction.
    ASSERT_EQ(s.scene->GetParent(), nullptr);
    ASSERT_EQ(s.scene->GetLights().size(), 1u);
    EXPECT_EQ(s.scene->GetLights()[0]->GetType(), D3DRMLIGHT_AMBIENT);
    EXPECT_EQ(s.scene->GetLights()[0]->GetColor(), rm::CreateColorRGB(0.1f, 0.1f, 0.1f));
    EXPECT_NE(s.scene->GetSceneBackgroundImage(), nullptr);

    EXPECT_EQ(s.light->GetParent(), s.scene.get());
    ExpectNear(s.light->GetPosition(s.scene.get()), {2, 2, -1});
    rm::Vector3 direction, up;
    s.light->GetOrientation(s.scene.get(), &direction, &up);
    // The light points along (-1, -1, 1), a vector of length sqrt(3), so each component of the
    // unit vector is 1/sqrt(3), about 0.577, with its sign kept.
    const float third = 1 / std::sqrt(3.0f);
    ExpectNear(direction, {-third, -third, third});
    ASSERT_EQ(s.light->GetLights().size(), 1u);
    EXPECT_EQ(s.light->GetLights()[0]->GetType(), D3DRMLIGHT_DIRECTIONAL);
    EXPECT_EQ(s.light->GetLights()[0]->GetColor(), rm::CreateColorRGB(1, 1, 1));
    ASSERT_EQ(s.light->GetVisuals().size(), 1u);
    // The cast gives null for a visual of another type, and the assertion then stops the test
    // before the marker is used.
    auto marker = std::dynamic_pointer_cast<rm::MeshBuilder>(s.light->GetVisuals()[0]);
    ASSERT_NE(marker, nullptr) << "the marker is a builder, so mesh-only commands leave it alone";
    EXPECT_GT(marker->GetFaceCount(), 0u);
    EXPECT_EQ(marker->GetQuality(), D3DRMRENDER_FLAT);

    EXPECT_EQ(s.pivot->GetParent(), s.scene.get());
    ExpectNear(s.pivot->GetPosition(s.scene.get()), {0, 0, 0});
    EXPECT_EQ(s.camera->GetParent(), s.pivot.get());
    // Measured from the pivot and not from the scene: as the camera is the pivot's child, turning
    // the pivot swings the camera round the origin at a distance of 7.
    ExpectNear(s.camera->GetPosition(s.pivot.get()), {0, 0, -7});
    EXPECT_TRUE(s.camera->GetChildren().empty());
}

// The fuzz target's scene: the same lights and camera, and no file read.
TEST(DefaultScene, LeavesOutTheMarkerAndBackdropWhenAsked) {
    auto root = rm::Root::Create();
    scene::DefaultScene s;
    ASSERT_FALSE(scene::BuildDefaultScene(*root, {.marker = false, .backdrop = false}, &s).Failed());
    EXPECT_TRUE(s.light->GetVisuals().empty());
    EXPECT_EQ(s.light->GetLights().size(), 1u);
    EXPECT_EQ(s.scene->GetSceneBackgroundImage(), nullptr);
    // Measured from the scene this time. It equals the offset from the pivot only because the
    // pivot sits unturned at the origin.
    ExpectNear(s.camera->GetPosition(s.scene.get()), {0, 0, -7});
}

// A camera.x that cannot be read is left out and said why, the scene made all the same; one that is left
// out is never read.
TEST(DefaultScene, AnUnreadableMarkerIsLeftOutAndSaysWhy) {
    const test::ScratchDir dir("plindra_scene");
    std::ofstream(dir / "camera.x") << "not a model\n";
    rm::SearchPath::SetStartDirectory(dir);
    auto root = rm::Root::Create();
    scene::DefaultScene bad, without;
    const scene::Outcome badOutcome = scene::BuildDefaultScene(*root, {}, &bad);
    const scene::Outcome withoutOutcome = scene::BuildDefaultScene(*root, {.marker = false}, &without);
    // The start directory is shared by the whole process, so it is put back before the first
    // assertion. A failed ASSERT returns at once and would leave later tests looking in the
    // scratch folder.
    rm::SearchPath::Reset();
    ASSERT_FALSE(badOutcome.Failed());
    EXPECT_EQ(bad.markerResult, D3DRMERR_BADFILE);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix: the
    // full path and the line number are fixed, the wording after them is free.
    EXPECT_EQ(bad.markerProblem.rfind((dir / "camera.x").string() + ": line 1: ", 0), 0u) << bad.markerProblem;
    EXPECT_TRUE(bad.light->GetVisuals().empty());
    EXPECT_EQ(bad.light->GetLights().size(), 1u);
    EXPECT_FALSE(withoutOutcome.Failed());
    // The same damaged file lies in the folder for this build too, so a clean result shows that it
    // was not even opened.
    EXPECT_EQ(without.markerResult, D3DRM_OK);
    EXPECT_TRUE(without.markerProblem.empty());
}

// Each call that fails ends its step with that call's code and the step's name, and hands out nothing.
TEST(DefaultScene, AFailingCallGivesItsCodeAndStep) {
    // A row carries its whole action as a function of the root, so scene faults, view faults and
    // bad settings can share one table and one checking loop.
    struct Case {
        const char* name;
        std::function<scene::Outcome(rm::Root&)> run;
        rm::Result result;
        scene::Step step;
    };
    // Makes a runner for a fault during scene building. The call and the code are captured by
    // copy, because the runner is used after this lambda has returned and its parameters are gone.
    const auto build = [](rm::RootCall call, rm::Result r) {
        return [call, r](rm::Root& root) {
            root.FailNext(call, r);
            scene::DefaultScene s;
            const scene::Outcome o = scene::BuildDefaultScene(root, {}, &s);
            EXPECT_EQ(s.scene, nullptr);
            return o;
        };
    };
    // Makes a runner for view creation. The change is applied to valid 16 by 12 settings just
    // before the call, so it may either arm a fault on the root or spoil one setting.
    const auto view = [](auto change) {
        return [change](rm::Root& root) {
            scene::ViewSettings settings;
            settings.width = 16;
            settings.height = 12;
            change(root, settings);
            scene::View v;
            // A bare frame serves as the camera, so nothing from scene building can fail here and
            // blur which step is reported.
            const scene::Outcome o = scene::CreateDefaultView(root, rm::Frame::Create(), settings, &v);
            EXPECT_EQ(v.device, nullptr);
            return o;
        };
    };
    // Fits a root fault to the signature that the view runner expects and leaves the settings
    // valid.
    const auto failing = [](rm::RootCall call, rm::Result r) {
        return [call, r](rm::Root& root, scene::ViewSettings&) { root.FailNext(call, r); };
    };
    // The last two rows arm no fault: a width of 0 and a texture quality of 7 must be refused by
    // the view code itself, with the bad-value code.
    const Case cases[] = {
        {"scene frame", build(rm::RootCall::CreateFrame, E_OUTOFMEMORY), E_OUTOFMEMORY, scene::Step::Scene},
        {"light", build(rm::RootCall::CreateLight, E_FAIL), E_FAIL, scene::Step::Scene},
        {"marker builder", build(rm::RootCall::CreateMeshBuilder, D3DRMERR_BADALLOC), D3DRMERR_BADALLOC,
         scene::Step::Scene},
        {"device", view(failing(rm::RootCall::CreateDevice, E_FAIL)), E_FAIL, scene::Step::View},
        {"viewport", view(failing(rm::RootCall::CreateViewport, E_NOTIMPL)), E_NOTIMPL, scene::Step::View},
        {"size", view([](rm::Root&, scene::ViewSettings& s) { s.width = 0; }), D3DRMERR_BADVALUE, scene::Step::View},
        {"filter", view([](rm::Root&, scene::ViewSettings& s) { s.textureQuality = 7; }), D3DRMERR_BADVALUE,
         scene::Step::View},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A root for each row keeps a fault that was armed but never reached from striking in the
        // next one.
        auto root = rm::Root::Create();
        const scene::Outcome o = c.run(*root);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.step, c.step);
        EXPECT_TRUE(o.Failed());
    }
}

// The one textured triangle of the failure and turn cases.
const std::vector<D3DRMVERTEX> kTriangle = {
    {{0, 0, 0}, {0, 0, -1}, 0, 0, 0xFFFFFFFF},
    {{1, 0, 0}, {0, 0, -1}, 1, 0, 0xFFFFFFFF},
    {{0, 1, 0}, {0, 0, -1}, 0, 1, 0xFFFFFFFF},
};

// Gives a 2 by 2 texture of one colour. It uses EXPECT because ASSERT can only return from a void
// function, so a failure is recorded and the test goes on with whatever pointer it got.
std::shared_ptr<rm::Texture> SmallTexture() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    std::shared_ptr<rm::Texture> t;
    EXPECT_EQ(rm::Texture::FromImage(image, &t), D3DRM_OK);
    return t;
}

TEST(SkinMesh, TakesThePlacedRecordsVerticesFacesQualityAndTexture) {
    auto parsed = skin::TryParseSkin(std::string(PLINDRA_SAMPLES_DIR) + "/adult-body.skn");
    ASSERT_TRUE(parsed.record) << parsed.refusal;
    skin::SkinRecord& record = *parsed.record;
    skin::UseStandardSkeleton(record, true);
    // Placing comes after the skeleton is set and before the mesh is made, since the mesh takes
    // the vertices as the record holds them at that moment.
    skin::SkinVertices(record, skin::SkinUsesTranslations(record));

    auto root = rm::Root::Create();
    auto parent = rm::Frame::Create();
    const auto texture = SmallTexture();
    // Takes one flag each for fill, shade and light, so that mixing up a part on the way to the
    // group shows in the comparison below.
    const std::uint32_t quality = D3DRMFILL_WIREFRAME | D3DRMSHADE_PHONG | D3DRMLIGHT_OFF;
    scene::SkinMesh m;
    ASSERT_FALSE(scene::AddSkinMesh(*root, *parent, record, {quality, texture}, &m).Failed());

    ASSERT_EQ(parent->GetChildren().size(), 1u);
    EXPECT_EQ(parent->GetChildren()[0], m.frame);
    ASSERT_EQ(m.frame->GetVisuals().size(), 1u);
    EXPECT_EQ(m.frame->GetVisuals()[0], m.mesh);
    ASSERT_EQ(m.mesh->GetGroupCount(), 1u);
    EXPECT_EQ(m.mesh->GetGroupVertexCount(m.group), record.vertexCount);
    EXPECT_EQ(m.mesh->GetGroupFaceCount(m.group), record.faceCount);
    EXPECT_EQ(m.mesh->GetGroupQuality(m.group), quality);
    EXPECT_EQ(m.mesh->GetGroupTexture(m.group), texture);
    // The placed vertices, not the bone-space ones.
    std::vector<D3DRMVERTEX> uploaded(record.vertexCount);
    ASSERT_EQ(m.mesh->GetVertices(m.group, 0, record.vertexCount, uploaded.data()), D3DRM_OK);
    // Samples the first, middle and last vertex. The record must not be empty: with a count of 0
    // the last index would wrap round to a huge number.
    for (std::uint32_t i : {0u, record.vertexCount / 2, record.vertexCount - 1}) {
        SCOPED_TRACE(i);
        ExpectNear(uploaded[i].position, record.vertices[i].position);
        EXPECT_EQ(uploaded[i].tv, record.vertices[i].tv);
    }
}

// Yaw turns about the vertical axis first, then pitch about the horizontal one: with both at 90 degrees a
// point on the x axis ends on the y axis, and one on the y axis on the z axis (the other order would put
// them on the z and x axes).
TEST(SkinMesh, TurnsItsFrameByYawThenPitch) {
    // In the last row yaw takes (1, 0, 0) to the z axis and pitch carries it on to y, while yaw
    // leaves (0, 1, 0) alone and pitch takes it to z. The single-angle rows pin down each axis
    // first.
    struct Case {
        float yaw, pitch;
        rm::Vector3 toX, toY;  // where (1, 0, 0) and (0, 1, 0) go, up to sign
    } cases[] = {
        {0, 0, {1, 0, 0}, {0, 1, 0}},
        {90, 0, {0, 0, 1}, {0, 1, 0}},
        {0, 90, {1, 0, 0}, {0, 0, 1}},
        {90, 90, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch);
        auto root = rm::Root::Create();
        auto parent = rm::Frame::Create();
        scene::SkinMesh m;
        const std::vector<skin::Face> faces = {{0, 1, 2}};
        ASSERT_FALSE(
            scene::AddSkinMesh(*root, *parent, kTriangle, faces, {D3DRMRENDER_GOURAUD, nullptr, c.yaw, c.pitch}, &m)
                .Failed());
        // Uses the frame's own transform, which is relative to its parent, and drops the signs so
        // that the test fixes the axes and the order but not the sense of rotation.
        const auto turned = [&](rm::Vector3 p) {
            p = math::TransformPoint(p, m.frame->GetTransform());
            return rm::Vector3{std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)};
        };
        ExpectNear(turned({1, 0, 0}), c.toX);
        ExpectNear(turned({0, 1, 0}), c.toY);
    }
}

// A step that fails gives its code and leaves the parent as it was: no half-made skin is left in the scene.
TEST(SkinMesh, AFailingStepLeavesTheParentAlone) {
    // The triangle has three vertices, so 3 is the first index out of range. It stands in the
    // second face, behind a good one, so checking the first face alone would miss it.
    struct Case {
        const char* name;
        std::vector<skin::Face> faces;
        rm::RootCall failing;
        rm::Result injected;  // D3DRM_OK: nothing injected
        rm::Result result;
        scene::Step step;
    } cases[] = {
        {"frame", {{0, 1, 2}}, rm::RootCall::CreateFrame, E_OUTOFMEMORY, E_OUTOFMEMORY, scene::Step::SkinFrame},
        {"mesh", {{0, 1, 2}}, rm::RootCall::CreateMesh, D3DRMERR_BADALLOC, D3DRMERR_BADALLOC, scene::Step::SkinMesh},
        {"index past the vertices", {{0, 1, 2}, {1, 3, 2}}, rm::RootCall::CreateMesh, D3DRM_OK, D3DRMERR_BADVALUE,
         scene::Step::SkinGroup},
        {"negative index", {{0, -1, 2}}, rm::RootCall::CreateMesh, D3DRM_OK, D3DRMERR_BADVALUE, scene::Step::SkinGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = rm::Root::Create();
        auto parent = rm::Frame::Create();
        // Arming with D3DRM_OK makes nothing fail, which lets the bad-index rows get past the
        // frame and the mesh to the group step.
        root->FailNext(c.failing, c.injected);
        scene::SkinMesh m;
        const scene::Outcome o = scene::AddSkinMesh(*root, *parent, kTriangle, c.faces, {}, &m);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.step, c.step);
        EXPECT_TRUE(parent->GetChildren().empty());
        EXPECT_EQ(m.frame, nullptr);
        EXPECT_EQ(m.mesh, nullptr);
    }
}

// One frame moves the scene by its motion and draws the skin, whose pixels are no longer the clear depth.
TEST(DrawFrame, MovesTheSceneOneStepAndDrawsTheSkin) {
    auto root = rm::Root::Create();
    scene::DefaultScene s;
    ASSERT_FALSE(scene::BuildDefaultScene(*root, {.marker = false, .backdrop = false}, &s).Failed());
    scene::View view;
    ASSERT_FALSE(scene::CreateDefaultView(*root, s.camera, {.width = 40, .height = 30, .threads = 1}, &view).Failed());
    // A triangle about the origin, facing the camera (wound as skins are).
    const std::vector<D3DRMVERTEX> vertices = {
        {{-1, -1, 0}, {0, 0, -1}, 0, 0, 0xFFFFFFFF},
        {{0, 1, 0}, {0, 0, -1}, 0, 0, 0xFFFFFFFF},
        {{1, -1, 0}, {0, 0, -1}, 0, 0, 0xFFFFFFFF},
    };
    const std::vector<skin::Face> faces = {{0, 1, 2}};
    scene::SkinMesh m;
    ASSERT_FALSE(scene::AddSkinMesh(*root, *s.scene, vertices, faces, {}, &m).Failed());
    // The velocity is a distance per step, so a single drawn frame should raise the skin by
    // exactly 0.25.
    ASSERT_EQ(m.frame->SetVelocity(s.scene.get(), {0, 0.25f, 0}), D3DRM_OK);

    ASSERT_FALSE(scene::DrawFrame(*s.scene, view).Failed());
    ExpectNear(m.frame->GetPosition(s.scene.get()), {0, 0.25f, 0});
    const float* depth = view.device->Depth();
    // Depth is stored row by row: row 15 times 40 plus column 20 is the centre of the 40 by 30
    // picture. After the move the triangle spans y from -0.75 to 1.25, so it still covers the
    // centre.
    EXPECT_LT(depth[15 * 40 + 20], 1.0f) << "the middle of the picture shows the triangle";
    EXPECT_EQ(depth[0], 1.0f) << "a corner shows only the cleared background";
    EXPECT_EQ(view.device->GetFrameCount(), 1u);
}

}  // namespace
