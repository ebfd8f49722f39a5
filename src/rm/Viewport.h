#pragma once
// A viewport: a rectangle of a device seen through a camera frame. The camera looks along its +z with +y
// up; field is the half-extent of the view at distance 1 along the smaller side of the rectangle (0.5
// unless set); front and back clipping planes are camera distances (1 and 100 unless set).
//
// Screen coordinates (Transform) are homogeneous: x/w and y/w are device pixels, z/w the depth 0..1
// between the planes, w the distance in front of the camera; they are those of rm::ProjectToScreen.
#include <memory>
#include <vector>

#include "rm/Rasterizer.h"
#include "rm/Result.h"
#include "rm/Vector.h"

namespace rm {

class Device;
class Frame;
struct Overlay;
class Texture;
class Visual;

// One visual under a picked pixel.
struct PickedItem {
    std::shared_ptr<Visual> visual;
    // From the scene root down to the frame that holds the visual (that frame last).
    std::vector<std::shared_ptr<Frame>> framePath;
    Vector3 position;       // the hit in world coordinates
    float distance = 0;     // camera z of the hit
    std::uint32_t group = 0;
    std::uint32_t face = 0;  // triangle index within the group's batch
};

class Viewport {
    struct Key {};

public:
    // D3DRMERR_BADOBJECT without a device or camera; D3DRMERR_BADVALUE for an empty rectangle or one that
    // leaves the device.
    static Result Create(std::shared_ptr<Device> device, std::shared_ptr<Frame> camera, int x, int y, int width,
                         int height, std::shared_ptr<Viewport>* out);
    Viewport(Key, std::shared_ptr<Device> device, std::shared_ptr<Frame> camera, int x, int y, int width,
             int height);

    Result SetCamera(std::shared_ptr<Frame> camera);
    const std::shared_ptr<Frame>& GetCamera() const { return camera_; }
    const std::shared_ptr<Device>& GetDevice() const { return device_; }

    // D3DRMERR_BADVALUE unless 0 < front < back; a field must be above 0.
    Result SetFront(float front);
    Result SetBack(float back);
    Result SetField(float field);
    float GetFront() const { return view_.front; }
    float GetBack() const { return view_.back; }
    float GetField() const { return view_.field; }
    int GetX() const { return view_.x; }
    int GetY() const { return view_.y; }
    int GetWidth() const { return view_.width; }
    int GetHeight() const { return view_.height; }
    const RasterViewport& Raster() const { return view_; }

    // D3DRMCLEAR_TARGET: the rectangle to the camera's scene background image stretched over it, else to
    // its background colour; D3DRMCLEAR_ZBUFFER: depth to the back plane; D3DRMCLEAR_DIRTYRECTS: empties
    // the dirty rectangles (before the target clear adds what it wipes). Only what this viewport's renders
    // drew since that buffer's last clear is rewritten, which leaves the same picture; the whole rectangle
    // at the first clear, when the background or its image changed, when the device's buffers changed, or
    // when another viewport drew on the device since. Pixels written straight into the device's buffers
    // are not tracked.
    Result Clear(std::uint32_t flags);
    // Draws every visual of the tree under scene, lit by the tree's lights, into the device.
    // D3DRMERR_BADOBJECT without a scene or camera.
    Result Render(Frame* scene);
    // Draws overlay over what the renders drew (after them), its pixels dirty and wiped by the next clear
    // like theirs; D3DRMERR_BADOBJECT without a camera.
    Result DrawOverlay(const Overlay& overlay);

    // Every visual whose triangles the ray through the centre of pixel (x, y) meets between the planes,
    // nearest first, each once (at its nearest hit). Empty outside the rectangle or without a camera.
    std::vector<PickedItem> Pick(int x, int y) const;

    // Where the viewport's pixels may have changed since the last Clear with D3DRMCLEAR_DIRTYRECTS, so a
    // window need repaint only these: what Render drew, and what a target clear wiped (where earlier
    // frames drew, or the whole rectangle at the first clear and when the background changes).
    // Overlapping or touching rectangles are merged; beyond kMaxDirtyRects they become one.
    static constexpr std::size_t kMaxDirtyRects = 16;
    const std::vector<RasterRect>& GetDirtyRects() const { return dirty_; }

    Vector4 Transform(Vector3 world) const;
    // Undoes Transform; w gives the distance (z/w is used when w is 0).
    Vector3 InverseTransform(Vector4 screen) const;

private:
    // The device's buffers, forgetting what they hold when someone else drew on them or they moved.
    RasterTarget TakeTarget();

    std::shared_ptr<Device> device_;
    std::shared_ptr<Frame> camera_;
    RasterViewport view_;
    std::vector<RasterRect> dirty_;
    std::vector<RasterRect> drawn_;       // what Renders put on the colour buffer since its last clear
    std::vector<RasterRect> depthDrawn_;  // the same for the depth buffer
    bool clearedOnce_ = false;            // the colour buffer holds the last clear plus drawn_
    bool depthClearedOnce_ = false;       // the depth buffer holds the last clear plus depthDrawn_
    Color lastBackground_ = 0;
    std::shared_ptr<const Texture> lastImage_;
    RasterTarget target_;                 // the buffers of the last clear or render
    std::uint64_t drawCount_ = 0;         // the device's draw count after it
};

}  // namespace rm
