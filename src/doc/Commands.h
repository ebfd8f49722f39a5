#pragma once
// The commands on a skin document: each runs the warp, scene or texture step on the document's shown skin
// and records what it changed in the document's history as one change (a run of steps of one kind on one
// bone merges), then says once that the workspace changed. A change that leaves the skin as it was is
// not recorded. The messages are the steps' own.
#include <functional>
#include <string>

#include "doc/Workspace.h"
#include "ui/WorkProgress.h"

namespace doc {

struct ChangeKind {
    std::string name;  // the history's text: "Rotate L_ARM"
    int mergeId = -1;  // -1: never merges
    int mergeDetail = 0;
    bool wholeSkin = false;  // the change may put a new record in the document's place (face splitting)
};

// The kind of a warp step on the document ("Rotate L_ARM", "Scale All", "Move R_LEG"): steps of one kind
// (rotation, scale or offset) on the same bone with the same axis locks and linking merge.
[[nodiscard]] ChangeKind StepChangeKind(const Workspace& workspace, const SkinDocument& document,
                                        const warp::StepCommandDef& step);

// How a value set on one axis came: typed (a change of its own, never merged) or by a field's arrows (a
// run of them on one bone and axis merges, as a run of step keys does).
enum class ValueEntry { Typed, Stepped };

// Runs change and records what it did to the document's skin as one change of kind.
void RecordChange(SkinDocument& document, const ChangeKind& kind, const std::function<void()>& change);

// One of warp::StepCommands() with the workspace's axis locks; the notice names the document.
void Step(Workspace& workspace, SkinDocument& document, const warp::StepCommandDef& step);
// Sets one axis (0 x, 1 y, 2 z) of what the read-outs show for kind (the rotation: the pose rotation in pose
// mode) to value, as the step from the shown value to it on that axis alone, taken where a step is taken
// ("All": every bone; linking: the counterpart too; a scale stops at the smallest step above zero and the
// pane says so). A locked axis takes no value, as it takes no step.
void SetWarpValue(Workspace& workspace, SkinDocument& document, warp::StepKind kind, int axis, float value,
                  ValueEntry entry);
// A warp file's values on the bones of the same names ("Load Warp File").
void LoadWarpFile(Workspace& workspace, SkinDocument& document, const std::string& path);
// "Split Faces"; work (may be null) watches it.
void SplitFaces(Workspace& workspace, SkinDocument& document, ui::WorkProgress* work = nullptr);
void TogglePoseMode(Workspace& workspace, SkinDocument& document);
// The adult or child standard skeleton for the document's whole character, each skin a change of its own.
void ToggleSkeleton(Workspace& workspace, SkinDocument& document);
void LinkBonePairs(Workspace& workspace, SkinDocument& document);
// "Show Texture".
void ToggleTexture(Workspace& workspace, SkinDocument& document);
// "New Texture" with path, or "Reload Texture" with an empty path.
void ReplaceTexture(Workspace& workspace, SkinDocument& document, const std::string& path);
// The document's own texture read again from its file, which changed on disk (no change of the skin: no
// history entry, the modified mark as it was; the history's changes show the new texture too). False, with
// why in *reason, when the bitmap does not read: the last good texture stays.
bool RereadTexture(Workspace& workspace, SkinDocument& document, std::string* reason);
// The bone selector's choice (not a change of the skin: no history entry).
void ChooseBone(Workspace& workspace, SkinDocument& document, int index);

// Takes the last change back, or does the next one again; false when there is none. The skin shows the
// state of the history's new position and the modified mark follows it.
bool Undo(Workspace& workspace, SkinDocument& document);
bool Redo(Workspace& workspace, SkinDocument& document);
// After the document was written to disk: its present state is the saved one.
void MarkSaved(Workspace& workspace, SkinDocument& document);

}  // namespace doc
