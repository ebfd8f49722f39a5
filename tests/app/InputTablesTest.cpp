#include "app/InputTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DispatchFixture.h"
#include "app/CommandDispatch.h"
#include "rm/Frame.h"
#include "rm/Matrix.h"
#include "rm/Viewport.h"
#include "scene/Selection.h"
#include "ui/CommandIds.h"
#include "ui/Toolbar.h"
#include "warp/EditCommands.h"
#include "warp/StatusReadouts.h"

namespace {

using namespace warp_test;

struct Warp {
    rm::Vector3 rotation, scale, offset;
};

// The input tables on the program's device and scene, with a skin loaded and selected.
class InputTables : public app_test::DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        Start();
        record = LoadText("pairs", kPairsSkin);
        ASSERT_NE(record, nullptr);
        frame = state::G().SelectedFrame;
        skin = state::G().SelectedVisual;
    }

    Warp Now() const { return {record->allRotation, record->allScale, record->allOffset}; }

    skin::SkinRecord* record = nullptr;
    rm::Frame* frame = nullptr;
    rm::Visual* skin = nullptr;
};

// What one step command does to the all-triples of a fresh skin.
Warp Step(Warp w, int command) {
    const float s = warp::FindStepCommand(command)->step;
    const rm::Vector3 d{s, s, s};
    switch (warp::FindStepCommand(command)->kind) {
    case warp::StepKind::Rotation: w.rotation = w.rotation + d; break;
    case warp::StepKind::Scale: w.scale = w.scale + d; break;
    case warp::StepKind::Offset: w.offset = w.offset + d; break;
    }
    return w;
}

void ExpectWarp(const Warp& a, const Warp& b) {
    ExpectTriple(a.rotation, b.rotation);
    ExpectTriple(a.scale, b.scale);
    ExpectTriple(a.offset, b.offset);
}

// Each step key runs the other member of the pair its menu text names; the menu items run their own.
TEST_F(InputTables, StepKeysMenuItemsAndTheWheel) {
    struct Case {
        const char* what;
        void (*input)(const app::ShellServices&);
        int command;
    };
    const Case cases[] = {
        {"End", [](const app::ShellServices&) { app::KeyDown(app::kKeyEnd); }, ui::kCmdScaleUp},
        {"Home", [](const app::ShellServices&) { app::KeyDown(app::kKeyHome); }, ui::kCmdScaleDown},
        {"Insert", [](const app::ShellServices&) { app::KeyDown(app::kKeyInsert); }, ui::kCmdRotateOut},
        {"Delete", [](const app::ShellServices&) { app::KeyDown(app::kKeyDelete); }, ui::kCmdRotateIn},
        {"Page Up", [](const app::ShellServices&) { app::KeyDown(app::kKeyPageUp); }, ui::kCmdMoveOut},
        {"Page Down", [](const app::ShellServices&) { app::KeyDown(app::kKeyPageDown); }, ui::kCmdMoveIn},
        {"Scale Up\tHome", [](const app::ShellServices& s) { app::RunCommand(ui::kCmdScaleUp, s); }, ui::kCmdScaleUp},
        {"Rotate In\tInsert", [](const app::ShellServices& s) { app::RunCommand(ui::kCmdRotateIn, s); }, ui::kCmdRotateIn},
        {"Move In\tPage Up", [](const app::ShellServices& s) { app::RunCommand(ui::kCmdMoveIn, s); }, ui::kCmdMoveIn},
        {"wheel up, Shift", [](const app::ShellServices&) { app::Wheel(120, true, false); }, ui::kCmdMoveOut},
        {"wheel down, Shift", [](const app::ShellServices&) { app::Wheel(-120, true, false); }, ui::kCmdMoveIn},
        {"wheel up, Shift and Ctrl", [](const app::ShellServices&) { app::Wheel(120, true, true); }, ui::kCmdMoveOut},
        {"wheel up, Ctrl", [](const app::ShellServices&) { app::Wheel(120, false, true); }, ui::kCmdRotateOut},
        {"wheel down, Ctrl", [](const app::ShellServices&) { app::Wheel(-120, false, true); }, ui::kCmdRotateIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Warp before = Now();
        c.input(shell);
        ExpectWarp(Now(), Step(before, c.command));
    }
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
}

// The wheel zooms whenever nothing is selected or no modifier is held; a zero delta does nothing.
TEST_F(InputTables, TheWheelZoomsWithoutASelectionOrAModifier) {
    struct Case {
        int delta;
        bool selected, shift, ctrl;
        float velocity;  // the camera's, along its view, in units a frame
    };
    const Case cases[] = {
        {120, false, true, true, 0.375f}, {-120, false, false, true, -0.375f},
        {120, true, false, false, 0.375f}, {-240, true, false, false, -0.375f},
        {0, false, false, false, 0.0f}, {120, true, true, false, 0.0f},
    };
    auto& g = state::G();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta) + (c.selected ? " selected" : "") + (c.shift ? " shift" : "") +
                     (c.ctrl ? " ctrl" : ""));
        (void)app.camera->SetVelocity(app.pivot.get(), {});
        if (c.selected) scene::SelectObject(skin, frame);
        if (!c.selected) scene::ClearSelection();
        const Warp before = Now();
        app::Wheel(c.delta, c.shift, c.ctrl);
        rm::Vector3 d, u;
        app.camera->GetOrientation(app.pivot.get(), &d, &u);
        EXPECT_NEAR(rm::Dot(app.camera->GetVelocity(app.pivot.get()), d), c.velocity, 1e-5f);
        if (c.velocity != 0) ExpectWarp(Now(), before);
        g.ZoomMoving = 0;
    }
}

// The arrows move the camera, T and R zoom with their buttons shown down, X and Z move the selection;
// each key-up stops what its key-down started, and so does the key-up of an accelerator's letter.
TEST_F(InputTables, KeyDownsStartMotionsAndKeyUpsStopThem) {
    rm::Vector3 d, u;
    app.camera->GetOrientation(app.pivot.get(), &d, &u);
    const rm::Vector3 right = rm::Cross(u, d);
    struct Case {
        int key;
        rm::Frame* moved;  // null: the camera relative to the pivot; else relative to the scene
        rm::Vector3 velocity;
        int button;
    };
    const Case cases[] = {
        {app::kKeyLeft, nullptr, right * -0.0025f, 0}, {app::kKeyRight, nullptr, right * 0.0025f, 0},
        {app::kKeyUp, nullptr, u * 0.0025f, 0},        {app::kKeyDown, nullptr, u * -0.0025f, 0},
        {'T', nullptr, d * 0.005f, ui::kCmdZoomIn},     {'R', nullptr, d * -0.005f, ui::kCmdZoomOut},
        {'X', frame, d * 0.01f, 0},                     {'Z', frame, d * -0.01f, 0},
    };
    auto velocity = [&](const Case& c) {
        return c.moved ? c.moved->GetVelocity(app.scene.get()) : app.camera->GetVelocity(app.pivot.get());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        app::KeyDown(c.key);
        ExpectTriple(velocity(c), c.velocity, 1e-6f);
        if (c.button) {
            EXPECT_TRUE(toolbar.IsButtonPressed(c.button));
            EXPECT_EQ(state::G().ZoomMoving, 1);
        }
        app::KeyUp(c.key);
        ExpectTriple(velocity(c), {}, 0);
        EXPECT_FALSE(c.button && toolbar.IsButtonPressed(c.button));
        EXPECT_EQ(state::G().ZoomMoving, 0);
    }
    // Keys of no table change nothing.
    const Warp before = Now();
    for (int key : {int{'A'}, int{'S'}, 0x70}) {
        app::KeyDown(key);
        app::KeyUp(key);
    }
    ExpectWarp(Now(), before);
    ExpectTriple(app.camera->GetVelocity(app.pivot.get()), {}, 0);
}

TEST_F(InputTables, TheAcceleratorsAreCtrlWithTheirLetters) {
    const std::vector<std::pair<int, int>> expected = {
        {'A', 40017}, {'C', 40018}, {'D', 40021}, {'F', 204}, {'G', 205}, {'L', 40024}, {'O', 206},
        {'P', 40027}, {'R', 40019}, {'S', 203}, {'T', 40015}, {'U', 40023}, {'W', 202}, {'X', 103},
        {'Y', 40102}, {'Z', 40101},
    };
    for (int key = 0; key < 0x100; ++key) {
        int command = 0;
        for (const auto& [k, c] : expected)
            if (k == key) command = c;
        EXPECT_EQ(app::AcceleratorCommand(key, true), command) << key;
        EXPECT_EQ(app::AcceleratorCommand(key, false), 0) << key;
        EXPECT_EQ(app::AcceleratorCommand(key, false, true), 0) << key;
        // Shift changes only Ctrl+Z, which redoes with it.
        EXPECT_EQ(app::AcceleratorCommand(key, true, true), key == 'Z' ? 40102 : command) << key;
    }
}

// A click on the skin selects it and fills the read-outs; a click on empty space clears both.
TEST_F(InputTables, PickingByAClickAndClickingEmptySpace) {
    // The middle of the first face as the mesh holds it.
    const std::vector<D3DRMVERTEX> shown = Shown(*record);
    rm::Vector3 centre{};
    for (const std::int32_t corner : record->faces.at(0))
        centre = centre + shown.at(static_cast<std::size_t>(corner)).position * (1.0f / 3);
    const rm::Vector4 q = app.viewport->Transform(rm::TransformPoint(centre, frame->GetWorldTransform()));
    const int x = static_cast<int>(q.x / q.w), y = static_cast<int>(q.y / q.w);

    scene::ClearSelection();
    selector.Clear();
    app::ButtonDown(app::MouseButton::Left, x, y);
    EXPECT_EQ(state::G().SelectedVisual, skin);
    EXPECT_EQ(state::G().SelectedFrame, frame);
    EXPECT_EQ(state::G().LeftDragging, 1);
    EXPECT_EQ(selector.Count(), 8);
    EXPECT_EQ(mainWindow.Title(), warp::SkinTitle(*record));
    app::ButtonUp(app::MouseButton::Left);
    EXPECT_EQ(state::G().LeftDragging, 0);

    app::ButtonDown(app::MouseButton::Right, 1, 1);
    EXPECT_EQ(state::G().SelectedVisual, nullptr);
    EXPECT_EQ(state::G().SelectedFrame, nullptr);
    EXPECT_EQ(state::G().RightDragging, 1);
    EXPECT_EQ(selector.Count(), 0);
    EXPECT_EQ(mainWindow.Title(), warp::kNoMeshTitle);
    app::ButtonUp(app::MouseButton::Right);
    EXPECT_EQ(state::G().RightDragging, 0);
}

// A left drag turns the selection by r / sqrt(r^2 + 2500) a frame; without a selection only Ctrl orbits
// the camera. A right drag moves the selection with the mouse; without one only Ctrl pans, the other way.
TEST_F(InputTables, DragsTurnAndMoveTheSelectionOrWithCtrlTheCamera) {
    auto& g = state::G();
    g.LeftDragging = 1;
    g.LastMouseX = 100;
    g.LastMouseY = 100;
    app::MouseMove(100, 100, true, false, false);
    rm::Vector3 axis;
    float theta = 1;
    frame->GetRotation(app.camera.get(), &axis, &theta);
    EXPECT_EQ(theta, 0.0f) << "no step, no turn";
    app::MouseMove(103, 104, true, false, false);
    frame->GetRotation(app.camera.get(), &axis, &theta);
    EXPECT_NEAR(theta, 5.0 / std::sqrt(2525.0), 1e-5);
    ExpectTriple(axis, {-0.8f, -0.6f, 0});

    const rm::Vector4 before = app.viewport->Transform(frame->GetPosition(app.scene.get()));
    g.LeftDragging = 0;
    g.RightDragging = 1;
    app::MouseMove(113, 94, false, true, false);
    const rm::Vector4 after = app.viewport->Transform(frame->GetPosition(app.scene.get()));
    EXPECT_NEAR(after.x / after.w - before.x / before.w, 10.0f, 1e-3f);
    EXPECT_NEAR(after.y / after.w - before.y / before.w, -10.0f, 1e-3f);

    scene::ClearSelection();
    auto pivotFacing = [this] {
        rm::Vector3 d, u;
        app.pivot->GetOrientation(app.scene.get(), &d, &u);
        return std::vector<float>{d.x, d.y, d.z, u.x, u.y, u.z};
    };
    const std::vector<float> pivotBefore = pivotFacing();
    const rm::Vector3 pivotAt = app.pivot->GetPosition(app.scene.get());
    g.LeftDragging = 1;
    app::MouseMove(120, 94, true, false, false);
    app::MouseMove(80, 94, false, true, false);
    EXPECT_TRUE(pivotFacing() == pivotBefore) << "without Ctrl nothing moves";
    app::MouseMove(90, 94, true, false, true);
    EXPECT_FALSE(pivotFacing() == pivotBefore) << "Ctrl orbits";
    ExpectTriple(app.pivot->GetPosition(app.scene.get()), pivotAt);
    g.LeftDragging = 0;
    app::MouseMove(100, 94, false, true, true);
    EXPECT_GT(rm::Modulus(app.pivot->GetPosition(app.scene.get()) - pivotAt), 0.0f) << "Ctrl pans";
}

// The wheel and the keys change nothing but the camera without a selection.
TEST_F(InputTables, StepInputsNeedASelectedFrame) {
    scene::ClearSelection();
    const Warp before = Now();
    for (const app::KeyCommand& k : app::StepKeys()) app::KeyDown(k.key);
    app::Wheel(120, true, true);
    ExpectWarp(Now(), before);
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
}

}  // namespace
