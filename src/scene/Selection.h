#pragma once
// The one selected object of the scene (a skin's mesh or a light marker, with the frame that holds it and
// that frame's first light) and its optional white bounding box. The selection lives in the stage (picked,
// showBoundingBoxes) and is changed only here.
//
// The selection owns nothing: its pointers name objects the scene holds, so anything that removes an object
// from the scene must call ClearSelection first. The box is a mesh held by the selected frame alone.
//
// Nothing here shows a message: a visual without a box is selected without one, a pick that hits nothing
// leaves nothing selected, and deleting with nothing selected does nothing.
#include <memory>

#include "rm/MeshBuilder.h"
#include "rm/Result.h"
#include "rm/Vector.h"
#include "rm/Visual.h"
#include "scene/Stage.h"

namespace rm {
class Frame;
class Viewport;
}  // namespace rm

namespace scene {

// Radii of the box's rods and of its arrowhead, and where the z spike ends beyond the box.
inline constexpr float kBoxRodRadius = 0.02f;
inline constexpr float kBoxConeRadius = 0.08f;
inline constexpr float kSpikeBeyondBox = 0.3f;
inline constexpr float kArrowBeyondBox = 0.5f;

// Takes the box out of the selected frame and forgets the frame, the visual, the light and the box.
void ClearSelection(Stage& stage);

// Makes visual (held by frame) the selection, with frame's first light and, while boxes are shown, a box
// around the visual in frame's coordinates. A null visual selects nothing but the frame.
void SelectObject(Stage& stage, rm::Visual* visual, rm::Frame* frame);

// Selects the nearest visual under pixel (x, y) of the viewport, or nothing when none is there.
void PickAt(Stage& stage, const rm::Viewport& viewport, int x, int y);

// Removes the selected frame, with its visuals and lights, from its parent. A selected frame without a
// parent (a scene root) stays, and so does a skin: it leaves the scene when its holder lets it go.
void DeleteSelected(Stage& stage);

// Flips ShowBoundingBoxes, adds or removes the box of the current selection, and gives the new value.
bool ToggleBoundingBoxes(Stage& stage);

// A white builder of the z spike (origin to max.z + 0.3), its arrowhead (to max.z + 0.5) and the box's
// twelve edges, each a rod of radius 0.02. Made through root; null when that is missing or a step fails.
[[nodiscard]] std::shared_ptr<rm::MeshBuilder> MakeBoxVisual(rm::Root* root, const rm::Box& box);

// An eight-sided prism from a to b whose sides touch the cylinder of the radius: 16 vertices (a's ring,
// then b's), 8 normals, a cap at a, 8 sides, a cap at b, in that order.
rm::Result AddRod(rm::MeshBuilder& builder, float radius, rm::Vector3 a, rm::Vector3 b);
// An eight-sided cone with its base ring (the rod's) round a and its apex at b: 9 vertices, 8 normals, the
// base, then 8 sides whose apex corner takes normal 1.
rm::Result AddCone(rm::MeshBuilder& builder, float radius, rm::Vector3 a, rm::Vector3 b);

}  // namespace scene
