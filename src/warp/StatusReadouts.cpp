/*
 * Turns a skin record into the text of the title and the status panes. The Shown functions pick a
 * triple by the bone chosen and by pose mode, FormatTriple prints it, and the Show functions write
 * it to a pane. ShowSelectionReadouts runs them all for a new selection, while a single edit can
 * refresh just its own pane. Nothing here changes the record.
 */
#include "warp/StatusReadouts.h"

#include <cstdio>

#include "rm/Mesh.h"
#include "scene/SkinLoading.h"
#include "scene/ShownSkin.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

namespace warp {
namespace {

// Null stands for "All" and "None" alike: with 3 bones, selections 0 to 2 give a bone, 3 is "All"
// and 4 is "None". The second test keeps the index inside the array even if boneCount is larger.
const skin::SkinBone* ChosenBone(const skin::SkinRecord& r) {
    return r.selection < r.boneCount && r.selection < r.bones.size() ? &r.bones[r.selection] : nullptr;
}

void SetTitle(ui::MainWindow* window, const std::string& title) {
    if (window) window->SetTitle(title);
}

}  // namespace

std::string FormatTriple(const rm::Vector3& t) {
    // Three of the widest floats "%2.2f" writes (39 digits, a sign and ".00") and the gaps.
    char buffer[3 * 43 + 4 + 1];
    std::snprintf(buffer, sizeof buffer, "%2.2f  %2.2f  %2.2f", double(t.x), double(t.y), double(t.z));
    return buffer;
}

std::string SkinTitle(const skin::SkinRecord& r) {
    return "Plindra - [" + r.skinName + (r.modified == 1 ? " *]" : "]") + "  Viewing with " +
           (r.isAdult == 1 ? "Adult" : "Child") + " Bones" + (r.poseMode == 1 ? " in Pose Mode." : ".");
}

void SetSkinTitle(ui::MainWindow* window, const skin::SkinRecord& record) { SetTitle(window, SkinTitle(record)); }

// Pose mode and the bone choice are independent, so there are four sources: the bone's pose or
// plain rotation, and the pose or plain all-triple.
rm::Vector3 ShownRotation(const skin::SkinRecord& r) {
    const bool pose = r.poseMode == 1;
    if (const skin::SkinBone* b = ChosenBone(r)) return pose ? b->warp.shownPoseRotation : b->warp.shownRotation;
    return pose ? r.allPoseRotation : r.allRotation;
}

rm::Vector3 ShownScale(const skin::SkinRecord& r) {
    const skin::SkinBone* b = ChosenBone(r);
    return b ? b->warp.shownScale : r.allScale;
}

rm::Vector3 ShownOffset(const skin::SkinRecord& r) {
    const skin::SkinBone* b = ChosenBone(r);
    return b ? b->warp.shownOffset : r.allOffset;
}

void ShowRotation(ui::StatusBar* bar, const skin::SkinRecord& r) {
    ui::SetStatusRotation(bar, r.poseMode == 1 ? "*Rotation X Y Z: %s" : "Rotation X Y Z: %s",
                          FormatTriple(ShownRotation(r)).c_str());
}

void ShowScale(ui::StatusBar* bar, const skin::SkinRecord& r) {
    ui::SetStatusScale(bar, "Scale X Y Z: %s", FormatTriple(ShownScale(r)).c_str());
}

void ShowOffset(ui::StatusBar* bar, const skin::SkinRecord& r) {
    ui::SetStatusOffset(bar, "Offset X Y Z: %s", FormatTriple(ShownOffset(r)).c_str());
}

bool ShowSelectionReadouts(const ui::Controls& controls, const scene::ShownSkin* skin, SkinViewFlags* flags) {
    ui::StatusBar* const bar = controls.statusBar;
    const skin::SkinRecord* const r = skin ? &skin->Record() : nullptr;
    if (!r) {
        SetTitle(controls.mainWindow, kNoMeshTitle);
        ui::SetStatusRotation(bar, "Rotation X Y Z: N/A");
        ui::SetStatusOffset(bar, "Offset X Y Z: N/A");
        ui::SetStatusScale(bar, "Scale X Y Z: N/A");
        ui::SetStatusVertices(bar, "No Mesh Selected");
        return false;
    }
    ShowRotation(bar, *r);
    ShowOffset(bar, *r);
    ShowScale(bar, *r);
    // Filled only once a skin is known, so after a false return *flags still holds what the caller
    // put there. The quality is read from the mesh's group, the rest from the record.
    if (flags)
        *flags = {.isAdult = r->isAdult == 1,
                  .textureIsBlank = r->textureIsBlank != 0,
                  .linkPairs = r->linkPairs != 0,
                  .poseMode = r->poseMode == 1,
                  .quality = skin->Mesh().GetGroupQuality(r->groupId)};
    SetSkinTitle(controls.mainWindow, *r);
    if (controls.boneSelector) {
        scene::ListSkinBones(controls.boneSelector, *r);
        // ChosenBone cannot tell "All" from "None", so "None" is caught first: with 3 bones, 4
        // shows N/A, while 3 falls through to the vertex count of the whole skin.
        if (r->selection > r->boneCount)
            ui::SetStatusVertices(bar, "Vertices: N/A");
        else if (const skin::SkinBone* bone = ChosenBone(*r))
            ui::SetStatusVertices(bar, "Vertices: %u", bone->vertexCount);
        else
            ui::SetStatusVertices(bar, "Vertices: %u", r->vertexCount);
    }
    return true;
}

}  // namespace warp
