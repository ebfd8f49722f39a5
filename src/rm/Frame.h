#pragma once
// A frame of the scene graph: a transform relative to its parent, children, visuals and lights. A frame
// without a parent is a scene root; the root also carries the scene's background colour and image.
//
// Ownership: a parent holds a reference (std::shared_ptr) to each child, a frame to each of its visuals
// and lights; deleting a child releases it, and with the last reference go its visuals and lights. The
// parent link is a plain pointer, cleared when the parent dies first.
//
// Transforms are rows with row-vector points (p_parent = p_local x T). A "reference" frame names the space
// a position, direction or velocity is given in; a null reference means the frame's parent (for a root,
// the world). Velocities and rotations are per tick and applied by Move(delta); they are taken into the
// parent's space when set.
#include <memory>
#include <vector>

#include "math/Matrix4.h"
#include "rm/Color.h"
#include "rm/RenderQuality.h"
#include "rm/Result.h"
#include "rm/Vector.h"

namespace rm {

class Light;
class Texture;
class Visual;

class Frame : public std::enable_shared_from_this<Frame> {
    struct Key {};

public:
    // A new frame at the parent's origin, aligned with it; the parent (when given) holds it.
    static std::shared_ptr<Frame> Create(Frame* parent = nullptr);
    explicit Frame(Key) {}
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // --- tree
    Frame* GetParent() const { return parent_; }
    // The root of the tree this frame is in (itself for a root).
    Frame* GetScene();
    const Frame* GetScene() const;
    // Moves child under this frame (out of any old parent), keeping its transform relative to the parent.
    // D3DRMERR_BADVALUE for null, this frame or one of its ancestors.
    Result AddChild(std::shared_ptr<Frame> child);
    // D3DRMERR_NOTFOUND when it is not a child of this frame.
    Result DeleteChild(Frame* child);
    const std::vector<std::shared_ptr<Frame>>& GetChildren() const { return children_; }

    // --- contents. Adding what is already there does nothing.
    Result AddVisual(std::shared_ptr<Visual> visual);
    Result DeleteVisual(Visual* visual);
    const std::vector<std::shared_ptr<Visual>>& GetVisuals() const { return visuals_; }
    Result AddLight(std::shared_ptr<Light> light);
    Result DeleteLight(Light* light);
    const std::vector<std::shared_ptr<Light>>& GetLights() const { return lights_; }

    // --- transform
    const math::Matrix4& GetTransform() const { return transform_; }  // relative to the parent
    math::Matrix4 GetWorldTransform() const;                           // model to world
    // The origin placed at p given in the reference's space.
    Result SetPosition(const Frame* reference, Vector3 p);
    Vector3 GetPosition(const Frame* reference) const;
    // +z along direction and +y as close to up as it can be, both given in the reference's space; the
    // frame's scale along its axes is kept. D3DRMERR_BADVALUE for a zero direction or an up parallel to it.
    Result SetOrientation(const Frame* reference, Vector3 direction, Vector3 up);
    // Unit +z and +y of the frame seen from the reference.
    void GetOrientation(const Frame* reference, Vector3* direction, Vector3* up) const;
    // REPLACE: the transform becomes the given one; BEFORE: it acts before the current one, that is in
    // the frame's own space (T' = M x T); AFTER: after it, in the parent's space (T' = T x M).
    Result AddTransform(D3DRMCOMBINETYPE combine, const math::Matrix4& m);
    Result AddTranslation(D3DRMCOMBINETYPE combine, float x, float y, float z);
    // D3DRMERR_BADVALUE for a zero or non-finite factor; the transform stays then.
    Result AddScale(D3DRMCOMBINETYPE combine, float sx, float sy, float sz);
    // theta radians about the axis, turning as rm::RotationMatrix does. D3DRMERR_BADVALUE for a zero axis.
    Result AddRotation(D3DRMCOMBINETYPE combine, float x, float y, float z, float theta);

    // --- motion per tick
    // Each Move(delta) moves the origin by velocity * delta in the reference's space. withRotation: the
    // velocity turns with the frame's own orientation from now on (by its rotation, AddRotation or
    // SetOrientation), as a thrust fixed to the frame would.
    Result SetVelocity(const Frame* reference, Vector3 velocity, bool withRotation = false);
    Vector3 GetVelocity(const Frame* reference) const;
    // Each Move(delta) turns the frame about an axis through its origin (given in the reference's space)
    // by theta * delta radians. A zero axis or a zero angle stops the turning.
    Result SetRotation(const Frame* reference, Vector3 axis, float theta);
    void GetRotation(const Frame* reference, Vector3* axis, float* theta) const;
    // Applies the rotation, then the velocity, of this frame and of every frame below it.
    Result Move(float delta);

    // --- scene background (read from the root by the viewport). The colour starts black.
    void SetSceneBackground(Color color) { background_ = color; }
    void SetSceneBackgroundRGB(float r, float g, float b) { background_ = CreateColorRGB(r, g, b); }
    Color GetSceneBackground() const { return background_; }
    // Null removes the image.
    void SetSceneBackgroundImage(std::shared_ptr<Texture> image) { backgroundImage_ = std::move(image); }
    const std::shared_ptr<Texture>& GetSceneBackgroundImage() const { return backgroundImage_; }

private:
    // The space a reference names, as a model-to-world matrix.
    math::Matrix4 ReferenceWorld(const Frame* reference) const;
    math::Matrix4 ParentWorld() const;
    Vector3 VelocityInParent() const;
    void MoveTree(float delta);

    Frame* parent_ = nullptr;
    std::vector<std::shared_ptr<Frame>> children_;
    std::vector<std::shared_ptr<Visual>> visuals_;
    std::vector<std::shared_ptr<Light>> lights_;
    math::Matrix4 transform_;
    Vector3 velocity_;         // per tick: parent space, or the frame's own axes with the rotation
    bool velocityWithRotation_ = false;
    Vector3 rotationAxis_;     // parent space, unit or zero
    float rotationAngle_ = 0;  // per tick
    Color background_ = 0xFF000000;
    std::shared_ptr<Texture> backgroundImage_;
};

}  // namespace rm
