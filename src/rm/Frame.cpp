/*
 * Keeps a tree of frames, each placed relative to its parent, and converts positions, directions,
 * velocities and rotations between frames. A parent shares ownership of its children while a child
 * has a plain pointer back, so both sides must change together. World transforms are not stored
 * but multiplied up the parent chain on request; conversions go through world space, in by one
 * frame's world transform and out by the inverse of another's. A null reference means the parent.
 * SetVelocity and SetRotation just record a motion, which Move then applies down the tree.
 */
#include "rm/Frame.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "rm/Light.h"
#include "rm/Quaternion.h"
#include "rm/Texture.h"
#include "rm/Visual.h"

namespace rm {

// With a parent, the new frame is owned by both the parent and the returned pointer, so a caller
// may drop the result. Without one, the caller is its sole owner.
std::shared_ptr<Frame> Frame::Create(Frame* parent) {
    auto frame = std::make_shared<Frame>(Key{});
    if (parent) {
        // A fresh frame is no ancestor of parent and not null: AddChild has nothing to refuse.
        [[maybe_unused]] const Result added = parent->AddChild(frame);
        assert(Succeeded(added));
    }
    return frame;
}

Frame::~Frame() {
    // A child that someone else still holds outlives this frame. It becomes a root, and its
    // pointer must not be left dangling.
    for (auto& child : children_) child->parent_ = nullptr;
}

Frame* Frame::GetScene() {
    Frame* f = this;
    while (f->parent_) f = f->parent_;
    return f;
}

const Frame* Frame::GetScene() const {
    const Frame* f = this;
    while (f->parent_) f = f->parent_;
    return f;
}

Result Frame::AddChild(std::shared_ptr<Frame> child) {
    if (!child) return D3DRMERR_BADVALUE;
    // The walk starts at this frame, so it refuses the frame itself as well as its ancestors. A
    // cycle would make GetScene and GetWorldTransform loop for ever.
    for (const Frame* f = this; f; f = f->parent_)
        if (f == child.get()) return D3DRMERR_BADVALUE;
    if (child->parent_ == this) return D3DRM_OK;
    // child is in its parent's list, so the only refusal (not found) cannot happen.
    if (child->parent_) (void)child->parent_->DeleteChild(child.get());
    // The transform is kept as it is, so a frame moved to another parent generally changes its
    // place in the world.
    child->parent_ = this;
    children_.push_back(std::move(child));
    return D3DRM_OK;
}

Result Frame::DeleteChild(Frame* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const std::shared_ptr<Frame>& c) { return c.get() == child; });
    if (!child || it == children_.end()) return D3DRMERR_NOTFOUND;
    // Taken out before the erase, which could otherwise destroy the frame before its parent_ is
    // cleared.
    std::shared_ptr<Frame> keep = std::move(*it);
    children_.erase(it);
    keep->parent_ = nullptr;
    return D3DRM_OK;  // keep goes here, and with it the child unless someone else holds it
}

namespace {

template <typename T>
Result AddUnique(std::vector<std::shared_ptr<T>>& list, std::shared_ptr<T> item) {
    if (!item) return D3DRMERR_BADVALUE;
    // Adding an item twice succeeds and leaves one entry; items are the same when their pointers
    // are.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
    return D3DRM_OK;
}

template <typename T>
Result Remove(std::vector<std::shared_ptr<T>>& list, T* item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<T>& p) { return p.get() == item; });
    if (!item || it == list.end()) return D3DRMERR_NOTFOUND;
    std::shared_ptr<T> keep = std::move(*it);
    list.erase(it);
    return D3DRM_OK;
}

// Points are row vectors, so the left factor acts first: BEFORE applies m in the frame's own axes,
// AFTER in its parent's. With current = Scaling(2, 2, 2) and m = Translation(1, 0, 0), the origin
// lands at x = 2 for BEFORE and x = 1 for AFTER.
math::Matrix4 Combine(D3DRMCOMBINETYPE combine, const math::Matrix4& current, const math::Matrix4& m, bool* ok) {
    *ok = true;
    switch (combine) {
        case D3DRMCOMBINE_REPLACE: return m;
        case D3DRMCOMBINE_BEFORE: return m * current;
        case D3DRMCOMBINE_AFTER: return current * m;
    }
    *ok = false;
    return current;
}

}  // namespace

Result Frame::AddVisual(std::shared_ptr<Visual> visual) { return AddUnique(visuals_, std::move(visual)); }
Result Frame::DeleteVisual(Visual* visual) { return Remove(visuals_, visual); }
Result Frame::AddLight(std::shared_ptr<Light> light) { return AddUnique(lights_, std::move(light)); }
Result Frame::DeleteLight(Light* light) { return Remove(lights_, light); }

math::Matrix4 Frame::ParentWorld() const { return parent_ ? parent_->GetWorldTransform() : math::Matrix4{}; }

math::Matrix4 Frame::GetWorldTransform() const {
    math::Matrix4 m = transform_;
    for (const Frame* f = parent_; f; f = f->parent_) m = m * f->transform_;
    return m;
}

math::Matrix4 Frame::ReferenceWorld(const Frame* reference) const {
    return reference ? reference->GetWorldTransform() : ParentWorld();
}

// Only row 3 is written, so turn and scale stay. With an unturned, unscaled parent at x = 10 in
// the world and p.x = 12 given in world axes, the local x becomes 2.
Result Frame::SetPosition(const Frame* reference, Vector3 p) {
    const Vector3 world = TransformPoint(p, ReferenceWorld(reference));
    const Vector3 local = TransformPoint(world, Inverse(ParentWorld()));
    transform_.m[3][0] = local.x;
    transform_.m[3][1] = local.y;
    transform_.m[3][2] = local.z;
    return D3DRM_OK;
}

Vector3 Frame::GetPosition(const Frame* reference) const {
    const math::Matrix4 w = GetWorldTransform();
    const Vector3 origin{w.m[3][0], w.m[3][1], w.m[3][2]};
    return TransformPoint(origin, Inverse(ReferenceWorld(reference)));
}

Result Frame::SetOrientation(const Frame* reference, Vector3 direction, Vector3 up) {
    const math::Matrix4 toParent = ReferenceWorld(reference) * Inverse(ParentWorld());
    const Vector3 z = Normalize(TransformDirection(direction, toParent));
    const Vector3 u = TransformDirection(up, toParent);
    const Vector3 xRaw = Cross(u, z);
    // An up that is zero or parallel to the direction leaves no x axis to build. The limit grows
    // with up's length once that exceeds 1, and the refusal comes before transform_ is touched.
    if (Modulus(z) == 0 || Modulus(xRaw) < 1e-12f * std::max(1.0f, Modulus(u))) return D3DRMERR_BADVALUE;
    const Vector3 x = Normalize(xRaw);
    const Vector3 y = Cross(z, x);
    const Vector3 rows[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        // The length of a row is the scale along that axis, carried over to the new one: a row (0,
        // 0, 2) turned to x becomes (2, 0, 0). A flattened row restarts at scale 1.
        float len = Modulus(Vector3{transform_.m[i][0], transform_.m[i][1], transform_.m[i][2]});
        if (len == 0) len = 1;
        transform_.m[i][0] = rows[i].x * len;
        transform_.m[i][1] = rows[i].y * len;
        transform_.m[i][2] = rows[i].z * len;
        transform_.m[i][3] = 0;
    }
    return D3DRM_OK;
}

void Frame::GetOrientation(const Frame* reference, Vector3* direction, Vector3* up) const {
    const math::Matrix4 toRef = GetWorldTransform() * Inverse(ReferenceWorld(reference));
    // Rows 2 and 1 are where the frame's z and y axes land; normalising drops the scale.
    if (direction) *direction = Normalize(Vector3{toRef.m[2][0], toRef.m[2][1], toRef.m[2][2]});
    if (up) *up = Normalize(Vector3{toRef.m[1][0], toRef.m[1][1], toRef.m[1][2]});
}

Result Frame::AddTransform(D3DRMCOMBINETYPE combine, const math::Matrix4& m) {
    bool ok;
    math::Matrix4 r = Combine(combine, transform_, m, &ok);
    if (!ok) return D3DRMERR_BADVALUE;
    transform_ = r;
    return D3DRM_OK;
}

Result Frame::AddTranslation(D3DRMCOMBINETYPE combine, float x, float y, float z) {
    return AddTransform(combine, math::Matrix4::Translation(x, y, z));
}

Result Frame::AddScale(D3DRMCOMBINETYPE combine, float sx, float sy, float sz) {
    // A zero factor would flatten the frame for good: nothing could be placed relative to it again.
    for (float f : {sx, sy, sz})
        if (f == 0 || !std::isfinite(f)) return D3DRMERR_BADVALUE;
    return AddTransform(combine, math::Matrix4::Scaling(sx, sy, sz));
}

Result Frame::AddRotation(D3DRMCOMBINETYPE combine, float x, float y, float z, float theta) {
    if (Modulus({x, y, z}) == 0) return D3DRMERR_BADVALUE;
    // With AFTER this also swings the frame's position around its parent's origin, unlike the spin
    // in MoveTree.
    return AddTransform(combine, RotationMatrix({x, y, z}, theta));
}

namespace {

// The turn of a transform alone: its axes made unit and square to each other (z kept, then y), no scale
// and no place. Identity for a degenerate one.
math::Matrix4 Turn(const math::Matrix4& t) {
    const Vector3 z = Normalize(Vector3{t.m[2][0], t.m[2][1], t.m[2][2]});
    const Vector3 yRaw{t.m[1][0], t.m[1][1], t.m[1][2]};
    // Row 0 of t is not read: x follows from y and z, so a shear or a mirrored x axis does not
    // reach the result.
    const Vector3 x = Normalize(Cross(yRaw, z));
    if (Modulus(z) == 0 || Modulus(x) == 0) return math::Matrix4{};
    const Vector3 y = Cross(z, x);
    math::Matrix4 r;
    const Vector3 rows[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        r.m[i][0] = rows[i].x;
        r.m[i][1] = rows[i].y;
        r.m[i][2] = rows[i].z;
    }
    return r;
}

}  // namespace

// The reference is used just at this call; if it turns later, the stored velocity does not follow.
// With rotation, a velocity (0, 1, 0) in the parent's axes, for a frame whose x axis points that
// way, is stored as (1, 0, 0).
Result Frame::SetVelocity(const Frame* reference, Vector3 velocity, bool withRotation) {
    const math::Matrix4 toParent = ReferenceWorld(reference) * Inverse(ParentWorld());
    const Vector3 inParent = TransformDirection(velocity, toParent);
    // With the rotation the velocity is kept in the frame's own axes, so that it turns with the frame
    // however the frame is turned afterwards.
    velocity_ = withRotation ? TransformDirection(inParent, Transpose(Turn(transform_))) : inParent;
    velocityWithRotation_ = withRotation;
    return D3DRM_OK;
}

Vector3 Frame::VelocityInParent() const {
    return velocityWithRotation_ ? TransformDirection(velocity_, Turn(transform_)) : velocity_;
}

Vector3 Frame::GetVelocity(const Frame* reference) const {
    // The velocity is known in the parent's axes, so the conversion starts from ParentWorld and
    // not from this frame's own transform.
    const math::Matrix4 toRef = ParentWorld() * Inverse(ReferenceWorld(reference));
    return TransformDirection(VelocityInParent(), toRef);
}

Result Frame::SetRotation(const Frame* reference, Vector3 axis, float theta) {
    const math::Matrix4 toParent = ReferenceWorld(reference) * Inverse(ParentWorld());
    const Vector3 a = Normalize(TransformDirection(axis, toParent));
    // A zero axis or angle is no error here but the way to stop a spin.
    if (Modulus(a) == 0 || theta == 0) {
        rotationAxis_ = {};
        rotationAngle_ = 0;
    } else {
        rotationAxis_ = a;
        rotationAngle_ = theta;
    }
    return D3DRM_OK;
}

void Frame::GetRotation(const Frame* reference, Vector3* axis, float* theta) const {
    const math::Matrix4 toRef = ParentWorld() * Inverse(ReferenceWorld(reference));
    if (axis) *axis = Normalize(TransformDirection(rotationAxis_, toRef));
    if (theta) *theta = rotationAngle_;
}

void Frame::MoveTree(float delta) {
    if (rotationAngle_ != 0) {
        const math::Matrix4 r = RotationMatrix(rotationAxis_, rotationAngle_ * delta);
        const Vector3 t{transform_.m[3][0], transform_.m[3][1], transform_.m[3][2]};
        // The place is taken out during the product and put back after it, so that the frame spins
        // about its own origin and not its parent's.
        transform_.m[3][0] = transform_.m[3][1] = transform_.m[3][2] = 0;
        transform_ = transform_ * r;
        transform_.m[3][0] = t.x;
        transform_.m[3][1] = t.y;
        transform_.m[3][2] = t.z;
    }
    // Read after the turn, so a velocity kept in the frame's own axes follows the new heading
    // within the same step.
    const Vector3 v = VelocityInParent();
    transform_.m[3][0] += v.x * delta;
    transform_.m[3][1] += v.y * delta;
    transform_.m[3][2] += v.z * delta;
    // Children are placed relative to this frame and so are already carried along; this adds their
    // own motion for the same delta.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->MoveTree(delta);
}

Result Frame::Move(float delta) {
    MoveTree(delta);
    return D3DRM_OK;
}

}  // namespace rm
