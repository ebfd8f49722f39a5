/*
 * Turns a menu command into a light that stands in the scene. The command picks a row of a fixed
 * table, giving the light's type and the look of its marker; marker and light are made first, then
 * a frame under the scene to hold both. The frame goes to a free place in a grid laid out in the
 * camera's space, and the marker becomes the selection. Whatever fails after the frame exists must
 * take the frame out again.
 */
#include "scene/AddedLights.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <vector>

#include "rm/ErrorText.h"
#include "rm/Root.h"
#include "scene/Selection.h"
#include "state/AppState.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"

namespace scene {
namespace {

struct LightKind {
    int command;
    D3DRMLIGHTTYPE type;
    const char* marker;
    const char* loadFailure;  // with the load's error text for its %s
    std::uint32_t quality;
    // Applied to all three axes; a row with 1 skips the scaling call.
    float scale;
};

constexpr const char* kCameraLoadFailure = "Failed to load camera.x.\n%s";
constexpr const char* kSphereLoadFailure = "Failed to load sphere2.x.\n%s";
constexpr const char* kLightFailure = "A failure occurred while creating a new light.\n";

constexpr LightKind kKinds[] = {
    {ui::kCmdLightDirectional, D3DRMLIGHT_DIRECTIONAL, "camera.x", kCameraLoadFailure, D3DRMRENDER_FLAT, 1},
    {ui::kCmdLightParallelPoint, D3DRMLIGHT_PARALLELPOINT, "sphere2.x", kSphereLoadFailure, D3DRMRENDER_UNLITFLAT,
     0.1f},
    {ui::kCmdLightPoint, D3DRMLIGHT_POINT, "sphere2.x", kSphereLoadFailure, D3DRMRENDER_UNLITFLAT, 0.1f},
    {ui::kCmdLightSpot, D3DRMLIGHT_SPOT, "camera.x", kCameraLoadFailure, D3DRMRENDER_FLAT, 1},
};

const LightKind* FindKind(int command) {
    for (const LightKind& kind : kKinds)
        if (kind.command == command) return &kind;
    // Null for a command outside the table, which AddNewLight answers with the general error box.
    return nullptr;
}

// New lights fill a grid in the plane 3 units in front of the camera, nearest the line of sight first,
// so each one lands clear of the lights already there and inside the view.
constexpr float kLightDistance = 3.0f;
constexpr float kLightSpacing = 0.75f;
constexpr int kGridReach = 2;  // up to 1.5 units off the line of sight

// The lights' positions are asked for relative to the camera because the grid and the result are
// in its space. Only frames directly under the scene that hold a light count as taken; a light on
// the scene itself does not.
rm::Vector3 FreeLightSpot(const rm::Frame& scene, const rm::Frame& camera) {
    std::vector<rm::Vector3> taken;
    for (const std::shared_ptr<rm::Frame>& child : scene.GetChildren())
        if (!child->GetLights().empty()) taken.push_back(child->GetPosition(&camera));
    std::vector<rm::Vector3> spots;
    for (int y = -kGridReach; y <= kGridReach; ++y)
        for (int x = -kGridReach; x <= kGridReach; ++x)
            spots.push_back({float(x) * kLightSpacing, float(y) * kLightSpacing, kLightDistance});
    // Squared distances order the spots as true ones would. The stable sort keeps ties in the
    // order they were made: after (0, 0) come (0, -0.75) and then (-0.75, 0).
    std::stable_sort(spots.begin(), spots.end(), [](rm::Vector3 a, rm::Vector3 b) {
        return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
    });
    // Slightly less than the spacing, 0.675 against 0.75, so a light standing on one spot does not
    // block the next one.
    const float clear = kLightSpacing * 0.9f;
    for (const rm::Vector3& spot : spots) {
        const bool free = std::none_of(taken.begin(), taken.end(), [&](rm::Vector3 t) {
            const rm::Vector3 d = t - spot;
            return d.x * d.x + d.y * d.y + d.z * d.z < clear * clear;
        });
        if (free) return spot;
    }
    return spots.front();  // a full grid: on the line of sight, as before
}

int Refuse() {
    ui::ErrorBox(kLightFailure);
    return 0;
}

}  // namespace

int AddNewLight(int commandId, Stage& stage) {
    const LightKind* kind = FindKind(commandId);
    const std::shared_ptr<rm::Root>& root = stage.root;
    state::AppState& app = stage.app;
    if (!kind || !root || !app.scene || !app.camera) return Refuse();

    std::shared_ptr<rm::MeshBuilder> marker;
    if (rm::Failed(root->CreateMeshBuilder(&marker))) return Refuse();
    std::string problem;
    // Loaded before any frame is made, so a marker that cannot be read needs no clean-up in the
    // scene.
    if (const rm::Result loaded = marker->Load(kind->marker, &problem); rm::Failed(loaded)) {
        ui::ErrorBox(kind->loadFailure, problem.c_str());
        return 0;
    }
    std::shared_ptr<rm::Light> light;
    if (rm::Failed(marker->SetQuality(kind->quality)) ||
        (kind->scale != 1 && rm::Failed(marker->Scale(kind->scale, kind->scale, kind->scale))) ||
        rm::Failed(root->CreateLightRGB(kind->type, 1, 1, 1, &light)))
        return Refuse();

    std::shared_ptr<rm::Frame> frame;
    if (rm::Failed(root->CreateFrame(app.scene.get(), &frame))) return Refuse();
    // The new frame is already a child of the scene but holds no light yet, so it does not count
    // as taken.
    const rm::Vector3 spot = FreeLightSpot(*app.scene, *app.camera);
    if (rm::Failed(frame->SetPosition(app.camera.get(), spot)) || rm::Failed(frame->AddVisual(marker)) ||
        rm::Failed(frame->AddLight(light))) {
        // The frame is already in the scene; a half-made light must not stay there.
        const rm::Result removed = app.scene->DeleteChild(frame.get());
        assert(rm::Succeeded(removed));
        (void)removed;
        return Refuse();
    }
    // Comes last, so a failure above leaves the selection alone.
    SelectObject(stage, marker.get(), frame.get());
    return 1;
}

}  // namespace scene
