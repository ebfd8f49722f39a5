#pragma once
// A skin in the scene: a frame of its own under the scene frame, holding one mesh with one group whose
// vertices are the record's display vertices, three per face. The record hangs on the mesh as its
// application data and lives exactly as long as the mesh: the mesh's destroy callback frees the record.
//
// The program's operations show each failure through ui::ErrorBox in the program's words and give false;
// the Try* ones beneath them are silent and give the failing call's code and step, for the headless tools.
// Nothing here lets an exception out: memory running out is a failure like any other.
#include <cstdint>
#include <memory>
#include <span>

#include "rm/Frame.h"
#include "rm/Mesh.h"
#include "rm/Root.h"
#include "scene/Outcome.h"
#include "skin/SkinRecord.h"
#include "scene/Stage.h"

namespace scene {

struct SkinFrame {
    std::shared_ptr<rm::Frame> frame;  // under the parent it was made for
    std::shared_ptr<rm::Mesh> mesh;    // not yet a visual of frame
};

// A new frame under parent and a new empty mesh, both made by root. Step::SkinFrame or Step::SkinMesh;
// on failure parent is as it was and *out untouched.
Outcome TryCreateSkinFrame(rm::Root& root, rm::Frame& parent, SkinFrame* out);

// One group of faces (three vertex indices each; a negative index is refused like one past the vertices:
// Step::SkinGroup) over vertices, which are uploaded whole (Step::SkinVertices). *group is set once the
// group exists, so a failed upload still names it.
Outcome TryAddSkinGroup(rm::Mesh& mesh, std::span<const D3DRMVERTEX> vertices, std::span<const skin::Face> faces,
                        rm::GroupIndex* group);

// The skin's frame under the stage's scene and its empty mesh, made by the stage's root. "Failed to create a
// parent frame" or "Failed to create a mesh"; a failure leaves nothing in the scene.
[[nodiscard]] bool CreateSkinFrame(Stage& stage, SkinFrame* out);

// The group of the record's faceCount faces over its vertexCount vertices, its id into groupId, and the
// first upload. Called once SkinVertices has placed the vertices. "Failed to AddGroup().\n%s" or
// "Failed to SetVertices().\n%s"; the caller throws mesh and frame away.
[[nodiscard]] bool AddSkinGroup(rm::Mesh& mesh, skin::SkinRecord& record);

// Adds mesh to frame, then makes the complete record (tag set) the mesh's application data, owned by it
// from then on: on success record is left null. When the mesh cannot be added ("Failed to AddVisual().\n%s")
// nothing is attached and the caller keeps the record.
[[nodiscard]] bool AttachSkinRecord(rm::Mesh& mesh, rm::Frame& frame, std::unique_ptr<skin::SkinRecord>& record);

// Sends the record's vertexCount display vertices to its group, all of them. "Failed to SetVertices().\n%s":
// the group keeps its old vertices.
[[nodiscard]] bool UploadVertices(rm::Mesh& mesh, const skin::SkinRecord& record);

// The skin record attached to a visual, or null for a visual without one (a light marker, any other model,
// a builder) and for null.
[[nodiscard]] skin::SkinRecord* SkinRecordOf(rm::Visual* visual);

// Each stores one part of the render quality in the record (lightMode: D3DRMLIGHT_*, fillMode: D3DRMFILL_*,
// shadeMode: D3DRMSHADE_*), gives the group the record's three parts in place of that part's bits, and
// uploads again, even when nothing changed. A null mesh, or one without a skin record, is left alone.
void SetGroupLightMode(rm::Mesh* mesh, std::uint32_t value);
void SetGroupFillMode(rm::Mesh* mesh, std::uint32_t value);
void SetGroupShadeMode(rm::Mesh* mesh, std::uint32_t value);

// An independent copy: arrays of its own sized by the copied counts (entries past what the source holds are
// zero), counterparts into the copy. The textures are shared references, to be dropped by a caller that
// loads the copy's own. Null when memory runs out, nothing left behind.
[[nodiscard]] std::unique_ptr<skin::SkinRecord> CloneSkinRecord(const skin::SkinRecord& source) noexcept;

}  // namespace scene
