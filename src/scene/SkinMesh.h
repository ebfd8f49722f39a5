#pragma once
// A skin in the scene: a frame of its own under the scene frame, holding one mesh with one group whose
// vertices are the record's display vertices, three per face. The mesh is the record's view: it holds no
// pointer to the record; the stage knows which record a mesh shows (ShownSkin.h).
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

// Adds mesh to frame; "Failed to AddVisual().\n%s" and false when the frame will not take it.
[[nodiscard]] bool AddSkinVisual(rm::Mesh& mesh, rm::Frame& frame);

// Sends the record's vertexCount display vertices to its group, all of them. "Failed to SetVertices().\n%s":
// the group keeps its old vertices.
[[nodiscard]] bool UploadVertices(rm::Mesh& mesh, const skin::SkinRecord& record);

// Each stores one part of the render quality in the record (lightMode: D3DRMLIGHT_*, fillMode: D3DRMFILL_*,
// shadeMode: D3DRMSHADE_*), gives the mesh's group the record's three parts in place of that part's bits,
// and uploads again, even when nothing changed.
void SetGroupLightMode(rm::Mesh& mesh, skin::SkinRecord& record, std::uint32_t value);
void SetGroupFillMode(rm::Mesh& mesh, skin::SkinRecord& record, std::uint32_t value);
void SetGroupShadeMode(rm::Mesh& mesh, skin::SkinRecord& record, std::uint32_t value);

// An independent copy: arrays of its own sized by the copied counts (entries past what the source holds are
// zero), counterparts into the copy. The textures are shared references, to be dropped by a caller that
// loads the copy's own. Null when memory runs out, nothing left behind.
[[nodiscard]] std::unique_ptr<skin::SkinRecord> CloneSkinRecord(const skin::SkinRecord& source) noexcept;

}  // namespace scene
