/*
 * Makes a skin's frame and mesh, fills the mesh with the record's one group, and keeps that
 * group's vertices and render quality in step with the record. The Try functions do the work
 * silently and return the result with the step that failed; the functions around them turn that
 * step into a message and a bool. AddSkinGroup must succeed before any upload or mode change,
 * since it stores the groupId those use. CloneSkinRecord stands apart and touches no mesh.
 */
#include "scene/SkinMesh.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include "rm/ErrorText.h"
#include "skin/SkinBindings.h"
#include "ui/ErrorBox.h"

namespace scene {
namespace {

// Changes one of the three mode fields, named by the member pointer, and then the group's quality
// to match.
void SetQualityPart(rm::Mesh& mesh, skin::SkinRecord& record, std::uint32_t skin::SkinRecord::*part,
                    std::uint32_t mask, std::uint32_t value) {
    record.*part = value;
    // Only the bits under mask are cleared before all three modes are ORed in, so the other two
    // modes must already match the group. If they did not, the bits would mix: an old 1 and a
    // recorded 2 would give 3.
    const std::uint32_t quality =
        (mesh.GetGroupQuality(record.groupId) & ~mask) | record.fillMode | record.shadeMode | record.lightMode;
    if (const rm::Result r = mesh.SetGroupQuality(record.groupId, quality); rm::Failed(r)) {
        ui::ErrorBox("Failed to SetGroupQuality().\n%s", rm::ErrorText(r));
        return;
    }
    // A failed upload has been shown; the record keeps the user's choice.
    static_cast<void>(UploadVertices(mesh, record));
}

template <typename T>
void Fit(std::vector<T>& array, std::uint32_t count) {
    // Cuts surplus elements or appends value-initialized ones, so that the size equals the count
    // exactly.
    array.resize(count);
}

}  // namespace

Outcome TryCreateSkinFrame(rm::Root& root, rm::Frame& parent, SkinFrame* out) {
    // Filled locally and handed over only when both parts exist, so a failure leaves *out
    // untouched.
    SkinFrame s;
    if (const rm::Result r = root.CreateFrame(&parent, &s.frame); rm::Failed(r)) return {r, Step::SkinFrame};
    if (const rm::Result r = root.CreateMesh(&s.mesh); rm::Failed(r)) {
        // The frame is already the parent's child: take it out, or an empty frame stays in the scene.
        static_cast<void>(parent.DeleteChild(s.frame.get()));
        return {r, Step::SkinMesh};
    }
    *out = std::move(s);
    return {};
}

// Adds the triangles as a new group and then fills in its vertices. If the second step fails, the
// group stays in the mesh and *group is already set; the caller drops the mesh or deals with it.
Outcome TryAddSkinGroup(rm::Mesh& mesh, std::span<const D3DRMVERTEX> vertices, std::span<const skin::Face> faces,
                        rm::GroupIndex* group) {
    const auto vertexCount = static_cast<std::uint32_t>(vertices.size());
    const auto faceCount = static_cast<std::uint32_t>(faces.size());
    rm::Result made = D3DRM_OK;
    try {
        // Three indices a face and a closing 0. A negative index becomes one past any vertex count.
        std::vector<std::uint32_t> faceList;
        // Two faces, for example, need 2 * 3 + 1 = 7 entries.
        faceList.reserve(faces.size() * 3 + 1);
        for (const skin::Face& f : faces)
            for (std::int32_t v : f) faceList.push_back(static_cast<std::uint32_t>(v));
        faceList.push_back(0);
        made = mesh.AddGroup(vertexCount, faceCount, 3, faceList.data(), group);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes a result code here, so callers have a single way to learn
        // of a failure.
        made = D3DRMERR_BADALLOC;
    } catch (const std::length_error&) {
        made = D3DRMERR_BADALLOC;
    }
    if (rm::Failed(made)) return {made, Step::SkinGroup};
    if (const rm::Result r = mesh.SetVertices(*group, 0, vertexCount, vertices.data()); rm::Failed(r))
        return {r, Step::SkinVertices};
    return {};
}

bool CreateSkinFrame(Stage& stage, SkinFrame* out) {
    rm::Root* root = stage.root.get();
    state::AppState& app = stage.app;
    // Checked first because both are dereferenced in the call below.
    if (!root || !app.scene) {
        ui::ErrorBox("Failed to create a parent frame");
        return false;
    }
    const Outcome o = TryCreateSkinFrame(*root, *app.scene, out);
    if (o.step == Step::SkinFrame) ui::ErrorBox("Failed to create a parent frame");
    if (o.step == Step::SkinMesh) ui::ErrorBox("Failed to create a mesh");
    return !o.Failed();
}

bool AddSkinGroup(rm::Mesh& mesh, skin::SkinRecord& record) {
    // Starts as a failure and is replaced only when both arrays are long enough, so a short record
    // reaches the message below without touching the mesh.
    Outcome o{D3DRMERR_BADVALUE, Step::SkinGroup};  // a record whose arrays fall short of its counts
    // Longer arrays are accepted; just the first vertexCount vertices and faceCount faces are
    // used.
    if (record.vertices.size() >= record.vertexCount && record.faces.size() >= record.faceCount)
        o = TryAddSkinGroup(mesh, std::span(record.vertices).first(record.vertexCount),
                            std::span(record.faces).first(record.faceCount), &record.groupId);
    if (o.step == Step::SkinGroup) ui::ErrorBox("Failed to AddGroup().\n%s", rm::ErrorText(o.result));
    if (o.step == Step::SkinVertices) ui::ErrorBox("Failed to SetVertices().\n%s", rm::ErrorText(o.result));
    return !o.Failed();
}

bool AddSkinVisual(rm::Mesh& mesh, rm::Frame& frame) {
    rm::Result r = D3DRM_OK;
    try {
        // The frame is given shared ownership through shared_from_this, so the mesh must already
        // be held by a shared_ptr.
        r = frame.AddVisual(mesh.shared_from_this());
    } catch (const std::bad_alloc&) {
        r = D3DRMERR_BADALLOC;
    }
    if (rm::Failed(r)) {
        ui::ErrorBox("Failed to AddVisual().\n%s", rm::ErrorText(r));
        return false;
    }
    return true;
}

// Sends all the record's vertices to its group again, from index 0, after they or the group's
// quality have changed. False means the error box has been shown.
bool UploadVertices(rm::Mesh& mesh, const skin::SkinRecord& record) {
    // Never read past the record's array, whatever its count says.
    const rm::Result r = record.vertices.size() < record.vertexCount
                             ? D3DRMERR_BADVALUE
                             : mesh.SetVertices(record.groupId, 0, record.vertexCount, record.vertices.data());
    if (rm::Failed(r)) ui::ErrorBox("Failed to SetVertices().\n%s", rm::ErrorText(r));
    return rm::Succeeded(r);
}

void SetGroupLightMode(rm::Mesh& mesh, skin::SkinRecord& record, std::uint32_t value) {
    SetQualityPart(mesh, record, &skin::SkinRecord::lightMode, D3DRMLIGHT_MASK, value);
}

void SetGroupFillMode(rm::Mesh& mesh, skin::SkinRecord& record, std::uint32_t value) {
    SetQualityPart(mesh, record, &skin::SkinRecord::fillMode, D3DRMFILL_MASK, value);
}

void SetGroupShadeMode(rm::Mesh& mesh, skin::SkinRecord& record, std::uint32_t value) {
    SetQualityPart(mesh, record, &skin::SkinRecord::shadeMode, D3DRMSHADE_MASK, value);
}

// Gives an independent record whose listed arrays match their counts exactly, or null when memory
// runs out. Being noexcept, it must catch what the copy and the resizing can throw, or the program
// would end.
std::unique_ptr<skin::SkinRecord> CloneSkinRecord(const skin::SkinRecord& source) noexcept {
    try {
        auto copy = std::make_unique<skin::SkinRecord>(source);
        Fit(copy->faces, copy->faceCount);
        Fit(copy->texU, copy->uvCount);
        Fit(copy->texV, copy->uvCount);
        Fit(copy->blendTargets, copy->blendCount);
        Fit(copy->blendWeights, copy->blendCount);
        Fit(copy->positions, copy->vertexCount);
        Fit(copy->normals, copy->vertexCount);
        Fit(copy->vertices, copy->vertexCount);
        Fit(copy->blendPositions, copy->blendCount);
        Fit(copy->blendNormals, copy->blendCount);
        Fit(copy->blendVertices, copy->blendCount);
        // Comes last, when the arrays have their final sizes and will not be reallocated by Fit
        // any more.
        skin::LinkCounterparts(*copy);
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

}  // namespace scene
