/*
 * Runs each edit of a skin between two snapshots and hands the pair to the document's history, so
 * that either side can be put back later. The editing commands wrap their warp or scene call in a
 * lambda for RecordChange, which decides whether there is anything to record. Undo and Redo move
 * the history's position first and then give the change they get to ShowState. The workspace is
 * told last, so a listener finds history and modified mark already settled. Choosing a bone and
 * rereading a texture go round RecordChange.
 */
#include "doc/Commands.h"

#include <memory>
#include <utility>

#include "scene/FaceSplitting.h"
#include "scene/SkinTextures.h"
#include "warp/PoseModeAndSkeleton.h"
#include "warp/SkinSnapshot.h"
#include "warp/StatusReadouts.h"
#include "warp/WarpFile.h"

namespace doc {
namespace {

// Whether two snapshots show the same skin; the modified mark is the history's business, not a change.
// a's mark is put back: a step compares each time, and a copy of a snapshot costs more than the compare.
bool SameSkin(warp::SkinSnapshot& a, const warp::SkinSnapshot& b) {
    const std::uint32_t mark = std::exchange(a.modified, b.modified);
    const bool same = a == b;
    a.modified = mark;
    return same;
}

// before picks the side: true for undo, false for redo. The pointer of that side alone tells a
// whole-record change from a snapshot one, which works because RecordChange fills both pointers or
// neither.
void ShowState(Workspace& workspace, SkinDocument& document, const Change& change, bool before) {
    scene::ShownSkin& shown = document.Shown();
    const std::shared_ptr<const skin::SkinRecord>& whole = before ? change.wholeBefore : change.wholeAfter;
    // A failure has been shown; the document keeps what it had.
    if (whole)
        static_cast<void>(scene::ReplaceSkin(workspace.stage, shown, *whole));
    else
        static_cast<void>(warp::RestoreSkin(shown.Mesh(), shown.Record(), before ? change.before : change.after));
    // The state put back was captured with the mark of its own time. A save since then may have
    // moved the saved position, so the mark is derived again from the history.
    document.FollowHistory();
}

// "Rotate L_ARM", "Scale All", "Move None": the history's name of a step of kind on the chosen bone.
std::string KindName(warp::StepKind kind, const skin::SkinRecord& r) {
    std::string name = kind == warp::StepKind::Rotation ? "Rotate "
                       : kind == warp::StepKind::Scale  ? "Scale "
                                                        : "Move ";
    // selection is an index and a code in one: with 20 bones, 0 to 19 name a bone, 20 is "All" and
    // a greater value is "None".
    if (r.selection < r.boneCount)
        name.append(r.boneNames[r.selection]);
    else
        name.append(r.selection == r.boneCount ? "All" : "None");
    return name;
}

// What a merge is told by besides the name: the chosen bone and linking.
int BoneDetail(const skin::SkinRecord& r) { return static_cast<int>(r.selection << 4) | (r.linkPairs ? 8 : 0); }

}  // namespace

ChangeKind StepChangeKind(const Workspace& workspace, const SkinDocument& document, const warp::StepCommandDef& step) {
    const warp::AxisLocks& l = workspace.locks;
    // Packs what must match for two steps to merge: bits 0 to 2 hold the locked axes, bit 3
    // linking, and the bone starts at bit 4. Bone 5 with linking on and y locked gives 80 + 8 + 2
    // = 90.
    const int detail = (l.x ? 1 : 0) | (l.y ? 2 : 0) | (l.z ? 4 : 0) | BoneDetail(document.Record());
    return {KindName(step.kind, document.Record()), 1 + static_cast<int>(step.kind), detail};
}

void RecordChange(SkinDocument& document, const ChangeKind& kind, const std::function<void()>& change) {
    // Kept to tell afterwards whether change put another record in place. Once change has run, the
    // pointer is only compared, not followed, since the old record may be gone.
    const skin::SkinRecord* was = &document.Record();
    // The snapshots are made in their entry's place: each is a copy of every bone's warp.
    Change entry{kind.name, kind.mergeId, kind.mergeDetail, warp::CaptureSkin(*was), {}, {}, {}};
    // The full copy has to be taken before change runs, and its cost is paid only by kinds that
    // ask for it.
    std::shared_ptr<const skin::SkinRecord> wholeBefore =
        kind.wholeSkin ? std::make_shared<const skin::SkinRecord>(*was) : nullptr;
    change();
    if (!document.Shown()) return;
    entry.after = warp::CaptureSkin(document.Record());
    // A whole-skin kind that left the same record in place is treated like any other change:
    // compared by snapshot, and dropped if nothing differs.
    if (kind.wholeSkin && &document.Record() != was) {
        entry.wholeBefore = std::move(wholeBefore);
        entry.wholeAfter = std::make_shared<const skin::SkinRecord>(document.Record());
    } else if (SameSkin(entry.before, entry.after)) {
        // The step may have set the mark although the skin came out the same, so the mark is put
        // back to what the history says.
        document.FollowHistory();
        return;
    }
    // Push comes before FollowHistory because it moves the position or changes the saved one, and
    // the mark is read from those.
    document.GetHistory().Push(std::move(entry));
    document.FollowHistory();
}

void Step(Workspace& workspace, SkinDocument& document, const warp::StepCommandDef& step) {
    scene::ShownSkin& shown = document.Shown();
    RecordChange(document, StepChangeKind(workspace, document, step), [&] {
        warp::StepCommand(workspace.stage.ui, workspace.locks, step, &shown.Frame(), &shown.Mesh(), &shown);
    });
    workspace.Changed(Workspace::Change::History, &document);
}

void SetWarpValue(Workspace& workspace, SkinDocument& document, warp::StepKind kind, int axis, float value,
                  ValueEntry entry) {
    const warp::AxisLocks& l = workspace.locks;
    // A refused axis returns before anything is captured, so there is neither a history entry nor
    // a notice.
    if (axis < 0 || axis > 2 || (axis == 0 && l.x) || (axis == 1 && l.y) || (axis == 2 && l.z)) return;
    const skin::SkinRecord& r = document.Record();
    const rm::Vector3 shown = kind == warp::StepKind::Rotation ? warp::ShownRotation(r)
                              : kind == warp::StepKind::Scale  ? warp::ShownScale(r)
                                                               : warp::ShownOffset(r);
    float d[3] = {0, 0, 0};
    // The step functions take differences, so the wanted value becomes one: with x shown as 10 and
    // value 12.5, d is {2.5, 0, 0}. Entering the shown value again gives 0 and ends here.
    d[axis] = value - (axis == 0 ? shown.x : axis == 1 ? shown.y : shown.z);
    if (d[axis] == 0) return;
    // Arrow runs merge among themselves, apart from the step keys' runs: their merge ids follow those.
    ChangeKind change{KindName(kind, r), -1, 0};
    // The axis takes the low bits that hold the locks in a step key's detail; the different merge
    // id keeps equal details apart. Arrows on y with bone 5 and linking off give 80 | 1 = 81. A
    // typed value keeps -1, which History::Push does not merge.
    if (entry == ValueEntry::Stepped) change = {change.name, 4 + static_cast<int>(kind), axis | BoneDetail(r)};
    scene::ShownSkin& shownSkin = document.Shown();
    RecordChange(document, change,
                 [&] { warp::StepSelectedBones(workspace.stage.ui, &shownSkin, kind, d[0], d[1], d[2]); });
    workspace.Changed(Workspace::Change::History, &document);
}

void LoadWarpFile(Workspace& workspace, SkinDocument& document, const std::string& path) {
    RecordChange(document, {"Load Warp File"},
                 [&] { warp::LoadWarpFile(&document.Shown().Mesh(), &document.Shown(), path); });
    workspace.Changed();
}

void SplitFaces(Workspace& workspace, SkinDocument& document, ui::WorkProgress* work) {
    // The last field asks for whole-record copies: a snapshot pair could not bring back a record
    // that was replaced.
    RecordChange(document, {"Split Faces", -1, 0, true},
                 [&] { scene::SplitFaces(workspace.stage, &document.Shown(), work); });
    workspace.Changed();
}

void TogglePoseMode(Workspace& workspace, SkinDocument& document) {
    RecordChange(document, {"Pose Mode"},
                 [&] { warp::TogglePoseMode(workspace.stage.ui.mainWindow, &document.Shown()); });
    workspace.Changed();
}

void ToggleSkeleton(Workspace& workspace, SkinDocument& document) {
    // The target is fixed once, from this document; a mark other than 1 counts as not adult and so
    // leads to the adult skeleton.
    const bool adult = document.Record().isAdult != 1;
    const std::vector<SkinDocument*> skins = [&] {
        std::vector<SkinDocument*> out;
        if (Character* character = workspace.CharacterOf(document)) {
            character->SetSkeleton(adult ? skel::AdultSkeleton : skel::ChildSkeleton);
            for (const auto& skin : character->Skins()) out.push_back(skin.get());
        } else {
            out.push_back(&document);
        }
        return out;
    }();
    for (SkinDocument* skin : skins) {
        // The call below flips a skin, so one already on the target must be skipped or it would go
        // the wrong way. With one adult and one child skin, switching from the child flips only
        // the child.
        if ((skin->Record().isAdult == 1) == adult) continue;
        RecordChange(*skin, {"Switch Skeleton"},
                     [&] { warp::ToggleSkeleton(workspace.stage.ui.mainWindow, &skin->Shown()); });
    }
    workspace.Changed();
}

void LinkBonePairs(Workspace& workspace, SkinDocument& document) {
    RecordChange(document, {"Link Bone Pairs"}, [&] { warp::LinkBonePairs(&document.Shown()); });
    workspace.Changed();
}

void ToggleTexture(Workspace& workspace, SkinDocument& document) {
    RecordChange(document, {"Show Texture"},
                 [&] { scene::ToggleSkinTexture(workspace.stage, &document.Shown().Mesh()); });
    workspace.Changed();
}

void ReplaceTexture(Workspace& workspace, SkinDocument& document, const std::string& path) {
    RecordChange(document, {path.empty() ? "Reload Texture" : "New Texture"},
                 [&] { scene::ReplaceSkinTexture(workspace.stage, &document.Shown().Mesh(), path); });
    workspace.Changed();
}

bool RereadTexture(Workspace& workspace, SkinDocument& document, std::string* reason) {
    skin::SkinRecord& record = document.Record();
    // Holding the old picture keeps it alive through the reread, so its pointer can still be
    // matched against the states in the history.
    const std::shared_ptr<rm::Texture> old = record.texture;
    if (!scene::RereadOwnTexture(workspace.stage, document.Shown().Mesh(), record, reason)) return false;
    document.GetHistory().ReplaceTexture(old, {record.texturePath, record.texture});
    return true;
}

void ChooseBone(Workspace& workspace, SkinDocument& document, int index) {
    warp::SelectBone(&document.Shown(), index);
    workspace.Changed();
}

bool Undo(Workspace& workspace, SkinDocument& document) {
    // The pointer leads into the history's own list, so it is used at once, before another Push
    // can change that list. From position 2, Undo returns change 1 and leaves position 1; Redo
    // then returns the same change and goes back to 2.
    const Change* change = document.GetHistory().Undo();
    if (!change) return false;
    ShowState(workspace, document, *change, true);
    workspace.Changed();
    return true;
}

bool Redo(Workspace& workspace, SkinDocument& document) {
    const Change* change = document.GetHistory().Redo();
    if (!change) return false;
    ShowState(workspace, document, *change, false);
    workspace.Changed();
    return true;
}

void MarkSaved(Workspace& workspace, SkinDocument& document) {
    // The saved position must be set first, as FollowHistory clears the mark only when the current
    // position equals it.
    document.GetHistory().MarkSaved();
    document.FollowHistory();
    workspace.Changed();
}

}  // namespace doc
