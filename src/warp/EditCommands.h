#pragma once
// The edit commands on the selected skin: the six warp steps with the axis locks, choosing a bone in the bone selector and its highlight, and left/right linking. Each reaches the
// skin given (scene::ShownSkin: its record and mesh) and does nothing without one. After a change the skin's vertices
// are placed again (SkinVertices) and uploaded whole; an upload that fails is shown in the error box.
#include <cstdint>
#include <span>

#include "skin/SkinRecord.h"
#include "ui/Controls.h"

namespace rm {
class Frame;
class Mesh;
class Visual;
}  // namespace rm
namespace scene {
class ShownSkin;
}

namespace warp {

// What the scale pane adds when a step stopped short of zero.
inline constexpr const char* kScaleStopNote = " (stops at 0.05: no scale reaches zero)";

using skin::kNothingChosenText;

enum class StepKind { Rotation, Scale, Offset };

// The axes Q, W and E lock: a locked axis takes no step.
struct AxisLocks {
    bool x = false;
    bool y = false;
    bool z = false;
};

struct StepCommandDef {
    int command;  // ui::kCmdRotateOut ...
    StepKind kind;
    float step;  // on each unlocked axis
};

// Rotate Out and In, Scale Up and Down, Move Out and In.
[[nodiscard]] std::span<const StepCommandDef> StepCommands();
// The entry of a command id, or null for any other command.
[[nodiscard]] const StepCommandDef* FindStepCommand(int command);

// Places the record's vertices again (with bone translations for a skin of several bones) and uploads them
// to the mesh; false once a failed upload has been shown.
bool PlaceAndUpload(rm::Mesh& mesh, skin::SkinRecord& record);

// A step (dX, dY, dZ in screen axes) on the chosen bone and, while linking is on, its counterpart, or on
// every bone and the all-triple while "All" is chosen; then the read-out and the title, and the skin is
// modified. Without a skin record the title becomes the no-mesh title. "None" chosen changes nothing and
// shows kNothingChosenText. Rotation in pose mode leaves the PELVIS alone ("All") or refuses it with
// "Pose Rotations are not applied to the PELVIS". Rotation gives false whenever nothing was applied and
// when the upload failed (then no read-out, no title, not modified); scale and offset give false only
// without a skin record.
// The read-outs and the title go to controls.
bool RotateSelectedBones(const ui::Controls& controls, scene::ShownSkin* skin, float dX, float dY, float dZ);
bool ScaleSelectedBones(const ui::Controls& controls, scene::ShownSkin* skin, float dX, float dY, float dZ);
bool OffsetSelectedBones(const ui::Controls& controls, scene::ShownSkin* skin, float dX, float dY, float dZ);
// The one of the three above that kind names.
bool StepSelectedBones(const ui::Controls& controls, scene::ShownSkin* skin, StepKind kind, float dX, float dY, float dZ);

// The step def (one of StepCommands(), looked up once by the caller) on the selected visual held by frame,
// the locked axes' steps 0; nothing without a status bar, a visual or a mesh (a light marker is a builder). A scale step on a mesh without a skin
// record scales its frame instead, by 1 + the step on each axis (1 on a locked one), in the frame's own
// axes: the step itself as a factor would collapse or mirror the object.
void StepCommand(const ui::Controls& controls, AxisLocks locks, const StepCommandDef& def, rm::Frame* frame,
                 rm::Visual* visual, scene::ShownSkin* skin);

// Switches left/right linking. Switching it on copies the chosen bone's warp to its counterpart, or with
// "All" every bone's whose name does not begin with 'R' to its counterpart, and places the skin again;
// either way the highlight follows. Gives false without a skin record (silently), with "None" chosen and
// for a chosen bone without a counterpart (linking is then on, nothing copied); a skin of one bone keeps
// linking off, says so and gives true. Neither the title nor modified changes.
bool LinkBonePairs(scene::ShownSkin* skin);
// LinkBonePairs on the selected visual, or "No Mesh Selected - Can't Link Bone Pairs" when it is not a
// mesh. The selection refresh is the caller's.
void LinkBonePairsCommand(rm::Visual* visual, scene::ShownSkin* skin);

// The bone selector's choice: index counts the bones, then "All", then "None". A new choice is stored,
// highlighted and uploaded; the same choice, an index outside the list or a mesh without a skin record
// changes nothing.
void SelectBone(scene::ShownSkin* skin, int index);

}  // namespace warp
