/*
 * Turns view commands and wheel notches into poses for the camera rig. A command derives its pose
 * from the one the view is heading for, and MoveView either applies it at once or starts
 * session.window.viewMotion, which StepViewMotion then advances. The start and the steps must take
 * their times from the same clock. The wheel goes past MoveView: it stops a running motion and
 * sets the camera itself. The switches for bone colours and the skeleton keep their state in
 * session.window and copy it to the menu's check marks.
 */
#include "app/ViewCommands.h"

#include <chrono>

#include "rm/Frame.h"
#include "rm/Mesh.h"
#include "scene/ShownSkin.h"
#include "scene/SkinMesh.h"
#include "skin/SkinRecord.h"
#include "rm/Viewport.h"
#include "ui/CommandIds.h"
#include "ui/Menu.h"
#include "ui/Window.h"

namespace app {
namespace {

// Pointers borrowed from AppState for the length of one call. After RigOf gives true the three
// frames are present, but the viewport may still be null and has to be tested before use.
struct Rig {
    rm::Frame* scene;
    rm::Frame* pivot;
    rm::Frame* camera;
    rm::Viewport* viewport;
};

bool RigOf(const Session& session, Rig* rig) {
    const state::AppState& app = session.workspace.stage.app;
    if (!app.scene || !app.pivot || !app.camera) return false;
    *rig = {app.scene.get(), app.pivot.get(), app.camera.get(), app.viewport.get()};
    return true;
}

// The aspect is width over height, so 800 by 600 gives about 1.33. A missing viewport or a height
// of 0, which would divide by zero, gives the default shape.
scene::ViewShape ShapeOf(const Rig& rig) {
    if (!rig.viewport || rig.viewport->GetHeight() == 0) return {};
    return {rig.viewport->GetField(), float(rig.viewport->GetWidth()) / float(rig.viewport->GetHeight())};
}

// The box of what is selected: a skin's chosen bone (with linking, and its counterpart), else the whole skin
// or light; without a selection (or one without a box), of every skin.
bool SelectionBox(const Session& session, rm::Box* box) {
    const scene::Stage& stage = session.workspace.stage;
    // Each step that finds no box falls through to the next wider one, so the result is false only
    // when SkinsBox finds none either.
    if (const scene::ShownSkin* skin = scene::PickedSkin(stage); skin && scene::ChosenBoneBox(*stage.app.scene, *skin, box))
        return true;
    if (stage.picked.frame && stage.picked.visual &&
        scene::SceneBoxOf(*stage.app.scene, *stage.picked.frame, *stage.picked.visual, box))
        return true;
    return scene::SkinsBox(stage, *stage.app.scene, box);
}

void Apply(const Session& session, const scene::ViewPose& pose) {
    Rig rig{};
    // Only a zero direction fails, which no pose made here has.
    if (RigOf(session, &rig)) (void)scene::ApplyPose(pose, *rig.scene, *rig.pivot, *rig.camera, rig.viewport);
}

// Front has no case of its own: it is what every id not listed gives. The caller passes only the
// five side commands.
scene::ViewSide SideOf(int command) {
    switch (command) {
    case ui::kCmdViewBack: return scene::ViewSide::Back;
    case ui::kCmdViewRight: return scene::ViewSide::Right;
    case ui::kCmdViewLeft: return scene::ViewSide::Left;
    case ui::kCmdViewTop: return scene::ViewSide::Top;
    default: return scene::ViewSide::Front;
    }
}

}  // namespace

double ViewClockMs() {
    using namespace std::chrono;
    // steady_clock never runs backwards, so setting the system time cannot make a motion jump. Its
    // origin is arbitrary; only the difference of two values has a meaning.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

scene::ViewPose ViewTarget(const Session& session) {
    // During a motion its end counts, not the place on the way, so a second command given in
    // mid-flight builds on where the first one leads. Without a rig the home pose stands in.
    if (session.window.viewMotion.Running()) return session.window.viewMotion.Target();
    Rig rig{};
    return RigOf(session, &rig) ? scene::CurrentPose(*rig.scene, *rig.pivot, *rig.camera) : scene::kHomePose;
}

void MoveView(Session& session, const scene::ViewPose& pose, double nowMs, bool animate) {
    Rig rig{};
    if (!RigOf(session, &rig)) return;
    // The rig stops any motion the arrows or the zoom keys gave it.
    (void)rig.camera->SetVelocity(rig.pivot, {});
    (void)rig.pivot->SetRotation(rig.scene, {}, 0);
    if (!animate) {
        // Stopped first, or the next StepViewMotion would pull the camera back onto the old
        // motion.
        session.window.viewMotion.Stop();
        Apply(session, pose);
        return;
    }
    // Starts from the pose the camera has at this moment, so a command given during a motion takes
    // over without a jump.
    session.window.viewMotion.Start(scene::CurrentPose(*rig.scene, *rig.pivot, *rig.camera), pose, nowMs,
                                    scene::kViewMotionMs);
}

bool StepViewMotion(Session& session, double nowMs) {
    scene::ViewMotion& motion = session.window.viewMotion;
    // The result tells whether a motion was running on entry, so a step that ends it still gives
    // true and its last pose gets drawn.
    if (!motion.Running()) return false;
    Apply(session, motion.At(nowMs));
    return true;
}

// The result says only whether the id belongs here: a frame command that finds no box gives true
// as well and leaves the camera alone.
bool RunViewCommand(Session& session, int command, double nowMs) {
    const bool animate = session.window.animateViews;
    Rig rig{};
    switch (command) {
    case ui::kCmdFrameSelected:
    case ui::kCmdFrameAll: {
        rm::Box box;
        const bool framed = command == ui::kCmdFrameAll ? scene::SkinsBox(session.workspace.stage, *session.workspace.stage.app.scene, &box)
                                                        : SelectionBox(session, &box);
        // RigOf has to succeed before ShapeOf is called, as it fills in the viewport whose shape
        // decides the framing.
        if (framed && RigOf(session, &rig)) MoveView(session, scene::FramedPose(ViewTarget(session), box, ShapeOf(rig)), nowMs, animate);
        return true;
    }
    case ui::kCmdResetView: MoveView(session, scene::kHomePose, nowMs, animate); return true;
    case ui::kCmdViewFront:
    case ui::kCmdViewBack:
    case ui::kCmdViewRight:
    case ui::kCmdViewLeft:
    case ui::kCmdViewTop: {
        // About the selection's centre (else the skins', else the centre the view has), at the distance it has.
        const scene::ViewPose now = ViewTarget(session);
        rm::Box box;
        // The middle of the box: corners (0, 0, 0) and (2, 4, 6) give (1, 2, 3).
        const rm::Vector3 centre = SelectionBox(session, &box) ? (box.min + box.max) * 0.5f : now.centre;
        MoveView(session, scene::SidePose(SideOf(command), centre, now.distance), nowMs, animate);
        return true;
    }
    case ui::kCmdBoneColors: SetBoneColors(session, !session.window.boneColors); return true;
    // SetSkeleton sets both flags, so each of these two commands flips its own and passes the
    // other as it is.
    case ui::kCmdShowSkeleton: SetSkeleton(session, !session.window.showSkeleton, session.window.skeletonInFront); return true;
    case ui::kCmdSkeletonInFront: SetSkeleton(session, session.window.showSkeleton, !session.window.skeletonInFront); return true;
    case ui::kCmdAnimateViews: {
        session.window.animateViews = !session.window.animateViews;
        // The window or its popup may be absent; the setting then changes without a mark.
        if (ui::MainWindow* main = session.workspace.stage.ui.mainWindow)
            if (ui::Menu* view = main->Popup(ui::kPopupView)) view->SetChecked(ui::kCmdAnimateViews, session.window.animateViews);
        return true;
    }
    default: return false;
    }
}

void WheelZoom(Session& session, float notchesIn) {
    Rig rig{};
    if (!RigOf(session, &rig)) return;
    // The zoom works from where the camera is now, not from ViewTarget, so the motion must end
    // here or its next step would undo the zoom.
    session.window.viewMotion.Stop();
    scene::ViewPose pose = scene::CurrentPose(*rig.scene, *rig.pivot, *rig.camera);
    pose.distance = scene::ZoomedDistance(pose.distance, notchesIn);
    // The camera keeps its place across the pivot's axis (the arrow keys move it there).
    rm::Vector3 at = rig.camera->GetPosition(rig.pivot);
    // The camera sits on the negative side of the pivot's z axis: a distance of 5 is z = -5.
    at.z = -pose.distance;
    (void)rig.camera->SetVelocity(rig.pivot, {});
    (void)rig.camera->SetPosition(rig.pivot, at);
    // The front plane is derived from the distance, so each zoom has to set it again.
    if (rig.viewport) (void)rig.viewport->SetFront(scene::FrontPlaneFor(pose.distance));
}

namespace {

// The bone colouring of one shown skin, uploaded when it changes.
void ShowBoneColors(scene::ShownSkin& skin, bool on) {
    skin::SkinRecord& record = skin.Record();
    // A skin that already has the setting is neither coloured nor uploaded again.
    if (record.boneColors == on) return;
    record.boneColors = on;
    skin::ColorSelection(record);
    (void)scene::UploadVertices(skin.Mesh(), record);  // a failure has been shown
}

}  // namespace

void SetBoneColors(Session& session, bool on) {
    // Kept for the session too, so ShowOpenedSkin can give a skin opened later the same colouring.
    session.window.boneColors = on;
    for (scene::ShownSkin* skin : session.workspace.stage.skins) ShowBoneColors(*skin, on);
    if (ui::MainWindow* main = session.workspace.stage.ui.mainWindow)
        if (ui::Menu* view = main->Popup(ui::kPopupView)) view->SetChecked(ui::kCmdBoneColors, on);
}

void SetSkeleton(Session& session, bool shown, bool inFront) {
    session.window.showSkeleton = shown;
    session.window.skeletonInFront = inFront;
    if (ui::MainWindow* main = session.workspace.stage.ui.mainWindow)
        if (ui::Menu* view = main->Popup(ui::kPopupView)) {
            view->SetChecked(ui::kCmdShowSkeleton, shown);
            view->SetChecked(ui::kCmdSkeletonInFront, inFront);
        }
}

void ShowOpenedSkin(Session& session) {
    // Comes before the tests below, so the skin takes the colour setting even when there is
    // nothing to frame.
    if (scene::ShownSkin* skin = scene::PickedSkin(session.workspace.stage)) ShowBoneColors(*skin, session.window.boneColors);
    Rig rig{};
    rm::Box box;
    // RigOf is tested first, because SelectionBox dereferences the scene frame.
    if (!RigOf(session, &rig) || !SelectionBox(session, &box)) return;
    // The time is not used when animate is false, so 0 will do.
    MoveView(session, scene::FramedPose(ViewTarget(session), box, ShapeOf(rig)), 0, false);
}

void ShowOpenedCharacter(Session& session) {
    Rig rig{};
    rm::Box box;
    // Takes the box of all skins whatever is selected, unlike ShowOpenedSkin.
    if (!RigOf(session, &rig) || !scene::SkinsBox(session.workspace.stage, *rig.scene, &box)) return;
    MoveView(session, scene::FramedPose(ViewTarget(session), box, ShapeOf(rig)), 0, false);
}

// Moves nothing: the plane is worked out from the distance the camera has now, and without a
// viewport there is nothing to set.
void KeepFrontPlane(Session& session) {
    Rig rig{};
    if (RigOf(session, &rig) && rig.viewport)
        (void)rig.viewport->SetFront(scene::FrontPlaneFor(scene::CurrentPose(*rig.scene, *rig.pivot, *rig.camera).distance));
}

}  // namespace app
