#pragma once
// The View menu's camera commands and the wheel's zoom on the session's camera rig: Frame Selected and
// Frame All, Reset View, the five side views and the animation setting; the camera moves over
// kViewMotionMs when animated, stepped by the frame loop, or at once.
#include "app/Session.h"

namespace app {

// The view clock of the motions, in milliseconds.
[[nodiscard]] double ViewClockMs();

// Runs a camera command; false for any other id.
bool RunViewCommand(Session& session, int command, double nowMs);
// Moves the camera to pose: animated from where it is, or at once.
void MoveView(Session& session, const scene::ViewPose& pose, double nowMs, bool animate);
// The pose the camera is going to (where it is when it is not moving).
[[nodiscard]] scene::ViewPose ViewTarget(const Session& session);
// One step of a running motion at nowMs; true while it runs (the frame loop then keeps drawing).
bool StepViewMotion(Session& session, double nowMs);
// The wheel's zoom, notches in (negative: out), toward the framed centre and never through it.
void WheelZoom(Session& session, float notchesIn);
// A skin just opened, selected: shown in the session's bone colour setting and framed at once.
void ShowOpenedSkin(Session& session);
// A character just opened: everything shown framed at once, so a suit of small parts is not a speck.
void ShowOpenedCharacter(Session& session);
// Bone Colours on or off for every skin of the scene, with the menu's mark.
void SetBoneColors(Session& session, bool on);
// View > Show Skeleton and Skeleton in Front, with the menu's marks.
void SetSkeleton(Session& session, bool shown, bool inFront);
// The front plane as the camera's distance needs it, after the viewport was made again.
void KeepFrontPlane(Session& session);

}  // namespace app
