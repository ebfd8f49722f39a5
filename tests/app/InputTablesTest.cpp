#include "app/InputTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "../support/ExpectNear.h"
#include "DispatchFixture.h"
#include "app/CommandDispatch.h"
#include "math/Matrix4.h"
#include "rm/Frame.h"
#include "rm/Viewport.h"
#include "scene/Selection.h"
#include "scene/ViewCamera.h"
#include "ui/CommandIds.h"
#include "ui/Menu.h"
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
        frame = stage.picked.frame;
        skin = stage.picked.visual;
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
    test::ExpectNear(a.rotation, b.rotation);
    test::ExpectNear(a.scale, b.scale);
    test::ExpectNear(a.offset, b.offset);
}

// Each step key runs its command whatever its place in the pair; the menu items run their own.
TEST_F(InputTables, StepKeysMenuItemsAndTheWheel) {
    struct Case {
        const char* what;
        void (*input)(app::Session&, const app::ShellServices&);
        int command;
    };
    const Case cases[] = {
        {"End", [](app::Session& session, const app::ShellServices&) { app::KeyDown(session, app::kKeyEnd); }, ui::kCmdScaleUp},
        {"Home", [](app::Session& session, const app::ShellServices&) { app::KeyDown(session, app::kKeyHome); }, ui::kCmdScaleDown},
        {"Insert", [](app::Session& session, const app::ShellServices&) { app::KeyDown(session, app::kKeyInsert); }, ui::kCmdRotateOut},
        {"Delete", [](app::Session& session, const app::ShellServices&) { app::KeyDown(session, app::kKeyDelete); }, ui::kCmdRotateIn},
        {"Page Up", [](app::Session& session, const app::ShellServices&) { app::KeyDown(session, app::kKeyPageUp); }, ui::kCmdMoveOut},
        {"Page Down", [](app::Session& session, const app::ShellServices&) { app::KeyDown(session, app::kKeyPageDown); }, ui::kCmdMoveIn},
        {"Scale Up\tEnd", [](app::Session& session, const app::ShellServices& s) { app::RunCommand(session, ui::kCmdScaleUp, s); }, ui::kCmdScaleUp},
        {"Rotate In\tDelete", [](app::Session& session, const app::ShellServices& s) { app::RunCommand(session, ui::kCmdRotateIn, s); }, ui::kCmdRotateIn},
        {"Move In\tPage Down", [](app::Session& session, const app::ShellServices& s) { app::RunCommand(session, ui::kCmdMoveIn, s); }, ui::kCmdMoveIn},
        {"wheel up, Shift", [](app::Session& session, const app::ShellServices&) { app::Wheel(session, 120, true, false); }, ui::kCmdMoveOut},
        {"wheel down, Shift", [](app::Session& session, const app::ShellServices&) { app::Wheel(session, -120, true, false); }, ui::kCmdMoveIn},
        {"wheel up, Shift and Ctrl", [](app::Session& session, const app::ShellServices&) { app::Wheel(session, 120, true, true); }, ui::kCmdMoveOut},
        {"wheel up, Ctrl", [](app::Session& session, const app::ShellServices&) { app::Wheel(session, 120, false, true); }, ui::kCmdRotateOut},
        {"wheel down, Ctrl", [](app::Session& session, const app::ShellServices&) { app::Wheel(session, -120, false, true); }, ui::kCmdRotateIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Warp before = Now();
        c.input(session, shell);
        ExpectWarp(Now(), Step(before, c.command));
    }
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
}

// Every menu item that names a key names one that runs that item: the key name after the tab, looked
// up in the key tables the keyboard goes through.
TEST(MenuKeys, EachItemNamesTheKeyThatRunsIt) {
    const auto commandOf = [](std::span<const app::KeyCommand> table, int key) {
        for (const app::KeyCommand& k : table)
            if (k.key == key) return k.command;
        return 0;
    };
    int keyed = 0;
    for (const ui::MenuPopupLayout& popup : ui::MenuBarLayout()) {
        for (const ui::MenuItemLayout& item : popup.items) {
            const char* tab = item.text ? std::strchr(item.text, '\t') : nullptr;
            if (!tab) continue;
            ++keyed;
            std::string key = tab + 1;
            SCOPED_TRACE(item.text);
            const bool ctrl = key.starts_with("Ctrl+");
            if (ctrl) key.erase(0, 5);
            const bool shift = key.starts_with("Shift+");
            if (shift) key.erase(0, 6);
            int code = 0;
            for (int c = 1; c < 0x100 && !code; ++c)
                if (app::KeyName(c) == key) code = c;
            ASSERT_NE(code, 0) << "a key name the tables do not know";
            int runs = app::CommandKeyCommand(code, ctrl, shift);
            if (!runs && ctrl) runs = app::AcceleratorCommand(code, true, shift);
            if (!runs && !ctrl && !shift) runs = commandOf(app::StepKeys(), code);
            if (!runs && !ctrl && !shift) runs = commandOf(app::LockKeys(), code);
            EXPECT_EQ(runs, item.command);
        }
    }
    EXPECT_GT(keyed, 20) << "the menus name their keys";
}

// The wheel zooms whenever nothing is selected or no modifier is held, by a share of the camera's
// distance to the framed centre a notch (finer wheels by their share of a notch), with no motion left
// behind; a zero delta does nothing. Notch after notch it never reaches the centre.
TEST_F(InputTables, TheWheelZoomsByAShareOfTheDistanceWithoutASelectionOrAModifier) {
    struct Case {
        int delta;
        bool selected, shift, ctrl;
        float factor;  // the camera's distance after the notch over before
    };
    const float in = 1 - scene::kWheelZoomShare;
    const Case cases[] = {
        {120, false, true, true, in},       {-120, false, false, true, 1 / in},
        {120, true, false, false, in},      {-240, true, false, false, 1 / (in * in)},
        {60, false, false, false, std::sqrt(in)}, {0, false, false, false, 1},
        {120, true, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta) + (c.selected ? " selected" : "") + (c.shift ? " shift" : "") +
                     (c.ctrl ? " ctrl" : ""));
        ASSERT_EQ(app.camera->SetPosition(app.pivot.get(), {0, 0, -4}), D3DRM_OK);
        if (c.selected) scene::SelectObject(stage, skin, frame);
        if (!c.selected) scene::ClearSelection(stage);
        const Warp before = Now();
        app::Wheel(session, c.delta, c.shift, c.ctrl);
        EXPECT_NEAR(-app.camera->GetPosition(app.pivot.get()).z, 4 * c.factor, 1e-4f);
        test::ExpectNear(app.camera->GetVelocity(app.pivot.get()), {}, 0);
        if (c.factor != 1) ExpectWarp(Now(), before);
    }
    scene::ClearSelection(stage);
    for (int notch = 0; notch < 300; ++notch) app::Wheel(session, 120, false, false);
    EXPECT_GT(-app.camera->GetPosition(app.pivot.get()).z, 0.0f) << "short of the centre";
    EXPECT_LT(app.viewport->GetFront(), -app.camera->GetPosition(app.pivot.get()).z) << "the front plane came along";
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
        app::KeyDown(session, c.key);
        test::ExpectNear(velocity(c), c.velocity, 1e-6f);
        if (c.button) {
            EXPECT_TRUE(toolbar.IsButtonPressed(c.button));
            EXPECT_EQ(session.window.zoomMoving, 1);
        }
        app::KeyUp(session, c.key);
        test::ExpectNear(velocity(c), {}, 0);
        EXPECT_FALSE(c.button && toolbar.IsButtonPressed(c.button));
        EXPECT_EQ(session.window.zoomMoving, 0);
    }
    // Keys of no table change nothing.
    const Warp before = Now();
    for (int key : {int{'A'}, int{'S'}, app::kKeyF1}) {
        app::KeyDown(session, key);
        app::KeyUp(session, key);
    }
    ExpectWarp(Now(), before);
    test::ExpectNear(app.camera->GetVelocity(app.pivot.get()), {}, 0);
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
    const rm::Vector4 q = app.viewport->Transform(math::TransformPoint(centre, frame->GetWorldTransform()));
    const int x = static_cast<int>(q.x / q.w), y = static_cast<int>(q.y / q.w);

    scene::ClearSelection(stage);
    selector.Clear();
    app::ButtonDown(session, app::MouseButton::Left, x, y);
    EXPECT_EQ(stage.picked.visual, skin);
    EXPECT_EQ(stage.picked.frame, frame);
    EXPECT_EQ(session.window.leftDragging, 1);
    EXPECT_EQ(selector.Count(), 8);
    EXPECT_EQ(mainWindow.Title(), warp::SkinTitle(*record));
    app::ButtonUp(session, app::MouseButton::Left);
    EXPECT_EQ(session.window.leftDragging, 0);

    app::ButtonDown(session, app::MouseButton::Right, 1, 1);
    EXPECT_EQ(stage.picked.visual, nullptr);
    EXPECT_EQ(stage.picked.frame, nullptr);
    EXPECT_EQ(session.window.rightDragging, 1);
    EXPECT_EQ(selector.Count(), 0);
    EXPECT_EQ(mainWindow.Title(), warp::kNoMeshTitle);
    app::ButtonUp(session, app::MouseButton::Right);
    EXPECT_EQ(session.window.rightDragging, 0);
}

// A left drag turns the selection by r / sqrt(r^2 + 2500) a frame; without a selection only Ctrl orbits
// the camera. A right drag moves the selection with the mouse; without one only Ctrl pans, the other way.
TEST_F(InputTables, DragsTurnAndMoveTheSelectionOrWithCtrlTheCamera) {
    session.window.leftDragging = 1;
    session.window.lastMouseX = 100;
    session.window.lastMouseY = 100;
    app::MouseMove(session, 100, 100, true, false, false);
    rm::Vector3 axis;
    float theta = 1;
    frame->GetRotation(app.camera.get(), &axis, &theta);
    EXPECT_EQ(theta, 0.0f) << "no step, no turn";
    app::MouseMove(session, 103, 104, true, false, false);
    frame->GetRotation(app.camera.get(), &axis, &theta);
    EXPECT_NEAR(theta, 5.0 / std::sqrt(2525.0), 1e-5);
    test::ExpectNear(axis, {-0.8f, -0.6f, 0});

    const rm::Vector4 before = app.viewport->Transform(frame->GetPosition(app.scene.get()));
    session.window.leftDragging = 0;
    session.window.rightDragging = 1;
    app::MouseMove(session, 113, 94, false, true, false);
    const rm::Vector4 after = app.viewport->Transform(frame->GetPosition(app.scene.get()));
    EXPECT_NEAR(after.x / after.w - before.x / before.w, 10.0f, 1e-3f);
    EXPECT_NEAR(after.y / after.w - before.y / before.w, -10.0f, 1e-3f);

    scene::ClearSelection(stage);
    auto pivotFacing = [this] {
        rm::Vector3 d, u;
        app.pivot->GetOrientation(app.scene.get(), &d, &u);
        return std::vector<float>{d.x, d.y, d.z, u.x, u.y, u.z};
    };
    const std::vector<float> pivotBefore = pivotFacing();
    const rm::Vector3 pivotAt = app.pivot->GetPosition(app.scene.get());
    session.window.leftDragging = 1;
    app::MouseMove(session, 120, 94, true, false, false);
    app::MouseMove(session, 80, 94, false, true, false);
    EXPECT_TRUE(pivotFacing() == pivotBefore) << "without Ctrl nothing moves";
    app::MouseMove(session, 90, 94, true, false, true);
    EXPECT_FALSE(pivotFacing() == pivotBefore) << "Ctrl orbits";
    test::ExpectNear(app.pivot->GetPosition(app.scene.get()), pivotAt);
    session.window.leftDragging = 0;
    app::MouseMove(session, 100, 94, false, true, true);
    EXPECT_GT(rm::Modulus(app.pivot->GetPosition(app.scene.get()) - pivotAt), 0.0f) << "Ctrl pans";
}

// The wheel and the keys change nothing but the camera without a selection.
TEST_F(InputTables, StepInputsNeedASelectedFrame) {
    scene::ClearSelection(stage);
    const Warp before = Now();
    for (const app::KeyCommand& k : app::StepKeys()) app::KeyDown(session, k.key);
    app::Wheel(session, 120, true, true);
    ExpectWarp(Now(), before);
    EXPECT_TRUE(errors.Messages().empty()) << errors.Last();
}

}  // namespace
