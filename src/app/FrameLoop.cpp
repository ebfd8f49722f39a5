/*
 * Draws the scene from timer passes that stop by themselves once nothing is left to show. A pass
 * settles quitting and minimising first, then steps whatever can move (dragged object, zoom,
 * animation callback, view motion) and renders if one of them, noted input, a noted change or a
 * moving frame calls for it. Input and changes arrive as flags that a pass consumes, and noting
 * either restarts the timer. A quit or a failed render ends the loop for good, since nothing
 * resets finished_ and Wake does nothing once it is set.
 */
#include "app/FrameLoop.h"

#include "app/ViewCommands.h"

#include "app/ViewWidget.h"
#include "rm/Frame.h"
#include "rm/Vector.h"
#include "rm/Viewport.h"
#include "scene/DefaultScene.h"
#include "scene/Selection.h"
#include "scene/SkeletonOverlay.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"
#include "ui/Toolbar.h"

namespace app {
namespace {

constexpr float kZoomRate = 0.005f;

// The direction is read relative to the pivot and the velocity is set relative to it too, so both
// use the same axes. A negative step turns the same vector round: step -1 gives direction *
// -0.005.
void Zoom(Session& s, float step) {
    state::AppState* app = &s.workspace.stage.app;
    if (!app->camera || !app->pivot) return;
    rm::Vector3 direction{}, up{};
    app->camera->GetOrientation(app->pivot.get(), &direction, &up);
    const float rate = step * kZoomRate;
    // A failure leaves the camera as it was, which is all the zoom could do about it.
    (void)app->camera->SetVelocity(app->pivot.get(), {direction.x * rate, direction.y * rate, direction.z * rate});
    // Marks the zoom as running, so UpdateFrameMotion does not start it again on each pass while
    // the button stays down.
    s.window.zoomMoving = true;
}

}  // namespace

void ZoomCameraIn(Session& s, float step) { Zoom(s, step); }
void ZoomCameraOut(Session& s, float step) { Zoom(s, -step); }

void UpdateFrameMotion(Session& s) {
    state::AppState* app = &s.workspace.stage.app;
    rm::Frame* const picked = s.workspace.stage.picked.frame;
    ui::Toolbar* const toolbar = s.workspace.stage.ui.toolbar;
    // With no input since the last pass, a dragged frame would go on turning or sliding at every
    // tick. A zero angle and a zero velocity hold it still while the button is down.
    if (s.window.leftDragging && picked) (void)picked->SetRotation(app->scene.get(), {0, 1, 0}, 0);
    if (s.window.rightDragging && picked) (void)picked->SetVelocity(app->scene.get(), {0, 0, 0});
    if (!toolbar) return;
    const bool in = toolbar->IsButtonPressed(ui::kCmdZoomIn), out = toolbar->IsButtonPressed(ui::kCmdZoomOut);
    // A started zoom keeps its velocity until a pass finds neither button down. With both down,
    // zooming in wins.
    if (s.window.zoomMoving && !in && !out) {
        if (app->camera && app->pivot) (void)app->camera->SetVelocity(app->pivot.get(), {0, 0, 0});
        s.window.zoomMoving = false;
    }
    if (!s.window.zoomMoving) {
        if (in)
            ZoomCameraIn(s, 1.0f);
        else if (out)
            ZoomCameraOut(s, 1.0f);
    }
}

// Depth first, stopping at the first frame that moves. Motion is measured against the parent, so a
// child merely carried along does not count; its moving ancestor does.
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

bool RenderFrame(Session& session) {
    const state::AppState& app = session.workspace.stage.app;
    if (!app.scene || !app.device || !app.viewport) return false;
    if (!session.window.showSkeleton) return !scene::DrawFrame(*app.scene, {app.device, app.viewport}).Failed();
    // A named local, because DrawFrame is handed its address and it has to live through the call.
    const rm::Overlay skeleton = scene::SkeletonOverlay(session.workspace.stage, session.window.skeletonInFront);
    return !scene::DrawFrame(*app.scene, {app.device, app.viewport}, &skeleton).Failed();
}

FrameLoop::FrameLoop(Session& session, ViewWidget& view, int intervalMs)
    : session_(session), app_(session.workspace.stage.app), view_(view) {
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
    if (!finished_ && !timer_.isActive()) timer_.start();
}

void FrameLoop::Pass() {
    if (finished_) return;
    if (session_.window.quitRequested) {
        timer_.stop();
        finished_ = true;
        emit Finished();
        return;
    }
    // Taken and cleared before any work, so input noted while this pass runs counts for the next
    // one.
    const bool idle = !inputHandled_;
    inputHandled_ = false;
    // Minimised: no pass until a restore wakes the loop.
    if (app_.minimized) {
        timer_.stop();
        return;
    }
    if (idle) UpdateFrameMotion(session_);
    // Called outside the condition below: there, || would skip the call whenever input or a change
    // had already decided to draw, and the animation would miss a step.
    const bool animated = animation_ && animation_();
    // A view on its way to a framed or turned pose draws each step of the way.
    const bool viewMoving = StepViewMotion(session_, ViewClockMs());
    if (!idle || changed_ || animated || viewMoving || (app_.scene && TreeMoves(*app_.scene))) {
        // Cleared before rendering, so a change noted during the render still gets a pass of its
        // own.
        changed_ = false;
        if (!RenderFrame(session_)) {
            ui::ErrorBox("Rendering failed.\n");
            timer_.stop();
            finished_ = true;
            emit Finished();
            return;
        }
        ++renders_;
        view_.update();
    } else {
        timer_.stop();
    }
}

}  // namespace app
