/*
 * Drives rendering from a timer that runs only while there is something to draw. NoteInput and
 * NoteChange set a flag and wake the timer; Pass uses the flags up, updates drag and zoom motion
 * when no input came, then renders or puts the timer to sleep. Motion is held as velocities and
 * rotations on the scene's frames, so TreeMoves can tell whether another picture is due. Once
 * finished_ is set, Wake no longer starts the timer.
 */
#include "app/FrameLoop.h"

#include "app/ViewWidget.h"
#include "rm/Frame.h"
#include "rm/Vector.h"
#include "rm/Viewport.h"
#include "scene/DefaultScene.h"
#include "scene/Selection.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"
#include "ui/Toolbar.h"

namespace app {
namespace {

constexpr float kZoomRate = 0.005f;

// Sets a lasting velocity, not a single move: a step of 1 along (0, 0, 1) gives (0, 0, 0.005), and
// -1 reverses it. ZoomMoving tells UpdateFrameMotion that there is a velocity to take back.
void Zoom(float step) {
    state::Globals& g = state::G();
    state::AppState* app = g.CurrentApp;
    if (!app || !app->camera || !app->pivot) return;
    rm::Vector3 direction{}, up{};
    app->camera->GetOrientation(app->pivot.get(), &direction, &up);
    const float rate = step * kZoomRate;
    // A failure leaves the camera as it was, which is all the zoom could do about it.
    (void)app->camera->SetVelocity(app->pivot.get(), {direction.x * rate, direction.y * rate, direction.z * rate});
    g.ZoomMoving = 1;
}

}  // namespace

void ZoomCameraIn(float step) { Zoom(step); }
void ZoomCameraOut(float step) { Zoom(-step); }

void UpdateFrameMotion() {
    state::Globals& g = state::G();
    state::AppState* app = g.CurrentApp;
    if (!app) return;
    // This runs only on a pass without input, so a mouse held still during a drag brings the
    // object to rest.
    if (g.LeftDragging && g.SelectedFrame) (void)g.SelectedFrame->SetRotation(app->scene.get(), {0, 1, 0}, 0);
    if (g.RightDragging && g.SelectedFrame) (void)g.SelectedFrame->SetVelocity(app->scene.get(), {0, 0, 0});
    if (!g.Toolbar) return;
    const bool in = g.Toolbar->IsButtonPressed(ui::kCmdZoomIn), out = g.Toolbar->IsButtonPressed(ui::kCmdZoomOut);
    if (g.ZoomMoving && !in && !out) {
        if (app->camera && app->pivot) (void)app->camera->SetVelocity(app->pivot.get(), {0, 0, 0});
        g.ZoomMoving = 0;
    }
    // ZoomMoving keeps the velocity from being set again on each pass while a button stays down.
    // Zoom in wins when both are pressed.
    if (!g.ZoomMoving) {
        if (in)
            ZoomCameraIn(1.0f);
        else if (out)
            ZoomCameraOut(1.0f);
    }
}

// Motion is read relative to each frame's parent, so a child that is merely carried along doesn't
// count itself; the search ends at the first frame that moves.
bool TreeMoves(const rm::Frame& frame) {
    const rm::Vector3 v = frame.GetVelocity(frame.GetParent());
    rm::Vector3 axis{};
    float theta = 0;
    frame.GetRotation(frame.GetParent(), &axis, &theta);
    if (v.x != 0 || v.y != 0 || v.z != 0 || theta != 0) return true;
    for (const auto& child : frame.GetChildren())
        if (TreeMoves(*child)) return true;
    return false;
}

bool RenderFrame(state::AppState& app) {
    if (!app.scene || !app.device || !app.viewport) return false;
    return !scene::DrawFrame(*app.scene, {app.device, app.viewport}).Failed();
}

FrameLoop::FrameLoop(state::AppState& app, ViewWidget& view, int intervalMs) : app_(app), view_(view) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &FrameLoop::Pass);
    Wake();
}

void FrameLoop::NoteInput() {
    inputHandled_ = true;
    Wake();
}

void FrameLoop::NoteChange() {
    changed_ = true;
    Wake();
}

void FrameLoop::Wake() {
    // A running timer is left alone, because start() would begin its interval again and steady
    // input could keep putting off the pass.
    if (!finished_ && !timer_.isActive()) timer_.start();
}

void FrameLoop::Pass() {
    state::Globals& g = state::G();
    if (finished_) return;
    if (g.QuitRequested) {
        timer_.stop();
        finished_ = true;
        emit Finished();
        return;
    }
    const bool idle = !inputHandled_;
    inputHandled_ = false;
    // Minimised: no pass until a restore wakes the loop.
    if (app_.minimized) {
        // changed_ keeps its value here, so a change noted while minimised is drawn by the first
        // pass after the restore.
        timer_.stop();
        return;
    }
    g.CurrentApp = g.App;
    if (idle) UpdateFrameMotion();
    if (!idle || changed_ || (app_.scene && TreeMoves(*app_.scene))) {
        // Cleared before drawing, so that a change noted during the render still gets a pass of
        // its own.
        changed_ = false;
        if (!RenderFrame(app_)) {
            ui::ErrorBox("Rendering failed.\n");
            timer_.stop();
            finished_ = true;
            emit Finished();
            return;
        }
        ++renders_;
        view_.update();
    } else {
        // Only an idle pass gets here, so input is followed by at least one pass that runs the
        // motion update before the timer sleeps.
        timer_.stop();
    }
}

}  // namespace app
