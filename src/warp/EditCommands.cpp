/*
 * Carries out the edits that move, turn, scale, select and link bones, and brings the result to
 * the mesh. The record's selection steers them: below boneCount it names one bone, equal to
 * boneCount it means all bones, and above that nothing is chosen. A step runs through ApplyStep,
 * which changes the warps, recomputes and uploads the vertices, and then updates the status bar
 * and title. Linking and selecting also recolour the vertices before they upload.
 */
#include "warp/EditCommands.h"

#include <algorithm>
#include <array>

#include "rm/ErrorText.h"
#include "rm/Frame.h"
#include "rm/Mesh.h"
#include "scene/ShownSkin.h"
#include "scene/SkinMesh.h"
#include "skin/VertexSkinning.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"
#include "warp/BoneWarps.h"
#include "warp/StatusReadouts.h"

namespace warp {
namespace {

// Standard bone 1 is PELVIS, the second row of AxisMappingTable.
constexpr std::uint32_t kPelvisMask = skel::StandardBoneMask(1);

// One row for each menu command; the sign of the step makes the difference between Out and In or
// Up and Down.
constexpr std::array<StepCommandDef, 6> kStepCommands = {{
    {ui::kCmdRotateOut, StepKind::Rotation, kRotationStep},
    {ui::kCmdRotateIn, StepKind::Rotation, -kRotationStep},
    {ui::kCmdScaleUp, StepKind::Scale, kScaleStep},
    {ui::kCmdScaleDown, StepKind::Scale, -kScaleStep},
    {ui::kCmdMoveOut, StepKind::Offset, kOffsetStep},
    {ui::kCmdMoveIn, StepKind::Offset, -kOffsetStep},
}};

using BoneStep = void (*)(skin::SkinRecord&, skin::SkinBone&, float, float, float);

bool InPoseMode(const skin::SkinRecord& r) { return r.poseMode == 1; }

// The smaller of the stated count and the rows present, so that loops and lookups stay inside the
// vector if the two differ.
std::uint32_t BoneRows(const skin::SkinRecord& r) {
    return std::min<std::uint32_t>(r.boneCount, static_cast<std::uint32_t>(r.bones.size()));
}

// Null does not mean failure: with 5 bones, selections 0 to 4 give a bone, while 5 (all) and 6
// (none) give null. ApplyStep and LinkBonePairs rule out "none" first, then take null as "all".
skin::SkinBone* ChosenBone(skin::SkinRecord& r) { return r.selection < BoneRows(r) ? &r.bones[r.selection] : nullptr; }

void ShowNoMeshTitle(ui::MainWindow* window) {
    if (window) window->SetTitle(kNoMeshTitle);
}

// The all-triple a step adds to: accumulated without wrap.
rm::Vector3& AllTriple(skin::SkinRecord& r, StepKind kind) {
    switch (kind) {
        case StepKind::Rotation: return InPoseMode(r) ? r.allPoseRotation : r.allRotation;
        case StepKind::Scale: return r.allScale;
        case StepKind::Offset: break;
    }
    return r.allOffset;
}

// The caller picks the function once and then uses it for each bone the step reaches.
BoneStep StepOf(StepKind kind) {
    switch (kind) {
        case StepKind::Rotation: return RotateBone;
        case StepKind::Scale: return ScaleBone;
        case StepKind::Offset: break;
    }
    return OffsetBone;
}

void ShowStep(ui::StatusBar* bar, const skin::SkinRecord& r, StepKind kind) {
    switch (kind) {
        case StepKind::Rotation: return ShowRotation(bar, r);
        case StepKind::Scale: return ShowScale(bar, r);
        case StepKind::Offset: return ShowOffset(bar, r);
    }
}

bool IsPelvis(const skin::SkinBone& b) { return (b.boneMask & kPelvisMask) != 0; }

// A scale never reaches zero or passes through it: a step that would take a factor below the smallest
// positive step stops there. The step as it may be taken from shown; true when it was cut.
bool StopAboveZero(rm::Vector3 shown, float* dX, float* dY, float* dZ) {
    bool cut = false;
    const auto stop = [&cut](float value, float* d) {
        // Growing steps pass untouched. The 1e-6 allows for rounding, so that going from 0.10 to
        // 0.05 does not count as cut. A factor of 0.07 with a step of -0.05 would reach 0.02, so
        // the step is cut to -0.02 and the factor ends at 0.05. A factor already below 0.05 gets a
        // step of 0 and is not raised.
        if (value + *d >= kScaleStep - 1e-6f || *d >= 0) return;
        *d = std::min(0.0f, kScaleStep - value);
        cut = true;
    };
    stop(shown.x, dX);
    stop(shown.y, dY);
    stop(shown.z, dZ);
    return cut;
}

// A false result means there was no skin or a rotation did not go through. Scale and offset give
// true once there is a skin, even when nothing is chosen or the upload fails.
bool ApplyStep(const ui::Controls& controls, scene::ShownSkin* skin, StepKind kind, float dX, float dY, float dZ) {
    skin::SkinRecord* const r = skin ? &skin->Record() : nullptr;
    if (!r) {
        ShowNoMeshTitle(controls.mainWindow);
        return false;
    }
    const bool rotation = kind == StepKind::Rotation;
    const bool poseRotation = rotation && InPoseMode(*r);
    const BoneStep step = StepOf(kind);
    if (r->selection > r->boneCount) {
        ui::ErrorBox("%s", kNothingChosenText);
        // StepCommand takes a false from a scale step to mean "no skin" and scales the frame
        // instead, so scale must give true here.
        return !rotation;
    }
    bool stopped = false;
    // Each bone takes the step as far as its own scale allows.
    const auto take = [&](skin::SkinBone& bone) {
        // A fresh copy for each bone: a cut made for one must not shorten the step of the next.
        float x = dX, y = dY, z = dZ;
        // Measured against the shown scale, because the step is still in screen axes at this
        // point.
        if (kind == StepKind::Scale) stopped |= StopAboveZero(bone.warp.shownScale, &x, &y, &z);
        step(*r, bone, x, y, z);
    };
    if (skin::SkinBone* bone = ChosenBone(*r)) {
        // Refused before anything is changed. When all bones are chosen, the loop below passes
        // over the pelvis without a message.
        if (poseRotation && IsPelvis(*bone)) {
            ui::ErrorBox("Pose Rotations are not applied to the PELVIS");
            return false;
        }
        take(*bone);
        // The counterpart gets the same screen step through its own mapping row, and is cut by its
        // own scale.
        if (r->linkPairs && bone->counterpart) take(*bone->counterpart);
    } else {
        rm::Vector3& all = AllTriple(*r, kind);
        float x = dX, y = dY, z = dZ;
        // The all-triple is cut apart from the bones. With the triple at 1.0 and a bone at 0.05, a
        // step of -0.05 gives 0.95 for the triple, leaves the bone where it is and still sets
        // stopped.
        if (kind == StepKind::Scale) stopped |= StopAboveZero(all, &x, &y, &z);
        all = {all.x + x, all.y + y, all.z + z};
        for (std::uint32_t k = 0; k < BoneRows(*r); ++k)
            if (!(poseRotation && IsPelvis(r->bones[k]))) take(r->bones[k]);
    }
    // A failed upload has been shown; scale and offset still report the values they changed.
    if (!PlaceAndUpload(skin->Mesh(), *r) && rotation) return false;
    ShowStep(controls.statusBar, *r, kind);
    // Comes after ShowStep so that the text with the note is the one left in the scale pane.
    if (stopped)
        ui::SetStatusScale(controls.statusBar, "Scale X Y Z: %s%s", FormatTriple(ShownScale(*r)).c_str(), kScaleStopNote);
    // Set before SetSkinTitle, which is given the record.
    r->modified = 1;
    SetSkinTitle(controls.mainWindow, *r);
    return true;
}

}  // namespace

std::span<const StepCommandDef> StepCommands() { return kStepCommands; }

// The pointer leads into the constant table and stays valid for the whole run; null means the id
// is not a step command.
const StepCommandDef* FindStepCommand(int command) {
    const auto* found = std::find_if(kStepCommands.begin(), kStepCommands.end(),
                                     [command](const StepCommandDef& d) { return d.command == command; });
    return found == kStepCommands.end() ? nullptr : found;
}

// The vertices must be computed from the warps before they are uploaded, or the mesh would show
// the state before the edit. The result is that of the upload alone.
bool PlaceAndUpload(rm::Mesh& mesh, skin::SkinRecord& record) {
    skin::SkinVertices(record, skin::SkinUsesTranslations(record));
    return scene::UploadVertices(mesh, record);
}

bool RotateSelectedBones(const ui::Controls& controls, scene::ShownSkin* skin, float dX, float dY, float dZ) {
    return ApplyStep(controls, skin, StepKind::Rotation, dX, dY, dZ);
}

bool ScaleSelectedBones(const ui::Controls& controls, scene::ShownSkin* skin, float dX, float dY, float dZ) {
    return ApplyStep(controls, skin, StepKind::Scale, dX, dY, dZ);
}

bool OffsetSelectedBones(const ui::Controls& controls, scene::ShownSkin* skin, float dX, float dY, float dZ) {
    return ApplyStep(controls, skin, StepKind::Offset, dX, dY, dZ);
}

bool StepSelectedBones(const ui::Controls& controls, scene::ShownSkin* skin, StepKind kind, float dX, float dY, float dZ) {
    return ApplyStep(controls, skin, kind, dX, dY, dZ);
}

void StepCommand(const ui::Controls& controls, AxisLocks locks, const StepCommandDef& def, rm::Frame* frame,
                 rm::Visual* visual, scene::ShownSkin* skin) {
    // The command needs a status bar, although the setters themselves would accept null.
    if (!controls.statusBar || !visual) return;
    rm::Mesh* const mesh = visual->AsMesh();
    if (!mesh) return;
    // A locked axis gets a step of 0: Scale Up with y locked gives (0.05, 0, 0.05).
    const float dX = locks.x ? 0 : def.step;
    const float dY = locks.y ? 0 : def.step;
    const float dZ = locks.z ? 0 : def.step;
    // A scale step gives false only for a mesh that is no skin.
    if (ApplyStep(controls, skin, def.kind, dX, dY, dZ) || def.kind != StepKind::Scale || !frame) return;
    // The frame takes factors, so the step is added to 1: 1.05 up, 0.95 down, and 1 for a locked
    // axis. These multiply, so up and then down gives 0.9975 and not exactly the old size.
    if (const rm::Result r = frame->AddScale(D3DRMCOMBINE_BEFORE, 1 + dX, 1 + dY, 1 + dZ); rm::Failed(r))
        ui::ErrorBox("Failed to AddScale().\n%s", rm::ErrorText(r));
}

// A toggle: a call while linking is on turns it off, otherwise it turns linking on and makes the
// pairs match at once.
bool LinkBonePairs(scene::ShownSkin* skin) {
    skin::SkinRecord* const r = skin ? &skin->Record() : nullptr;
    if (!r) return false;
    rm::Mesh* const mesh = &skin->Mesh();
    if (r->boneCount == 1) {
        ui::ErrorBox("There is only one bone in this object, nothing to Clone");
        return true;
    }
    if (r->selection > r->boneCount) {
        ui::ErrorBox("%s", kNothingChosenText);
        return false;
    }
    // Switching off changes colours only. The warps keep their values, so the vertices are not
    // computed again.
    if (r->linkPairs) {
        r->linkPairs = 0;
        skin::ColorSelection(*r);
        // A failed upload has been shown; linking is off all the same.
        static_cast<void>(scene::UploadVertices(*mesh, *r));
        return true;
    }
    r->linkPairs = 1;
    // A single chosen bone leads whichever side it is on, so choosing a right bone overwrites the
    // left one.
    if (skin::SkinBone* bone = ChosenBone(*r)) {
        if (!bone->counterpart) {
            ui::ErrorBox("This bone has no counterpart to Link to");
            return false;
        }
        CloneBoneWarp(*r, *bone, *bone->counterpart);
    } else {
        // Left bones (and unpaired names) lead; right bones only follow.
        for (std::uint32_t k = 0; k < BoneRows(*r); ++k) {
            skin::SkinBone& b = r->bones[k];
            // With all bones chosen, L_ARM is cloned onto R_ARM and R_ARM is then passed over.
            // Without the name test, a right bone that came first in the list would overwrite its
            // left partner.
            if (b.counterpart && (b.name.empty() || b.name[0] != 'R')) CloneBoneWarp(*r, b, *b.counterpart);
        }
    }
    // Done once after all the cloning, so that positions and colours go out in a single upload.
    skin::SkinVertices(*r, skin::SkinUsesTranslations(*r));
    skin::ColorSelection(*r);
    static_cast<void>(scene::UploadVertices(*mesh, *r));  // a failure has been shown
    return true;
}

void LinkBonePairsCommand(rm::Visual* visual, scene::ShownSkin* skin) {
    const rm::Mesh* const mesh = visual ? visual->AsMesh() : nullptr;
    if (!mesh) {
        ui::ErrorBox("No Mesh Selected - Can't Link Bone Pairs");
        return;
    }
    // Whatever it refuses for a skin it has shown; a mesh that is no skin is left alone unasked.
    static_cast<void>(LinkBonePairs(skin));
}

void SelectBone(scene::ShownSkin* skin, int index) {
    skin::SkinRecord* const r = skin ? &skin->Record() : nullptr;
    // Negative values are turned away before the cast, which would make a huge unsigned number of
    // them.
    if (!r || index < 0) return;
    rm::Mesh* const mesh = &skin->Mesh();
    const auto chosen = static_cast<std::uint32_t>(index);
    // boneCount + 1 is let through as "nothing chosen". Choosing the current selection again
    // returns here and saves an upload.
    if (chosen > r->boneCount + 1 || chosen == r->selection) return;
    r->selection = chosen;
    // Selecting moves no vertex, so colouring is enough, but the new selection must be stored
    // first.
    skin::ColorSelection(*r);
    static_cast<void>(scene::UploadVertices(*mesh, *r));  // a failure has been shown
}

}  // namespace warp
