#include "scene/DefaultScene.h"

#include <cassert>
#include <numbers>
#include <utility>
#include <vector>

namespace scene {

Outcome AddSkinMesh(rm::Root& root, rm::Frame& parent, std::span<const D3DRMVERTEX> vertices,
                    std::span<const skin::Face> faces, const SkinLook& look, SkinMesh* out) {
    assert(out);
    std::vector<std::uint32_t> indices;
    indices.reserve(faces.size() * 3);
    // A negative index becomes one past any vertex count, which AddGroup refuses.
    for (const skin::Face& f : faces)
        for (std::int32_t v : f) indices.push_back(static_cast<std::uint32_t>(v));
    const auto vertexCount = static_cast<std::uint32_t>(vertices.size());
    const auto faceCount = static_cast<std::uint32_t>(faces.size());
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

    // Made as a frame of its own and hung under parent only when whole, so a failure leaves parent as it was.
    SkinMesh s;
    Steps steps;
    if (!steps.Do(root.CreateFrame(nullptr, &s.frame), Step::SkinFrame) ||
        !steps.Do(root.CreateMesh(&s.mesh), Step::SkinMesh) ||
        !steps.Do(s.mesh->AddGroup(vertexCount, faceCount, 3, indices.data(), &s.group), Step::SkinGroup) ||
        !steps.Do(s.mesh->SetVertices(s.group, 0, vertexCount, vertices.data()), Step::SkinVertices) ||
        !steps.Do(s.mesh->SetGroupQuality(s.group, look.quality), Step::SkinQuality) ||
        !steps.Do(s.mesh->SetGroupTexture(s.group, look.texture), Step::SkinTexture) ||
        !steps.Do(s.frame->AddVisual(s.mesh), Step::SkinVisual))
        return steps.Done();
    if (look.yawDegrees != 0)
        steps.Do(s.frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, look.yawDegrees * kDegrees), Step::SkinTurn);
    if (look.pitchDegrees != 0)
        steps.Do(s.frame->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, look.pitchDegrees * kDegrees), Step::SkinTurn);
    if (steps.Failed() || !steps.Do(parent.AddChild(s.frame), Step::SkinFrame)) return steps.Done();
    *out = std::move(s);
    return steps.Done();
}

Outcome AddSkinMesh(rm::Root& root, rm::Frame& parent, const skin::SkinRecord& record, const SkinLook& look,
                    SkinMesh* out) {
    assert(record.vertices.size() == record.vertexCount && record.faces.size() == record.faceCount);
    return AddSkinMesh(root, parent, record.vertices, record.faces, look, out);
}

Outcome DrawFrame(rm::Frame& scene, const View& view) {
    Steps steps;
    if (steps.Do(scene.Move(1.0f), Step::Draw) && steps.Do(view.viewport->Clear(D3DRMCLEAR_ALL), Step::Draw) &&
        steps.Do(view.viewport->Render(&scene), Step::Draw))
        steps.Do(view.device->Update(), Step::Draw);
    return steps.Done();
}

}  // namespace scene
