#pragma once
// The view's camera as a pose about a centre, and what moves it: framing a box, the side views, the
// wheel's zoom and the short animation between two poses. The rig is the default scene's: the pivot
// frame (under the scene) stands at the centre turned as the view is, the camera on the pivot's -z
// axis looking along +z at it; orbiting turns the pivot, so it turns about the framed centre.
#include "scene/Stage.h"
#include "rm/Result.h"
#include "rm/Vector.h"
#include "rm/Visual.h"

namespace rm {
class Frame;
class Viewport;
}  // namespace rm

namespace scene {

class ShownSkin;

struct ViewPose {
    rm::Vector3 centre;                    // the pivot's place in the scene
    rm::Vector3 forward{0, 0, 1};          // the view's direction in the scene (unit)
    rm::Vector3 up{0, 1, 0};               // its up (unit, square to forward)
    float distance = 7;                    // the camera behind the centre
};

// The start camera: the centre at the origin, looking along +z from 7 units.
inline constexpr ViewPose kHomePose{};

// What the view shows, as the viewport sees it: field is the half-extent at distance 1 along the
// smaller side, aspect the width over the height.
struct ViewShape {
    float field = 0.5f;
    float aspect = 4.0f / 3.0f;
};

// The share of the smaller side a framed box takes.
inline constexpr float kFrameShare = 0.8f;

// The pose the frames show now (the camera's own offset across the pivot's axis is left out).
[[nodiscard]] ViewPose CurrentPose(const rm::Frame& scene, const rm::Frame& pivot, const rm::Frame& camera);
// Puts the pivot and the camera where the pose says; the front plane follows the distance.
rm::Result ApplyPose(const ViewPose& pose, rm::Frame& scene, rm::Frame& pivot, rm::Frame& camera,
                     rm::Viewport* viewport);

// How much of the smaller side of the view the box takes seen from pose: the larger of its width and
// height on screen over that side. A box reaching behind the camera gives infinity.
[[nodiscard]] float ScreenShare(const ViewPose& pose, const rm::Box& box, const ViewShape& shape);

// The pose looking at the box's centre in from's direction, as near as lets the box take share of the
// smaller side (never inside the box). An empty or not finite box gives from.
[[nodiscard]] ViewPose FramedPose(const ViewPose& from, const rm::Box& box, const ViewShape& shape,
                                  float share = kFrameShare);

enum class ViewSide { Front, Back, Right, Left, Top };
// The side's direction about centre at distance: front looks along +z (as the start camera does), back
// along -z, right from +x, left from -x, top down with +z up on the screen.
[[nodiscard]] ViewPose SidePose(ViewSide side, rm::Vector3 centre, float distance);

// The wheel's zoom: each notch in brings the camera kWheelZoomShare of its distance nearer (out: as far
// back); it never reaches the centre, stopping at minimum.
inline constexpr float kWheelZoomShare = 0.15f;
inline constexpr float kNearestDistance = 0.01f;
[[nodiscard]] float ZoomedDistance(float distance, float notchesIn, float minimum = kNearestDistance);

// The pose a share t (0..1) of the way from a to b: centre and distance eased, the direction turned
// about one axis.
[[nodiscard]] ViewPose BlendPoses(const ViewPose& a, const ViewPose& b, float t);

// A move from one pose to another over a time, stepped by the caller's clock (milliseconds).
class ViewMotion {
public:
    // Over durationMs from nowMs; 0 goes at once.
    void Start(const ViewPose& from, const ViewPose& to, double nowMs, double durationMs);
    [[nodiscard]] bool Running() const { return running_; }
    // The pose at nowMs; the last call at or past the end gives the target and ends the motion.
    [[nodiscard]] ViewPose At(double nowMs);
    [[nodiscard]] const ViewPose& Target() const { return to_; }
    void Stop() { running_ = false; }

private:
    ViewPose from_, to_;
    double start_ = 0, duration_ = 0;
    bool running_ = false;
};

inline constexpr double kViewMotionMs = 150;

// The box of a visual held by frame, in the scene's space (its corners carried over and boxed again);
// false for a visual without a box.
bool SceneBoxOf(const rm::Frame& scene, const rm::Frame& frame, const rm::Visual& visual, rm::Box* box);
// The box around every skin of the scene; false when there is none.
bool SkinsBox(const Stage& stage, const rm::Frame& scene, rm::Box* box);
// The box, in the scene's space, of the vertices the chosen bone shows red (with linking, its counterpart's
// too); false while "All" or "None" is chosen, or for a bone without vertices.
bool ChosenBoneBox(const rm::Frame& scene, const ShownSkin& skin, rm::Box* box);

// The front plane for a camera distance: the viewport's usual 1 unit, nearer when the camera comes
// within 4 units of the centre, so a small skin framed close is not cut.
[[nodiscard]] float FrontPlaneFor(float distance);

}  // namespace scene
