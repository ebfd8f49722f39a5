#pragma once
// Undo and redo of the changes to skins: one QUndoStack per skin mesh, all in one group whose active
// stack is the selected skin's, so that Undo and Redo act on the skin the user sees. A stack is made with
// the skin's first change and dies with its mesh.
//
// The skin's modified mark follows the clean state: at the saved state it is off, anywhere else on, for
// every kind of change the stack holds.
#include <functional>
#include <string>

#include "app/Session.h"

class QUndoGroup;
class QUndoStack;

namespace rm {
class Mesh;
}
namespace skin {
struct SkinRecord;
}

namespace app {

struct SkinChangeKind {
    std::string name;      // the entry's text: "Rotate L_ARM"
    int mergeId = -1;      // -1: never merges; else consecutive entries of the same id and detail merge
    int mergeDetail = 0;
    bool replacesSkin = false;   // the change puts a new skin in the selected one's place (face splitting)
};

// The kind of a warp step on the selected skin ("Rotate L_ARM", "Scale All", "Move R_LEG"): steps of one
// kind (rotation, scale or offset) on the same bone with the same axis locks and linking merge.
[[nodiscard]] SkinChangeKind StepChangeKind(const Session& session, int command);

// Runs change; when the selected skin differs afterwards, pushes one entry onto its stack (or merges it
// into the top one). Without a selected skin, change simply runs.
void RecordSkinChange(Session& session, const SkinChangeKind& kind, const std::function<void()>& change);

// The stacks' group; its active stack is the one SelectUndoStack last chose.
[[nodiscard]] QUndoGroup& UndoGroup();
// The mesh's stack, or null before its first change.
[[nodiscard]] QUndoStack* UndoStackOf(const rm::Mesh* mesh);
// Makes the selected skin's stack the active one (none while no skin with a stack is selected).
void SelectUndoStack(const Session& session);

// Undo or redo on the selected skin's stack, then the read-outs, the selector and the checks follow.
void UndoSelectedSkin(Session& session);
void RedoSelectedSkin(Session& session);

// After the skin was saved: its current state is the clean one.
void MarkSkinSaved(const Session& session, const skin::SkinRecord& record);

// Deletes every stack (shutdown, tests); their meshes no longer report to them.
void DropAllUndoStacks();

// Called whenever what Undo and Redo would do changes: whether each can run and its entry's text.
using UndoItemsView = std::function<void(bool canUndo, const std::string& undoText, bool canRedo,
                                         const std::string& redoText)>;
void SetUndoItemsView(UndoItemsView view);

}  // namespace app
