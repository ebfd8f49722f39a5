#include "scene/Selection.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rm/Frame.h"
#include "rm/Light.h"
#include "rm/Mesh.h"
#include "rm/Root.h"
#include "rm/Viewport.h"
#include "scene/ShownSkin.h"

namespace scene {
namespace {

constexpr std::uint32_t kRingCorners = 8;

// The eight corner offsets round the axis from a to b and their unit normals: at 22.5 degrees and every
// 45 degrees on, measured from the first side direction towards the second, at radius / cos 22.5 degrees
// so that the prism's sides touch the cylinder.
struct Ring {
    std::array<rm::Vector3, kRingCorners> offsets;
    std::array<rm::Vector3, kRingCorners> normals;
};

Ring MakeRing(float radius, rm::Vector3 a, rm::Vector3 b) {
    const rm::Vector3 d = rm::Normalize(b - a);
    rm::Vector3 side;
    if (d.y == 0 && d.z == 0) {
        side = {0, 0, 1};
    } else if (d.y != 0) {
        const float t = d.z / d.y;
        const float s = std::sqrt(1 / (t * t + 1));
        side = {0, -t * s, s};
    } else {
        side = {0, 1, 0};
    }
    const rm::Vector3 other = rm::Cross(d, side);
    const rm::Vector3 sa = side * radius, sb = other * radius;
    const float k = std::sqrt(2.0f) / (2 + std::sqrt(2.0f));
    Ring ring;
    ring.offsets = {sa + k * sb, sb + k * sa, sb - k * sa, k * sb - sa,
                    -sa - k * sb, -sb - k * sa, k * sa - sb, sa - k * sb};
    for (std::uint32_t i = 0; i < kRingCorners; ++i) ring.normals[i] = rm::Normalize(ring.offsets[i]);
    return ring;
}

// The ring's cap seen from outside the start of the axis: its corners backwards, each with its own normal.
void AppendBaseCap(std::vector<std::uint32_t>& faces) {
    faces.push_back(kRingCorners);
    for (std::uint32_t i = kRingCorners; i-- > 0;) faces.insert(faces.end(), {i, i});
}

}  // namespace

void ClearSelection(Stage& stage) {
    Picked& picked = stage.picked;
    if (picked.frame && picked.box) {
        // The box was added to this frame by SelectObject and nothing else removes it.
        const rm::Result removed = picked.frame->DeleteVisual(picked.box);
        assert(rm::Succeeded(removed));
        (void)removed;
    }
    // DeleteSelected frees the frame's lights right after clearing; no pointer to them may outlive that.
    picked = {};
}

void SelectObject(Stage& stage, rm::Visual* visual, rm::Frame* frame) {
    ClearSelection(stage);
    Picked& picked = stage.picked;
    picked.visual = visual;
    picked.frame = frame;
    if (!visual || !frame) return;
    if (!frame->GetLights().empty()) picked.light = frame->GetLights().front().get();
    if (!stage.showBoundingBoxes) return;

    rm::Box box;
    if (rm::Failed(visual->GetBox(&box))) return;
    const std::shared_ptr<rm::MeshBuilder> builder = MakeBoxVisual(stage.root.get(), box);
    if (!builder) return;
    std::shared_ptr<rm::Mesh> mesh = builder->CreateMesh();
    // Without memory for the box, or a frame that will not take it, the selection simply has no box.
    if (!mesh || rm::Failed(frame->AddVisual(mesh))) return;
    picked.box = mesh.get();
}

void PickAt(Stage& stage, const rm::Viewport& viewport, int x, int y) {
    // First, so that the box can never be picked and a click on empty space leaves nothing selected.
    ClearSelection(stage);
    const std::vector<rm::PickedItem> picks = viewport.Pick(x, y);
    if (picks.empty()) return;
    const rm::PickedItem& nearest = picks.front();
    assert(!nearest.framePath.empty());
    SelectObject(stage, nearest.visual.get(), nearest.framePath.back().get());
}

void DeleteSelected(Stage& stage) {
    rm::Frame* frame = stage.picked.frame;
    if (!frame || PickedSkin(stage)) return;
    ClearSelection(stage);
    rm::Frame* parent = frame->GetParent();
    if (!parent) return;
    // A frame's parent always lists it as a child.
    const rm::Result deleted = parent->DeleteChild(frame);
    assert(rm::Succeeded(deleted));
    (void)deleted;
}

bool ToggleBoundingBoxes(Stage& stage) {
    stage.showBoundingBoxes = !stage.showBoundingBoxes;
    SelectObject(stage, stage.picked.visual, stage.picked.frame);
    return stage.showBoundingBoxes;
}

std::shared_ptr<rm::MeshBuilder> MakeBoxVisual(rm::Root* root, const rm::Box& box) {
    std::shared_ptr<rm::MeshBuilder> builder;
    if (!root || rm::Failed(root->CreateMeshBuilder(&builder))) return nullptr;

    const float x0 = box.min.x, y0 = box.min.y, z0 = box.min.z;
    const float x1 = box.max.x, y1 = box.max.y, z1 = box.max.z;
    const rm::Vector3 spikeEnd{0, 0, z1 + kSpikeBeyondBox};
    if (rm::Failed(AddRod(*builder, kBoxRodRadius, {0, 0, 0}, spikeEnd)) ||
        rm::Failed(AddCone(*builder, kBoxConeRadius, spikeEnd, {0, 0, z1 + kArrowBeyondBox})))
        return nullptr;
    const std::array<std::array<rm::Vector3, 2>, 12> edges{{
        {{{x0, y0, z0}, {x0, y1, z0}}}, {{{x0, y1, z0}, {x1, y1, z0}}}, {{{x1, y1, z0}, {x1, y0, z0}}},
        {{{x1, y0, z0}, {x0, y0, z0}}}, {{{x0, y0, z0}, {x0, y0, z1}}}, {{{x0, y0, z1}, {x1, y0, z1}}},
        {{{x1, y0, z1}, {x1, y1, z1}}}, {{{x1, y1, z1}, {x0, y1, z1}}}, {{{x0, y1, z1}, {x0, y0, z1}}},
        {{{x0, y1, z1}, {x0, y1, z0}}}, {{{x1, y1, z1}, {x1, y1, z0}}}, {{{x1, y0, z1}, {x1, y0, z0}}},
    }};
    for (const auto& edge : edges)
        if (rm::Failed(AddRod(*builder, kBoxRodRadius, edge[0], edge[1]))) return nullptr;
    if (rm::Failed(builder->SetColor(rm::CreateColorRGB(1, 1, 1)))) return nullptr;
    return builder;
}

rm::Result AddRod(rm::MeshBuilder& builder, float radius, rm::Vector3 a, rm::Vector3 b) {
    const Ring ring = MakeRing(radius, a, b);
    std::array<rm::Vector3, 2 * kRingCorners> vertices;
    for (std::uint32_t i = 0; i < kRingCorners; ++i) {
        vertices[i] = a + ring.offsets[i];
        vertices[kRingCorners + i] = b + ring.offsets[i];
    }
    std::vector<std::uint32_t> faces;
    AppendBaseCap(faces);
    for (std::uint32_t i = 0; i < kRingCorners; ++i) {
        const std::uint32_t j = (i + 1) % kRingCorners;
        faces.insert(faces.end(), {4u, i, i, j, j, kRingCorners + j, j, kRingCorners + i, i});
    }
    faces.push_back(kRingCorners);
    for (std::uint32_t i = 0; i < kRingCorners; ++i) faces.insert(faces.end(), {kRingCorners + i, i});
    faces.push_back(0);
    return builder.AddFaces(std::uint32_t(vertices.size()), vertices.data(), kRingCorners, ring.normals.data(),
                            faces.data());
}

rm::Result AddCone(rm::MeshBuilder& builder, float radius, rm::Vector3 a, rm::Vector3 b) {
    const Ring ring = MakeRing(radius, a, b);
    std::array<rm::Vector3, kRingCorners + 1> vertices;
    for (std::uint32_t i = 0; i < kRingCorners; ++i) vertices[i] = a + ring.offsets[i];
    vertices[kRingCorners] = b;
    std::vector<std::uint32_t> faces;
    AppendBaseCap(faces);
    for (std::uint32_t i = 0; i < kRingCorners; ++i) {
        const std::uint32_t j = (i + 1) % kRingCorners;
        faces.insert(faces.end(), {3u, i, i, j, j, kRingCorners, 1u});
    }
    faces.push_back(0);
    return builder.AddFaces(std::uint32_t(vertices.size()), vertices.data(), kRingCorners, ring.normals.data(),
                            faces.data());
}

}  // namespace scene
