#include "app/SkinUndo.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <QUndoCommand>
#include <QUndoGroup>
#include <QUndoStack>

#include "app/CommandDispatch.h"
#include "rm/Mesh.h"
#include "rm/Visual.h"
#include "scene/FaceSplitting.h"
#include "scene/SkinMesh.h"
#include "warp/EditCommands.h"
#include "warp/SkinSnapshot.h"
#include "warp/StatusReadouts.h"

namespace app {
namespace {

// Whether two snapshots show the same skin; the modified mark is the stack's business, not a change.
bool SameSkin(warp::SkinSnapshot a, const warp::SkinSnapshot& b) {
    a.modified = b.modified;
    return a == b;
}

// The skin an entry belongs to: one per stack, moved to the new mesh when the skin is replaced.
struct SkinHandle {
    rm::Mesh* mesh = nullptr;
};
using Handle = std::shared_ptr<SkinHandle>;

// An entry that is pushed once its change has been made.
class SkinEntry : public QUndoCommand {
public:
    explicit SkinEntry(const QString& text) : QUndoCommand(text) {}

protected:
    bool pushed_ = false;
};

class SkinChange : public SkinEntry {
public:
    SkinChange(Handle mesh, const SkinChangeKind& kind, warp::SkinSnapshot before, warp::SkinSnapshot after)
        : SkinEntry(QString::fromStdString(kind.name)),
          mesh_(std::move(mesh)),
          mergeId_(kind.mergeId),
          mergeDetail_(kind.mergeDetail),
          before_(std::move(before)),
          after_(std::move(after)) {}

    void undo() override { Restore(before_); }
    void redo() override {
        // The change itself has already been made when the entry is pushed.
        if (std::exchange(pushed_, true)) Restore(after_);
    }
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = dynamic_cast<const SkinChange*>(other);
        if (!next || next->mesh_ != mesh_ || next->mergeDetail_ != mergeDetail_ || next->text() != text()) return false;
        after_ = next->after_;
        return true;
    }

private:
    void Restore(const warp::SkinSnapshot& snapshot) {
        // A failed upload has been shown; the record holds the snapshot all the same.
        if (rm::Mesh* mesh = mesh_->mesh; skin::SkinRecord* r = scene::SkinRecordOf(mesh))
            (void)warp::RestoreSkin(*mesh, *r, snapshot);
    }

    Handle mesh_;  // the stack goes with the mesh, so the mesh outlives the entry
    int mergeId_;
    int mergeDetail_;
    warp::SkinSnapshot before_;
    warp::SkinSnapshot after_;
};

void Rekey(rm::Mesh* from, rm::Mesh* to);
void Detach(rm::Mesh* mesh);

// A change that put a new skin in the old one's place (face splitting): undo and redo put a skin made
// from the record as it was before or after in the place of the one shown.
class SkinReplacement : public SkinEntry {
public:
    SkinReplacement(scene::Stage& stage, Handle mesh, const std::string& name,
                    std::unique_ptr<skin::SkinRecord> before, std::unique_ptr<skin::SkinRecord> after)
        : SkinEntry(QString::fromStdString(name)),
          stage_(stage),
          mesh_(std::move(mesh)),
          before_(std::move(before)),
          after_(std::move(after)) {}

    void undo() override { Replace(*before_); }
    void redo() override {
        if (std::exchange(pushed_, true)) Replace(*after_);
    }

private:
    void Replace(const skin::SkinRecord& record) {
        rm::Mesh* old = mesh_->mesh;
        if (!old) return;
        // The old mesh dies in the replacement; its stack, which is running this, must not.
        Detach(old);
        rm::Mesh* made = scene::ReplaceSelectedSkin(stage_, record);
        Rekey(old, made ? made : old);
    }

    scene::Stage& stage_;  // the stacks are dropped before the session that owns it
    Handle mesh_;
    std::unique_ptr<skin::SkinRecord> before_;
    std::unique_ptr<skin::SkinRecord> after_;
};

struct SkinStack {
    std::unique_ptr<QUndoStack> stack;
    Handle handle;
};

struct Undo {
    QUndoGroup group;
    std::map<rm::Visual*, SkinStack, std::less<>> stacks;
    UndoItemsView view;
    bool connected = false;
};

Undo& U() {
    static Undo undo;
    return undo;
}

void ShowItems() {
    Undo& u = U();
    if (!u.view) return;
    const QUndoStack* stack = u.group.activeStack();
    const bool canUndo = stack && stack->canUndo();
    const bool canRedo = stack && stack->canRedo();
    u.view(canUndo, canUndo ? stack->undoText().toStdString() : std::string(), canRedo,
           canRedo ? stack->redoText().toStdString() : std::string());
}

void ConnectGroup() {
    Undo& u = U();
    if (u.connected) return;
    u.connected = true;
    QObject::connect(&u.group, &QUndoGroup::canUndoChanged, &u.group, [] { ShowItems(); });
    QObject::connect(&u.group, &QUndoGroup::canRedoChanged, &u.group, [] { ShowItems(); });
    QObject::connect(&u.group, &QUndoGroup::undoTextChanged, &u.group, [] { ShowItems(); });
    QObject::connect(&u.group, &QUndoGroup::redoTextChanged, &u.group, [] { ShowItems(); });
    QObject::connect(&u.group, &QUndoGroup::activeStackChanged, &u.group, [] { ShowItems(); });
}

void OnMeshDestroyed(rm::Visual* visual, void*) {
    Undo& u = U();
    if (const auto found = u.stacks.find(visual); found != u.stacks.end()) u.stacks.erase(found);
}

// markedBefore: the skin was marked before the change that makes its stack.
SkinStack* StackFor(rm::Mesh& mesh, bool markedBefore) {
    Undo& u = U();
    if (const auto found = u.stacks.find(&mesh); found != u.stacks.end()) return &found->second;
    // Without its destroy callback the stack could outlive the mesh its entries point at.
    if (rm::Failed(mesh.AddDestroyCallback(&OnMeshDestroyed, nullptr))) return nullptr;
    ConnectGroup();
    SkinStack made{std::make_unique<QUndoStack>(), std::make_shared<SkinHandle>(SkinHandle{&mesh})};
    // A skin already marked has no saved state on its stack.
    if (markedBefore) made.stack->resetClean();
    u.group.addStack(made.stack.get());
    return &u.stacks.emplace(&mesh, std::move(made)).first->second;
}

// The mesh's stack stays when the mesh dies (until Rekey gives it a mesh again).
void Detach(rm::Mesh* mesh) {
    if (U().stacks.count(mesh)) (void)mesh->DeleteDestroyCallback(&OnMeshDestroyed, nullptr);
}

// The stack of from, detached, now belongs to to; without a destroy callback on to it goes.
void Rekey(rm::Mesh* from, rm::Mesh* to) {
    Undo& u = U();
    auto node = u.stacks.extract(from);
    if (node.empty()) return;
    if (rm::Failed(to->AddDestroyCallback(&OnMeshDestroyed, nullptr))) return;
    node.key() = to;
    node.mapped().handle->mesh = to;
    u.stacks.insert(std::move(node));
}

rm::Mesh* SelectedSkinMesh(const scene::Stage& stage) {
    rm::Visual* visual = stage.picked.visual;
    rm::Mesh* mesh = visual ? visual->AsMesh() : nullptr;
    return mesh && scene::SkinRecordOf(mesh) ? mesh : nullptr;
}

// The mark the stack's position gives: off at the clean state and on everywhere else, whatever kind of
// change lies between (a split, a warp file, pose mode, the skeleton, linking, a step, a texture), so no
// change undo can take back is lost without the question.
bool ModifiedAt(const QUndoStack& stack) { return stack.cleanIndex() < 0 || stack.index() != stack.cleanIndex(); }

void FollowCleanState(const scene::Stage& stage, rm::Mesh& mesh, const QUndoStack& stack) {
    skin::SkinRecord* r = scene::SkinRecordOf(&mesh);
    if (!r) return;
    const std::uint32_t modified = ModifiedAt(stack) ? 1 : 0;
    if (r->modified == modified) return;
    r->modified = modified;
    if (SelectedSkinMesh(stage) == &mesh) warp::SetSkinTitle(stage.ui.mainWindow, *r);
}

void Step(Session& s, bool undo) {
    const scene::Stage& stage = s.workspace.stage;
    rm::Mesh* mesh = SelectedSkinMesh(stage);
    QUndoStack* stack = UndoStackOf(mesh);
    if (!stack || !(undo ? stack->canUndo() : stack->canRedo())) return;
    undo ? stack->undo() : stack->redo();
    // A replaced skin has a new mesh by now.
    if (rm::Mesh* shown = SelectedSkinMesh(stage); shown && UndoStackOf(shown) == stack)
        FollowCleanState(stage, *shown, *stack);
    RefreshSelectionUi(s);
}

}  // namespace

SkinChangeKind StepChangeKind(const Session& s, int command) {
    const warp::StepCommandDef* def = warp::FindStepCommand(command);
    if (!def) return {};
    std::string name = def->kind == warp::StepKind::Rotation ? "Rotate " : def->kind == warp::StepKind::Scale ? "Scale " : "Move ";
    int detail = (s.workspace.locks.x ? 1 : 0) | (s.workspace.locks.y ? 2 : 0) | (s.workspace.locks.z ? 4 : 0);
    if (rm::Mesh* mesh = SelectedSkinMesh(s.workspace.stage)) {
        const skin::SkinRecord& r = *scene::SkinRecordOf(mesh);
        if (r.selection < r.boneCount)
            name.append(r.boneNames[r.selection]);
        else
            name.append(r.selection == r.boneCount ? "All" : "None");
        detail |= static_cast<int>(r.selection << 4) | (r.linkPairs ? 8 : 0);
    }
    return {name, 1 + static_cast<int>(def->kind), detail};
}

void RecordSkinChange(Session& s, const SkinChangeKind& kind, const std::function<void()>& change) {
    scene::Stage& stage = s.workspace.stage;
    rm::Mesh* mesh = SelectedSkinMesh(stage);
    if (!mesh) {
        change();
        return;
    }
    const skin::SkinRecord& was = *scene::SkinRecordOf(mesh);
    const warp::SkinSnapshot before = warp::CaptureSkin(was);
    std::unique_ptr<skin::SkinRecord> wasWhole = kind.replacesSkin ? std::make_unique<skin::SkinRecord>(was) : nullptr;
    // A skin replaced by the change takes its stack along.
    if (kind.replacesSkin) Detach(mesh);
    change();
    rm::Mesh* now = SelectedSkinMesh(stage);
    if (kind.replacesSkin) {
        Rekey(mesh, now && now != mesh ? now : mesh);
        if (!now || now == mesh) return;
        SkinStack* entry = StackFor(*now, before.modified == 1);
        if (!entry) return;
        entry->stack->push(new SkinReplacement(stage, entry->handle, kind.name, std::move(wasWhole),
                                               std::make_unique<skin::SkinRecord>(*scene::SkinRecordOf(now))));
        U().group.setActiveStack(entry->stack.get());
        FollowCleanState(stage, *now, *entry->stack);
        return;
    }
    // The change may have taken the skin away or selected another: only the same skin is recorded.
    skin::SkinRecord* r = now == mesh ? scene::SkinRecordOf(mesh) : nullptr;
    if (!r) return;
    warp::SkinSnapshot after = warp::CaptureSkin(*r);
    if (SameSkin(before, after)) return;
    SkinStack* entry = StackFor(*mesh, before.modified == 1);
    if (!entry) return;
    entry->stack->push(new SkinChange(entry->handle, kind, before, std::move(after)));
    U().group.setActiveStack(entry->stack.get());
    FollowCleanState(stage, *mesh, *entry->stack);
}

QUndoGroup& UndoGroup() { return U().group; }

QUndoStack* UndoStackOf(const rm::Mesh* mesh) {
    if (!mesh) return nullptr;
    const auto& stacks = U().stacks;
    const auto found = stacks.find(mesh);
    return found == stacks.end() ? nullptr : found->second.stack.get();
}

void SelectUndoStack(const Session& s) { U().group.setActiveStack(UndoStackOf(SelectedSkinMesh(s.workspace.stage))); }

void UndoSelectedSkin(Session& s) { Step(s, true); }
void RedoSelectedSkin(Session& s) { Step(s, false); }

void MarkSkinSaved(const Session& s, const skin::SkinRecord& record) {
    for (const auto& stacked : U().stacks) {
        rm::Mesh* mesh = stacked.first->AsMesh();
        QUndoStack* stack = UndoStackOf(mesh);
        if (!stack || scene::SkinRecordOf(mesh) != &record) continue;
        stack->setClean();
        FollowCleanState(s.workspace.stage, *mesh, *stack);
        return;
    }
}

void DropAllUndoStacks() {
    Undo& u = U();
    for (auto& [visual, stack] : u.stacks) (void)visual->DeleteDestroyCallback(&OnMeshDestroyed, nullptr);
    u.stacks.clear();
    ShowItems();
}

void SetUndoItemsView(UndoItemsView view) {
    U().view = std::move(view);
    ConnectGroup();
    ShowItems();
}

}  // namespace app
