/*
 * Hangs a skin's mesh into a scene and draws single frames of a scene. Both jobs pass their calls
 * through Steps and stop at the first one that fails, whose outcome goes back to the caller.
 * AddSkinMesh gathers its objects in locals and hands them over only after the last call has
 * succeeded.
 */
#include "scene/DefaultScene.h"

#include <cassert>
#include <numbers>
#include <utility>
#include <vector>

#include "scene/SkinMesh.h"

namespace scene {

Outcome AddSkinMesh(rm::Root& root, rm::Frame& parent, std::span<const D3DRMVERTEX> vertices,
                    std::span<const skin::Face> faces, const SkinLook& look, SkinMesh* out) {
    assert(out);
    // The look's angles are in degrees and AddRotation gets radians: 90 becomes about 1.571.
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    SkinFrame made;
    SkinMesh s;
    Steps steps;
    // The group must exist before its quality and texture are set, as both go by its index. An
    // angle of zero adds no rotation.
    if (!steps.Do(TryCreateSkinFrame(root, parent, &made)) ||
        !steps.Do(TryAddSkinGroup(*made.mesh, vertices, faces, &s.group)) ||
        !steps.Do(made.mesh->SetGroupQuality(s.group, look.quality), Step::SkinQuality) ||
        !steps.Do(made.mesh->SetGroupTexture(s.group, look.texture), Step::SkinTexture) ||
        !steps.Do(made.frame->AddVisual(made.mesh), Step::SkinVisual) ||
        (look.yawDegrees != 0 &&
         !steps.Do(made.frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, look.yawDegrees * kDegrees), Step::SkinTurn)) ||
        (look.pitchDegrees != 0 &&
         !steps.Do(made.frame->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, look.pitchDegrees * kDegrees),
                   Step::SkinTurn))) {
        // A failure leaves the parent as it was: no half-made skin stays in the scene.
        if (made.frame) static_cast<void>(parent.DeleteChild(made.frame.get()));
        return steps.Done();
    }
    s.frame = std::move(made.frame);
    s.mesh = std::move(made.mesh);
    *out = std::move(s);
    return steps.Done();
}

Outcome AddSkinMesh(rm::Root& root, rm::Frame& parent, const skin::SkinRecord& record, const SkinLook& look,
                    SkinMesh* out) {
    // The record's counts must match its arrays, because the call below goes by the arrays' sizes.
    assert(record.vertices.size() == record.vertexCount && record.faces.size() == record.faceCount);
    return AddSkinMesh(root, parent, record.vertices, record.faces, look, out);
}

Outcome DrawFrame(rm::Frame& scene, const View& view, const rm::Overlay* overlay) {
    Steps steps;
    // Each step runs only if the one before succeeded, so Update is not reached after a failed
    // draw. A null overlay is simply passed over.
    if (steps.Do(scene.Move(1.0f), Step::Draw) && steps.Do(view.viewport->Clear(D3DRMCLEAR_ALL), Step::Draw) &&
        steps.Do(view.viewport->Render(&scene), Step::Draw) &&
        (!overlay || steps.Do(view.viewport->DrawOverlay(*overlay), Step::Draw)))
        steps.Do(view.device->Update(), Step::Draw);
    return steps.Done();
}

}  // namespace scene
