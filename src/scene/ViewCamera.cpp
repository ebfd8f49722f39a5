/*
 * Works out where the view's camera stands, in terms of a pose: a centre, a direction with its up,
 * and a distance. CurrentPose reads a pose from the frames and ApplyPose writes one back; the
 * framing, side view, zoom and blend functions between them are arithmetic on poses and touch no
 * frame. The box functions gather what there is to frame, carrying corners or vertices into the
 * scene's space. ViewMotion keeps two end poses and a start time, and its caller asks it for the
 * pose at each moment of its own clock.
 */
#include "scene/ViewCamera.h"

#include "scene/ShownSkin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "math/Matrix4.h"
#include "rm/Frame.h"
#include "rm/Viewport.h"
#include "scene/SkinMesh.h"

namespace scene {
namespace {

// The view's right in the scene, as the key tables form it (up x forward).
rm::Vector3 RightOf(const ViewPose& pose) { return rm::Cross(pose.up, pose.forward); }

std::array<rm::Vector3, 8> Corners(const rm::Box& box) {
    std::array<rm::Vector3, 8> corners{};
    // Bits 0, 1 and 2 of i pick max over min for x, y and z: i = 5 (binary 101) gives max.x,
    // min.y, max.z.
    for (int i = 0; i < 8; ++i)
        corners[static_cast<std::size_t>(i)] = {i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                                                i & 4 ? box.max.z : box.min.z};
    return corners;
}

bool Usable(const rm::Box& box) {
    // Infinite bounds could pass the order test below, so they are refused first. A flat box or a
    // single point is usable.
    for (const float v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z})
        if (!std::isfinite(v)) return false;
    return box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z;
}

rm::Vector3 Middle(const rm::Box& box) { return (box.min + box.max) * 0.5f; }

// v turned about the unit axis by angle (Rodrigues).
rm::Vector3 Turned(rm::Vector3 v, rm::Vector3 axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + rm::Cross(axis, v) * s + axis * (rm::Dot(axis, v) * (1 - c));
}

// The one turn that takes a's axes onto b's, as a unit axis and an angle.
void TurnBetween(const ViewPose& a, const ViewPose& b, rm::Vector3* axis, float* angle) {
    // With up and forward unit and square to each other, both triples are orthonormal, which makes
    // the sum below a rotation matrix.
    const rm::Vector3 from[3] = {RightOf(a), a.up, a.forward};
    const rm::Vector3 to[3] = {RightOf(b), b.up, b.forward};
    // R = sum of to_i from_i^T, element by element.
    float r[3][3] = {};
    for (int i = 0; i < 3; ++i) {
        const float t[3] = {to[i].x, to[i].y, to[i].z}, f[3] = {from[i].x, from[i].y, from[i].z};
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[j][k] += t[j] * f[k];
    }
    // The trace of a rotation is 1 + 2 cos(angle). Rounding can push the quotient just past 1 or
    // -1, where acos gives NaN, hence the clamp.
    const float cosine = std::clamp((r[0][0] + r[1][1] + r[2][2] - 1) / 2, -1.0f, 1.0f);
    *angle = std::acos(cosine);
    // The antisymmetric part of R is the axis times 2 sin(angle), so it shrinks to nothing at both
    // 0 and 180 degrees.
    rm::Vector3 k{r[2][1] - r[1][2], r[0][2] - r[2][0], r[1][0] - r[0][1]};
    if (rm::Modulus(k) < 1e-4f) {
        // No turn, or half a turn: then R + I = 2 k k^T, whose largest column gives the axis.
        if (*angle < 0.5f) {
            *axis = {0, 1, 0};
            *angle = 0;
            // At angle 0 any unit axis does; a fixed one avoids normalizing a vector of almost no
            // length.
            return;
        }
        int c = 0;
        for (int i = 1; i < 3; ++i)
            if (r[i][i] > r[c][c]) c = i;
        k = {r[0][c] + (c == 0 ? 1.0f : 0.0f), r[1][c] + (c == 1 ? 1.0f : 0.0f), r[2][c] + (c == 2 ? 1.0f : 0.0f)};
    }
    *axis = rm::Normalize(k);
}

float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The slope is zero at both ends, so a move starts and stops softly: 0.25 gives about 0.156,
    // 0.5 gives 0.5.
    return t * t * (3 - 2 * t);
}

}  // namespace

ViewPose CurrentPose(const rm::Frame& scene, const rm::Frame& pivot, const rm::Frame& camera) {
    ViewPose pose;
    pose.centre = pivot.GetPosition(&scene);
    pivot.GetOrientation(&scene, &pose.forward, &pose.up);
    // The camera stands on the pivot's -z axis, so z = -7 there reads as distance 7.
    pose.distance = -camera.GetPosition(&pivot).z;
    return pose;
}

rm::Result ApplyPose(const ViewPose& pose, rm::Frame& scene, rm::Frame& pivot, rm::Frame& camera,
                     rm::Viewport* viewport) {
    // The first failing call ends the chain and its result is returned; steps already done are not
    // undone.
    rm::Result r = pivot.SetPosition(&scene, pose.centre);
    if (rm::Succeeded(r)) r = pivot.SetOrientation(&scene, pose.forward, pose.up);
    if (rm::Succeeded(r)) r = camera.SetPosition(&pivot, {0, 0, -pose.distance});
    // Clears any turn of the camera against the pivot, so the view's direction comes from the
    // pivot alone.
    if (rm::Succeeded(r)) r = camera.SetOrientation(&pivot, {0, 0, 1}, {0, 1, 0});
    if (rm::Succeeded(r) && viewport) r = viewport->SetFront(FrontPlaneFor(pose.distance));
    return r;
}

float ScreenShare(const ViewPose& pose, const rm::Box& box, const ViewShape& shape) {
    const rm::Vector3 right = RightOf(pose);
    // The extents start inverted, so the first corner sets all four.
    float left = std::numeric_limits<float>::infinity(), rightmost = -left, bottom = left, top = -left;
    for (const rm::Vector3& corner : Corners(box)) {
        const rm::Vector3 rel = corner - pose.centre;
        const float depth = rm::Dot(rel, pose.forward) + pose.distance;
        // Written as a negation so that a NaN depth is caught too.
        if (!(depth > 0)) return std::numeric_limits<float>::infinity();
        // At a given depth half the smaller side measures depth * field. With field 0.5, a corner
        // 1 unit to the right at depth 4 gives x = 0.5, halfway to the edge.
        const float x = rm::Dot(rel, right) / (depth * shape.field), y = rm::Dot(rel, pose.up) / (depth * shape.field);
        left = std::min(left, x);
        rightmost = std::max(rightmost, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    // In units of the half smaller side: the whole side is 2.
    return std::max(rightmost - left, top - bottom) / 2;
}

ViewPose FramedPose(const ViewPose& from, const rm::Box& box, const ViewShape& shape, float share) {
    // The negated tests also turn away a NaN share or field.
    if (!Usable(box) || !(share > 0) || !(shape.field > 0)) return from;
    ViewPose pose = from;
    pose.centre = Middle(box);
    // Just outside the box along the view: the nearest place the camera may stand.
    float inside = 0;
    for (const rm::Vector3& corner : Corners(box)) inside = std::max(inside, -rm::Dot(corner - pose.centre, pose.forward));
    // A hundredth of the diagonal keeps the camera off the box's face; the 1e-4 covers a box
    // shrunk to a point, whose size is 0.
    const float size = rm::Modulus(box.max - box.min);
    float nearest = inside + std::max(size * 0.01f, 1e-4f), farthest = nearest * 2 + 1;
    pose.distance = farthest;
    // Doubles the distance until the box fits, which gives the search below its far end. The cap
    // ends the loop should the share never drop far enough.
    for (int i = 0; i < 60 && ScreenShare(pose, box, shape) > share; ++i) pose.distance = farthest *= 2;
    pose.distance = nearest;
    // A box that fits even from the nearest allowed place needs no search.
    if (ScreenShare(pose, box, shape) <= share) return pose;
    // The share falls as the camera backs away: halve the bracket until it is tight.
    for (int i = 0; i < 50; ++i) {
        pose.distance = (nearest + farthest) / 2;
        (ScreenShare(pose, box, shape) > share ? nearest : farthest) = pose.distance;
    }
    // Midpoints that fit were stored in farthest and those still too close in nearest, so the far
    // end is the answer.
    pose.distance = farthest;
    return pose;
}

ViewPose SidePose(ViewSide side, rm::Vector3 centre, float distance) {
    ViewPose pose;
    pose.centre = centre;
    pose.distance = distance;
    switch (side) {
    case ViewSide::Front: pose.forward = {0, 0, 1}; break;
    case ViewSide::Back: pose.forward = {0, 0, -1}; break;
    case ViewSide::Right: pose.forward = {-1, 0, 0}; break;
    case ViewSide::Left: pose.forward = {1, 0, 0}; break;
    // Looking down y, the default up of +y would be parallel to forward, so this side needs its
    // own.
    case ViewSide::Top:
        pose.forward = {0, -1, 0};
        pose.up = {0, 0, 1};
        break;
    }
    return pose;
}

float ZoomedDistance(float distance, float notchesIn, float minimum) {
    if (!std::isfinite(distance) || !std::isfinite(notchesIn)) return distance;
    // Already at (or, by the zoom keys, past) the nearest: the wheel brings it no nearer.
    if (distance <= minimum) return notchesIn > 0 ? distance : std::max(minimum, distance);
    // Each notch in multiplies by 0.85 and each notch out divides by it: from 7, one in gives 5.95
    // and one out about 8.24.
    return std::max(minimum, distance * std::pow(1 - kWheelZoomShare, notchesIn));
}

// Centre, distance and turn share one eased t, so they start and stop together. Halfway from
// distance 8 to 2 is 4, not 5.
ViewPose BlendPoses(const ViewPose& a, const ViewPose& b, float t) {
    const float e = Ease(t);
    ViewPose pose;
    pose.centre = a.centre + (b.centre - a.centre) * e;
    // Distances blend by their ratio, so a zoom in keeps its pace near the end.
    pose.distance = a.distance > 0 && b.distance > 0 ? a.distance * std::pow(b.distance / a.distance, e)
                                                     : a.distance + (b.distance - a.distance) * e;
    rm::Vector3 axis;
    float angle = 0;
    TurnBetween(a, b, &axis, &angle);
    // Turning both vectors about the same axis keeps them square to each other; normalizing takes
    // out rounding in their length.
    pose.forward = rm::Normalize(Turned(a.forward, axis, angle * e));
    pose.up = rm::Normalize(Turned(a.up, axis, angle * e));
    return pose;
}

// Replaces a motion still running without blending from it, so the view jumps unless from is the
// pose now shown.
void ViewMotion::Start(const ViewPose& from, const ViewPose& to, double nowMs, double durationMs) {
    from_ = from;
    to_ = to;
    start_ = nowMs;
    duration_ = durationMs;
    running_ = true;
}

ViewPose ViewMotion::At(double nowMs) {
    // This also holds after Stop, which leaves the target in place.
    if (!running_) return to_;
    // A duration of zero or less counts as finished, which avoids dividing by it.
    const double t = duration_ > 0 ? (nowMs - start_) / duration_ : 1;
    if (t >= 1) {
        running_ = false;
        return to_;
    }
    // A clock reading before the start gives the starting pose.
    return BlendPoses(from_, to_, static_cast<float>(std::max(0.0, t)));
}

bool SceneBoxOf(const rm::Frame& scene, const rm::Frame& frame, const rm::Visual& visual, rm::Box* box) {
    rm::Box own;
    if (rm::Failed(visual.GetBox(&own)) || !Usable(own)) return false;
    // Model to world, then world to the scene's own space.
    const math::Matrix4 toScene = frame.GetWorldTransform() * math::Inverse(scene.GetWorldTransform());
    bool first = true;
    // All eight corners are needed, since under a turn two opposite ones no longer bound the rest:
    // a unit square turned 45 degrees is about 1.41 wide.
    for (const rm::Vector3& corner : Corners(own)) {
        const rm::Vector3 p = math::TransformPoint(corner, toScene);
        box->min = first ? p : rm::Vector3{std::min(box->min.x, p.x), std::min(box->min.y, p.y), std::min(box->min.z, p.z)};
        box->max = first ? p : rm::Vector3{std::max(box->max.x, p.x), std::max(box->max.y, p.y), std::max(box->max.z, p.z)};
        first = false;
    }
    return true;
}

namespace {

// Walks the frame tree depth first. *any tells whether *box holds a box yet, so the caller need
// not set *box beforehand.
void AddSkinBoxes(const Stage& stage, const rm::Frame& scene, const rm::Frame& frame, rm::Box* box, bool* any) {
    for (const std::shared_ptr<rm::Visual>& visual : frame.GetVisuals()) {
        rm::Box b;
        // Visuals that are not skins of this stage, such as light markers, do not widen the box.
        if (!SkinRecordOf(stage, visual.get()) || !SceneBoxOf(scene, frame, *visual, &b)) continue;
        if (!*any) {
            *box = b;
        } else {
            box->min = {std::min(box->min.x, b.min.x), std::min(box->min.y, b.min.y), std::min(box->min.z, b.min.z)};
            box->max = {std::max(box->max.x, b.max.x), std::max(box->max.y, b.max.y), std::max(box->max.z, b.max.z)};
        }
        *any = true;
    }
    for (const std::shared_ptr<rm::Frame>& child : frame.GetChildren()) AddSkinBoxes(stage, scene, *child, box, any);
}

}  // namespace

bool SkinsBox(const Stage& stage, const rm::Frame& scene, rm::Box* box) {
    bool any = false;
    AddSkinBoxes(stage, scene, scene, box, &any);
    return any;
}

bool ChosenBoneBox(const rm::Frame& scene, const ShownSkin& skin, rm::Box* box) {
    const skin::SkinRecord& r = skin.Record();
    // The first test turns away choices that are no bone, the second keeps the index inside the
    // array actually held.
    if (r.selection >= r.boneCount || r.selection >= r.bones.size()) return false;
    const math::Matrix4 toScene = skin.Frame().GetWorldTransform() * math::Inverse(scene.GetWorldTransform());
    bool any = false;
    const auto add = [&](const skin::SkinBone& bone) {
        // A range running past the vertices held is cut short: first 90, count 20 and 100 held
        // gives 90 to 99. One starting past them adds nothing.
        const std::size_t end = std::min<std::size_t>(r.vertices.size(), std::size_t{bone.firstVertex} + bone.vertexCount);
        for (std::size_t i = bone.firstVertex; i < end; ++i) {
            const rm::Vector3 p = math::TransformPoint(r.vertices[i].position, toScene);
            box->min = any ? rm::Vector3{std::min(box->min.x, p.x), std::min(box->min.y, p.y), std::min(box->min.z, p.z)} : p;
            box->max = any ? rm::Vector3{std::max(box->max.x, p.x), std::max(box->max.y, p.y), std::max(box->max.z, p.z)} : p;
            any = true;
        }
    };
    const skin::SkinBone& bone = r.bones[r.selection];
    add(bone);
    // The counterpart widens the same box, since add shares any and box between calls.
    if (r.linkPairs && bone.counterpart) add(*bone.counterpart);
    return any;
}

float FrontPlaneFor(float distance) {
    if (!std::isfinite(distance)) return 1;
    // Distance 7 gives 1.75, held to 1; distance 2 gives 0.5. The lower bound keeps the plane in
    // front of the camera however near it comes.
    return std::clamp(distance / 4, 1e-3f, 1.0f);
}

}  // namespace scene
