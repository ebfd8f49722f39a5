#include "scene/DefaultScene.h"

#include <cassert>
#include <numbers>
#include <utility>
#include <vector>

namespace scene {
namespace {

// Runs the calls of one step until the first failure, which it keeps with the step's name.
class Steps {
public:
    bool Do(rm::Result r, Step step) {
        if (!outcome_.Failed() && rm::Failed(r)) outcome_ = {r, step};
        return !outcome_.Failed();
    }
    bool Failed() const { return outcome_.Failed(); }
    Outcome Done() const { return outcome_; }

private:
    Outcome outcome_;
};

}  // namespace

const char* StepName(Step step) {
    switch (step) {
        case Step::None: return "nothing";
        case Step::Scene: return "the scene";
        case Step::Marker: return "camera.x";
        case Step::View: return "the device";
        case Step::SkinFrame: return "the skin's frame";
        case Step::SkinMesh: return "the skin's mesh";
        case Step::SkinGroup: return "the skin's group";
        case Step::SkinVertices: return "the skin's vertices";
        case Step::SkinQuality: return "the skin's quality";
        case Step::SkinTexture: return "the skin's texture";
        case Step::SkinVisual: return "the skin's visual";
        case Step::SkinTurn: return "turning the skin";
        case Step::Draw: return "drawing";
    }
    return "an unknown step";
}

Outcome BuildDefaultScene(rm::Root& root, const DefaultSceneOptions& options, DefaultScene* out) {
    assert(out);
    DefaultScene s;
    Steps steps;
    std::shared_ptr<rm::Light> directional, ambient;
    // Each line needs what the one before made, so a failure stops at once.
    if (!steps.Do(root.CreateFrame(nullptr, &s.scene), Step::Scene) ||
        !steps.Do(root.CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1, &directional), Step::Scene) ||
        !steps.Do(root.CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.1f, 0.1f, 0.1f, &ambient), Step::Scene) ||
        !steps.Do(root.CreateFrame(s.scene.get(), &s.light), Step::Scene) ||
        !steps.Do(s.light->SetPosition(s.scene.get(), {2, 2, -1}), Step::Scene) ||
        !steps.Do(s.light->SetOrientation(s.scene.get(), {-1, -1, 1}, {0, 1, 0}), Step::Scene) ||
        !steps.Do(s.light->AddLight(directional), Step::Scene) || !steps.Do(s.scene->AddLight(ambient), Step::Scene))
        return steps.Done();
    if (options.marker) {
        std::shared_ptr<rm::MeshBuilder> marker;
        if (!steps.Do(root.CreateMeshBuilder(&marker), Step::Scene) ||
            !steps.Do(marker->Load("camera.x"), Step::Marker) ||
            !steps.Do(marker->SetQuality(D3DRMRENDER_FLAT), Step::Scene) ||
            !steps.Do(s.light->AddVisual(marker), Step::Scene))
            return steps.Done();
    }
    if (!steps.Do(root.CreateFrame(s.scene.get(), &s.pivot), Step::Scene) ||
        !steps.Do(root.CreateFrame(s.pivot.get(), &s.camera), Step::Scene) ||
        !steps.Do(s.camera->SetPosition(s.pivot.get(), {0, 0, -7}), Step::Scene))
        return steps.Done();
    std::shared_ptr<rm::Texture> backdrop;
    // The program starts without a backdrop, and without a word, when the bitmap is missing or unreadable.
    if (options.backdrop && rm::Succeeded(root.LoadTexture("talvex.bmp", &backdrop)))
        s.scene->SetSceneBackgroundImage(backdrop);
    *out = std::move(s);
    return steps.Done();
}

Outcome CreateDefaultView(rm::Root& root, const std::shared_ptr<rm::Frame>& camera, const ViewSettings& settings,
                          View* out) {
    assert(out);
    View v;
    Steps steps;
    const int m = settings.margin;
    if (!steps.Do(root.CreateDevice(settings.width + 2 * m, settings.height + 2 * m, settings.colorModel, &v.device,
                                    settings.threads),
                  Step::View) ||
        !steps.Do(v.device->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY),
                  Step::View) ||
        !steps.Do(v.device->SetShades(settings.shades), Step::View) ||
        !steps.Do(v.device->SetDither(settings.dither), Step::View) ||
        !steps.Do(v.device->SetTextureQuality(settings.textureQuality), Step::View) ||
        !steps.Do(root.CreateViewport(v.device, camera, m, m, settings.width, settings.height, &v.viewport),
                  Step::View) ||
        !steps.Do(v.viewport->SetBack(settings.back), Step::View))
        return steps.Done();
    *out = std::move(v);
    return steps.Done();
}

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
