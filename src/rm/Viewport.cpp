/*
 * Clears a rectangle of a device, draws a frame tree into it and finds what lies under a pixel.
 * Render first walks the tree with Walker, collecting lights and draw items in camera space, and
 * then feeds them to the device's rasterizer. Drawing records the rectangles it touched, and Clear
 * uses those lists to rewrite no more than needed. That shortcut holds only while nobody else
 * draws on the device, so Clear, Render and DrawOverlay call TakeTarget before touching the
 * buffers and store the device's draw count afterwards. Pick makes a similar walk with Picker,
 * testing one ray against the triangles.
 */
#include "rm/Viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "rm/Device.h"
#include "rm/Frame.h"
#include "rm/Light.h"
#include "rm/Overlay.h"
#include "rm/Texture.h"
#include "rm/Visual.h"

namespace rm {

Result Viewport::Create(std::shared_ptr<Device> device, std::shared_ptr<Frame> camera, int x, int y, int width,
                        int height, std::shared_ptr<Viewport>* out) {
    if (!out) return D3DRMERR_BADVALUE;
    if (!device || !camera) return D3DRMERR_BADOBJECT;
    // The sums are made in 64 bits because x + width can pass the range of int: x = 2147483647
    // with width 1 would overflow before the comparison.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || std::int64_t(x) + width > device->GetWidth() ||
        std::int64_t(y) + height > device->GetHeight())
        return D3DRMERR_BADVALUE;
    *out = std::make_shared<Viewport>(Key{}, std::move(device), std::move(camera), x, y, width, height);
    return D3DRM_OK;
}

Viewport::Viewport(Key, std::shared_ptr<Device> device, std::shared_ptr<Frame> camera, int x, int y, int width,
                   int height)
    : device_(std::move(device)), camera_(std::move(camera)) {
    view_.x = x;
    view_.y = y;
    view_.width = width;
    view_.height = height;
}

Result Viewport::SetCamera(std::shared_ptr<Frame> camera) {
    if (!camera) return D3DRMERR_BADOBJECT;
    camera_ = std::move(camera);
    return D3DRM_OK;
}

Result Viewport::SetFront(float front) {
    // Written as negated comparisons so that a NaN, which compares false with everything, is
    // refused too. An infinite front fails the second test.
    if (!(front > 0) || !(front < view_.back)) return D3DRMERR_BADVALUE;
    view_.front = front;
    return D3DRM_OK;
}

Result Viewport::SetBack(float back) {
    // Infinity would pass the first test, hence isfinite: InverseTransform divides by back - front
    // and needs a finite result.
    if (!(back > view_.front) || !std::isfinite(back)) return D3DRMERR_BADVALUE;
    view_.back = back;
    return D3DRM_OK;
}

Result Viewport::SetField(float field) {
    if (!(field > 0) || !std::isfinite(field)) return D3DRMERR_BADVALUE;
    view_.field = field;
    return D3DRM_OK;
}

namespace {

bool Touch(const RasterRect& a, const RasterRect& b) {
    // Using <= makes rectangles that merely share an edge or a corner count: {0,0,10,10} and
    // {10,0,20,10} touch at x = 10 and become {0,0,20,10}.
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

RasterRect Union(const RasterRect& a, const RasterRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Adds r (clipped to the viewport) to a list of rectangles that neither overlap nor touch.
void AddRect(std::vector<RasterRect>& list, RasterRect r, const RasterViewport& v) {
    // Clipping comes first, so a rectangle wholly outside ends with x1 <= x0 or y1 <= y0 and is
    // dropped before it can merge with anything.
    r = {std::max(r.x0, v.x), std::max(r.y0, v.y), std::min(r.x1, v.x + v.width), std::min(r.y1, v.y + v.height)};
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return;
    for (std::size_t i = 0; i < list.size();) {
        if (Touch(list[i], r)) {
            r = Union(list[i], r);
            list.erase(list.begin() + std::ptrdiff_t(i));
            i = 0;  // the grown rectangle may now reach ones already passed
        } else {
            ++i;
        }
    }
    list.push_back(r);
    // The 17th separate rectangle collapses the list into one bounding box. This covers more
    // pixels than were drawn but bounds the cost of later merges.
    if (list.size() > Viewport::kMaxDirtyRects) {
        RasterRect all = list[0];
        for (const RasterRect& q : list) all = Union(all, q);
        list.assign(1, all);
    }
}

}  // namespace

RasterTarget Viewport::TakeTarget() {
    // A count other than the one stored after this viewport's last work means that somebody else
    // drew. The drawn lists then no longer describe the buffers, and dropping both flags makes the
    // next clear of each buffer cover the whole rectangle.
    if (device_->GetDrawCount() != drawCount_) clearedOnce_ = depthClearedOnce_ = false;
    const RasterTarget t = device_->Target();
    if (t.color != target_.color || t.depth != target_.depth || t.width != target_.width || t.height != target_.height) {
        clearedOnce_ = depthClearedOnce_ = false;
        target_ = t;
    }
    return t;
}

Result Viewport::Clear(std::uint32_t flags) {
    Color background = 0xFF000000u;
    std::shared_ptr<const Texture> image;
    if (camera_) {
        const Frame* scene = camera_->GetScene();
        background = scene->GetSceneBackground();
        image = scene->GetSceneBackgroundImage();
    }
    // Must run before clearedOnce_ and depthClearedOnce_ are read below, since it may reset them.
    const RasterTarget target = TakeTarget();
    const bool color = (flags & D3DRMCLEAR_TARGET) != 0, depth = (flags & D3DRMCLEAR_ZBUFFER) != 0;
    const bool wholeColor = !clearedOnce_ || background != lastBackground_ || image != lastImage_;
    const RasterRect whole[] = {{view_.x, view_.y, view_.x + view_.width, view_.y + view_.height}};
    // The span looks straight into drawn_, so drawn_ may not be changed until the last use of
    // colorRects.
    const std::span<const RasterRect> colorRects = wholeColor ? std::span<const RasterRect>(whole) : drawn_;
    const std::span<const RasterRect> depthRects = !depthClearedOnce_ ? std::span<const RasterRect>(whole) : depthDrawn_;
    const RasterTexture* raster = image ? &image->Raster() : nullptr;
    Rasterizer& r = device_->GetRasterizer();
    // One pass does for both buffers when their rectangles agree. They differ after DrawOverlay,
    // which adds to drawn_ but not to depthDrawn_, or when one buffer was cleared without the
    // other.
    if (color && depth && std::ranges::equal(colorRects, depthRects)) {
        r.Clear(target, view_, D3DRMCLEAR_TARGET | D3DRMCLEAR_ZBUFFER, background, raster, colorRects);
    } else {
        if (color) r.Clear(target, view_, D3DRMCLEAR_TARGET, background, raster, colorRects);
        if (depth) r.Clear(target, view_, D3DRMCLEAR_ZBUFFER, background, raster, depthRects);
    }
    // Stored after the clearing, so that the next TakeTarget does not take this viewport's own
    // work for somebody else's.
    drawCount_ = device_->GetDrawCount();

    // Emptied before the wiped rectangles are added below; the other order would lose them, and a
    // window would keep showing stale pixels there.
    if (flags & D3DRMCLEAR_DIRTYRECTS) dirty_.clear();
    if (color) {
        // Reads drawn_ through colorRects, so it has to come before drawn_.clear().
        for (const RasterRect& q : colorRects) AddRect(dirty_, q, view_);
        drawn_.clear();
        clearedOnce_ = true;
        lastBackground_ = background;
        // Holding a reference keeps the old image alive, so a new texture cannot turn up at the
        // same address and pass for the old one in the comparison above.
        lastImage_ = std::move(image);
    }
    if (depth) {
        depthDrawn_.clear();
        depthClearedOnce_ = true;
    }
    return D3DRM_OK;
}

namespace {

// The 3x3 part of the inverse transpose, for normals.
math::Matrix4 NormalMatrix(const math::Matrix4& m) {
    // Normals need the inverse transpose to stay perpendicular under uneven scaling: where
    // positions are stretched by 2 along x, a normal's x is halved. Row 3 holds the translation,
    // which must not move a direction, so it is zeroed before inverting.
    math::Matrix4 linear = m;
    linear.m[3][0] = linear.m[3][1] = linear.m[3][2] = 0;
    math::Matrix4 n = Transpose(Inverse(linear));
    n.m[0][3] = n.m[1][3] = n.m[2][3] = 0;
    n.m[3][0] = n.m[3][1] = n.m[3][2] = 0;
    n.m[3][3] = 1;
    return n;
}

// Flattens a frame tree into lists. Lights are gathered from the whole tree before anything is
// drawn, so a light also reaches visuals that were visited before it.
struct Walker {
    math::Matrix4 worldToCamera;
    float ambient[3] = {0, 0, 0};
    std::vector<RasterLight> lights;
    std::vector<DrawItem> items;
    std::vector<VisualBatch> batches;

    void Visit(const Frame& frame, const math::Matrix4& parentWorld) {
        // Positions are rows multiplied from the left, so the frame's own transform comes first
        // and the parent's second.
        const math::Matrix4 world = frame.GetTransform() * parentWorld;
        const math::Matrix4 toCamera = world * worldToCamera;
        for (const auto& light : frame.GetLights()) {
            if (light->GetType() == D3DRMLIGHT_AMBIENT) {
                const Color c = light->GetColor();
                // Ambient lights have no place or direction; they are summed here, unclamped, and
                // never enter the lights list.
                ambient[0] += ColorGetRed(c);
                ambient[1] += ColorGetGreen(c);
                ambient[2] += ColorGetBlue(c);
                continue;
            }
            // A light sits at its frame's origin and shines along the frame's +z. The entry points
            // into the light object, which must outlive the drawing.
            lights.push_back({&light->Record(), TransformPoint(Vector3{0, 0, 0}, toCamera),
                              Normalize(TransformDirection(Vector3{0, 0, 1}, toCamera))});
        }
        if (!frame.GetVisuals().empty()) {
            const math::Matrix4 normals = NormalMatrix(toCamera);
            const Vector3 origin = TransformPoint(Vector3{0, 0, 0}, toCamera);
            for (const auto& visual : frame.GetVisuals()) {
                // GetBatches appends, so the reused vector has to be emptied or the previous
                // visual would be drawn again.
                batches.clear();
                visual->GetBatches(batches);
                for (const auto& b : batches) {
                    DrawItem d;
                    // The item borrows the visual's arrays, which stay valid until the visual
                    // changes; Render therefore draws the items within the same call.
                    d.vertices = b.vertices;
                    d.vertexCount = b.vertexCount;
                    d.indices = b.indices;
                    d.triangleCount = b.triangleCount;
                    d.modelToCamera = toCamera;
                    d.normalToCamera = normals;
                    d.originCamera = origin;
                    d.quality = b.quality;
                    d.texture = b.texture ? &b.texture->Raster() : nullptr;
                    d.tint = b.tint;
                    d.twoSided = false;  // faces turned away are culled, as on the original platform
                    items.push_back(d);
                }
            }
        }
        for (const auto& child : frame.GetChildren()) Visit(*child, world);
    }
};

}  // namespace

Result Viewport::Render(Frame* scene) {
    if (!scene || !camera_) return D3DRMERR_BADOBJECT;
    Walker w;
    w.worldToCamera = Inverse(camera_->GetWorldTransform());
    const Frame* parent = scene->GetParent();
    // scene may be a subtree: its parent's world transform is the starting point, so the subtree
    // appears where it stands in the full tree.
    w.Visit(*scene, parent ? parent->GetWorldTransform() : math::Matrix4{});

    RasterFrame frame;
    frame.target = TakeTarget();
    frame.viewport = view_;
    frame.device = device_->State();
    frame.ambientRed = w.ambient[0];
    frame.ambientGreen = w.ambient[1];
    frame.ambientBlue = w.ambient[2];
    frame.lights = w.lights;
    Rasterizer& r = device_->GetRasterizer();
    r.Begin(frame);
    for (const auto& item : w.items) r.Draw(item);
    r.Finish();
    drawCount_ = device_->GetDrawCount();
    for (const RasterRect& d : r.DrawnRects()) {
        // The same rectangles go to three lists because each is emptied at a different time:
        // drawn_ by a colour clear, depthDrawn_ by a depth clear and dirty_ by
        // D3DRMCLEAR_DIRTYRECTS.
        AddRect(drawn_, d, view_);
        AddRect(depthDrawn_, d, view_);
        AddRect(dirty_, d, view_);
    }
    return D3DRM_OK;
}

Result Viewport::DrawOverlay(const Overlay& overlay) {
    if (!camera_) return D3DRMERR_BADOBJECT;
    const RasterTarget target = TakeTarget();
    const RasterRect drawn = RasterOverlay(target, view_, Inverse(camera_->GetWorldTransform()), overlay);
    drawCount_ = device_->GetDrawCount();
    // Depth is left as the renders wrote it.
    AddRect(drawn_, drawn, view_);
    AddRect(dirty_, drawn, view_);
    return D3DRM_OK;
}

Vector4 Viewport::Transform(Vector3 world) const {
    if (!camera_) return {};
    const Vector3 p = TransformPoint(world, Inverse(camera_->GetWorldTransform()));
    return ProjectToScreen(view_, p);
}

Vector3 Viewport::InverseTransform(Vector4 q) const {
    if (!camera_) return {};
    // Pixels per unit of x or y at distance 1. A 640x480 viewport with field 0.5 gives 240 / 0.5 =
    // 480. With the viewport at 0, 0, q.x = 1120 and w = 2 give (1120 - 320 * 2) / 480 = 1 unit to
    // the right.
    const float s = (float(std::min(view_.width, view_.height)) * 0.5f) / view_.field;
    const float cx = float(view_.x) + float(view_.width) * 0.5f;
    const float cy = float(view_.y) + float(view_.height) * 0.5f;
    float z = q.w;
    // Without w the distance is recovered by undoing the depth scaling between the planes. x and y
    // cannot be recovered then, so the point is put on the camera's axis.
    if (z == 0) z = q.z / (view_.back / (view_.back - view_.front)) + view_.front;
    Vector3 p;
    if (q.w != 0) {
        p = {(q.x - cx * q.w) / s, -(q.y - cy * q.w) / s, z};
    } else {
        p = {0, 0, z};
    }
    return TransformPoint(p, camera_->GetWorldTransform());
}

namespace {

// Möller-Trumbore from the eye (origin) along dir; both sides count. t along dir, or a negative number.
float RayTriangle(Vector3 dir, Vector3 a, Vector3 b, Vector3 c) {
    // For dir (0,0,1) and corners (-1,-1,5), (1,-1,5), (0,1,5), det is -4, u is 0.25, v is 0.5 and
    // the result is 5.
    const Vector3 e1 = b - a, e2 = c - a;
    const Vector3 p = Cross(dir, e2);
    const float det = Dot(e1, p);
    // A determinant near zero means that the ray runs along the triangle's plane or that the
    // triangle has no area. Taking the absolute value lets both facings through.
    if (std::fabs(det) < 1e-12f) return -1;
    const float inv = 1 / det;
    const Vector3 t0 = Vector3{0, 0, 0} - a;
    const float u = Dot(t0, p) * inv;
    if (u < 0 || u > 1) return -1;
    const Vector3 q = Cross(t0, e1);
    const float v = Dot(dir, q) * inv;
    if (v < 0 || u + v > 1) return -1;
    return Dot(e2, q) * inv;
}

// Walks the tree like Walker but keeps the chain of frames. Each visual under each frame gives at
// most one hit, so a visual held by two frames can be reported twice, with different paths.
struct Picker {
    math::Matrix4 worldToCamera;
    Vector3 dir;
    float front, back;
    std::vector<std::shared_ptr<Frame>> path;
    std::vector<PickedItem> hits;
    std::vector<VisualBatch> batches;
    std::vector<Vector3> camera;

    void Visit(const std::shared_ptr<Frame>& frame, const math::Matrix4& parentWorld) {
        const math::Matrix4 world = frame->GetTransform() * parentWorld;
        const math::Matrix4 toCamera = world * worldToCamera;
        path.push_back(frame);
        for (const auto& visual : frame->GetVisuals()) {
            batches.clear();
            visual->GetBatches(batches);
            float best = std::numeric_limits<float>::infinity();
            PickedItem hit;
            for (const auto& b : batches) {
                camera.resize(b.vertexCount);
                for (std::uint32_t i = 0; i < b.vertexCount; ++i)
                    camera[i] = TransformPoint(b.vertices[i].position, toCamera);
                for (std::uint32_t t = 0; t < b.triangleCount; ++t) {
                    const std::uint32_t* idx = b.indices + std::size_t(t) * 3;
                    if (idx[0] >= b.vertexCount || idx[1] >= b.vertexCount || idx[2] >= b.vertexCount) continue;
                    const float d = RayTriangle(dir, camera[idx[0]], camera[idx[1]], camera[idx[2]]);
                    // dir has z = 1, so t is the camera z of the hit.
                    if (d < front || d > back || d >= best) continue;
                    best = d;
                    hit.group = b.group;
                    hit.face = t;
                }
            }
            if (best == std::numeric_limits<float>::infinity()) continue;
            hit.visual = visual;
            // Copies the path as it stands now; the walk goes on pushing and popping the shared
            // one.
            hit.framePath = path;
            hit.distance = best;
            hit.position = TransformPoint(dir * best, Inverse(worldToCamera));
            hits.push_back(std::move(hit));
        }
        for (const auto& child : frame->GetChildren()) Visit(child, world);
        path.pop_back();
    }
};

}  // namespace

std::vector<PickedItem> Viewport::Pick(int x, int y) const {
    if (!camera_ || x < view_.x || y < view_.y || x >= view_.x + view_.width || y >= view_.y + view_.height)
        return {};
    const float s = (float(std::min(view_.width, view_.height)) * 0.5f) / view_.field;
    const float cx = float(view_.x) + float(view_.width) * 0.5f;
    const float cy = float(view_.y) + float(view_.height) * 0.5f;
    Picker p;
    p.worldToCamera = Inverse(camera_->GetWorldTransform());
    // Aims through the pixel's centre, hence the 0.5. y is negated because screen rows grow
    // downwards while the camera's +y points up.
    p.dir = {(float(x) + 0.5f - cx) / s, -(float(y) + 0.5f - cy) / s, 1};
    p.front = view_.front;
    p.back = view_.back;
    Frame* root = camera_->GetScene();
    p.Visit(root->shared_from_this(), math::Matrix4{});
    // Stable, so hits at equal distance keep the order in which the tree was walked.
    std::stable_sort(p.hits.begin(), p.hits.end(),
                     [](const PickedItem& a, const PickedItem& b) { return a.distance < b.distance; });
    return std::move(p.hits);
}

}  // namespace rm
