#pragma once
// The main loop as timer passes at the display's refresh: a pass after which input was handled renders
// without the idle motion update, an idle pass runs the motion update first; each rendered frame moves
// the scene by one tick. A pass renders only when something was handled or changed, or the scene moves;
// otherwise the timer stops until input or a change wakes it, so an idle program draws nothing.
#include <cstdint>
#include <functional>

#include <QObject>
#include <QTimer>

#include "app/Session.h"
#include "state/AppState.h"

namespace app {

class ViewWidget;

// The idle-time motion update: stops a dragged object's turn or move, and starts or stops the camera's
// zoom by the toolbar's zoom buttons.
void UpdateFrameMotion(Session& session);
// The camera's velocity along its viewing direction (relative to the pivot), step * 0.005 units a frame.
void ZoomCameraIn(Session& session, float step);
void ZoomCameraOut(Session& session, float step);
// Whether a frame of the tree has a velocity or a rotation.
[[nodiscard]] bool TreeMoves(const rm::Frame& frame);
// One rendered frame: Move(1.0) on the scene, clear, render, the skeleton while View > Show Skeleton is on,
// update.
[[nodiscard]] bool RenderFrame(Session& session);

class FrameLoop : public QObject {
    Q_OBJECT
public:
    FrameLoop(Session& session, ViewWidget& view, int intervalMs);

    // Input was handled since the last pass: the next one renders without the motion update.
    void NoteInput();
    // Something the picture shows changed: the next pass renders.
    void NoteChange();
    // One pass, as a tick of the timer runs it.
    void Pass();
    [[nodiscard]] bool Running() const { return timer_.isActive(); }
    // Asked on every pass whether something plays (a skill): while it says so, the pass draws and the loop
    // keeps running; once it stops saying so, the loop sleeps as it does when idle.
    void SetAnimation(std::function<bool()> advance) { animation_ = std::move(advance); }
    [[nodiscard]] std::uint64_t Renders() const { return renders_; }

signals:
    // The loop was left: a quit was asked for, or rendering failed.
    void Finished();

private:
    void Wake();

    Session& session_;
    state::AppState& app_;
    ViewWidget& view_;
    QTimer timer_;
    bool inputHandled_ = false;
    bool changed_ = true;
    bool finished_ = false;
    std::uint64_t renders_ = 0;
    std::function<bool()> animation_;
};

}  // namespace app
