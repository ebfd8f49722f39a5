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
#include "scene/SkinMesh.h"
#include "state/AppState.h"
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

class SkinChange : public QUndoCommand {
public:
    SkinChange(rm::Mesh* mesh, const SkinChangeKind& kind, warp::SkinSnapshot before, warp::SkinSnapshot after,
               bool marks)
        : QUndoCommand(QString::fromStdString(kind.name)),
          mesh_(mesh),
          mergeId_(kind.mergeId),
          mergeDetail_(kind.mergeDetail),
          before_(std::move(before)),
          after_(std::move(after)),
          marks_(marks) {}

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
        marks_ = marks_ || next->marks_;
        return true;
    }
    [[nodiscard]] bool Marks() const { return marks_; }

private:
    void Restore(const warp::SkinSnapshot& snapshot) {
        // A failed upload has been shown; the record holds the snapshot all the same.
        if (skin::SkinRecord* r = scene::SkinRecordOf(mesh_)) (void)warp::RestoreSkin(*mesh_, *r, snapshot);
    }

    rm::Mesh* mesh_;  // outlived: the stack goes with the mesh
    int mergeId_;
    int mergeDetail_;
    warp::SkinSnapshot before_;
    warp::SkinSnapshot after_;
    bool marks_;
    bool pushed_ = false;
};

struct Undo {
    QUndoGroup group;
    std::map<rm::Visual*, std::unique_ptr<QUndoStack>, std::less<>> stacks;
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
QUndoStack* StackFor(rm::Mesh& mesh, bool markedBefore) {
    Undo& u = U();
    if (const auto found = u.stacks.find(&mesh); found != u.stacks.end()) return found->second.get();
    // Without its destroy callback the stack could outlive the mesh its entries point at.
    if (rm::Failed(mesh.AddDestroyCallback(&OnMeshDestroyed, nullptr))) return nullptr;
    ConnectGroup();
    auto stack = std::make_unique<QUndoStack>();
    // A skin already marked has no saved state on its stack.
    if (markedBefore) stack->resetClean();
    u.group.addStack(stack.get());
    return u.stacks.emplace(&mesh, std::move(stack)).first->second.get();
}

rm::Mesh* SelectedSkinMesh() {
    rm::Visual* visual = state::G().SelectedVisual;
    rm::Mesh* mesh = visual ? visual->AsMesh() : nullptr;
    return mesh && scene::SkinRecordOf(mesh) ? mesh : nullptr;
}

// The mark the stack's position gives: off at the clean state, on once an entry between marked.
bool ModifiedAt(const QUndoStack& stack) {
    const int clean = stack.cleanIndex();
    const int index = stack.index();
    if (clean < 0) return true;
    for (int i = std::min(clean, index); i < std::max(clean, index); ++i)
        if (const auto* change = dynamic_cast<const SkinChange*>(stack.command(i)); change && change->Marks())
            return true;
    return false;
}

void FollowCleanState(rm::Mesh& mesh, const QUndoStack& stack) {
    skin::SkinRecord* r = scene::SkinRecordOf(&mesh);
    if (!r) return;
    const std::uint32_t modified = ModifiedAt(stack) ? 1 : 0;
    if (r->modified == modified) return;
    r->modified = modified;
    if (SelectedSkinMesh() == &mesh) warp::SetSkinTitle(*r);
}

void Step(bool undo) {
    rm::Mesh* mesh = SelectedSkinMesh();
    QUndoStack* stack = UndoStackOf(mesh);
    if (!stack || !(undo ? stack->canUndo() : stack->canRedo())) return;
    undo ? stack->undo() : stack->redo();
    FollowCleanState(*mesh, *stack);
    RefreshSelectionUi();
}

}  // namespace

SkinChangeKind StepChangeKind(int command) {
    const warp::StepCommandDef* def = warp::FindStepCommand(command);
    if (!def) return {};
    const auto& g = state::G();
    std::string name = def->kind == warp::StepKind::Rotation ? "Rotate " : def->kind == warp::StepKind::Scale ? "Scale " : "Move ";
    int detail = (g.LockX ? 1 : 0) | (g.LockY ? 2 : 0) | (g.LockZ ? 4 : 0);
    if (rm::Mesh* mesh = SelectedSkinMesh()) {
        const skin::SkinRecord& r = *scene::SkinRecordOf(mesh);
        if (r.selection < r.boneCount)
            name.append(r.boneNames[r.selection]);
        else
            name.append(r.selection == r.boneCount ? "All" : "None");
        detail |= static_cast<int>(r.selection << 4) | (r.linkPairs ? 8 : 0);
    }
    return {name, 1 + static_cast<int>(def->kind), detail, true};
}

void RecordSkinChange(const SkinChangeKind& kind, const std::function<void()>& change) {
    rm::Mesh* mesh = SelectedSkinMesh();
    if (!mesh) {
        change();
        return;
    }
    const warp::SkinSnapshot before = warp::CaptureSkin(*scene::SkinRecordOf(mesh));
    change();
    // The change may have taken the skin away or selected another: only the same skin is recorded.
    skin::SkinRecord* r = SelectedSkinMesh() == mesh ? scene::SkinRecordOf(mesh) : nullptr;
    if (!r) return;
    warp::SkinSnapshot after = warp::CaptureSkin(*r);
    if (SameSkin(before, after)) return;
    QUndoStack* stack = StackFor(*mesh, before.modified == 1);
    if (!stack) return;
    const bool marks = after.modified == 1 && (before.modified == 0 || kind.marksModified);
    stack->push(new SkinChange(mesh, kind, before, std::move(after), marks));
    U().group.setActiveStack(stack);
    FollowCleanState(*mesh, *stack);
}

QUndoGroup& UndoGroup() { return U().group; }

QUndoStack* UndoStackOf(const rm::Mesh* mesh) {
    if (!mesh) return nullptr;
    const auto& stacks = U().stacks;
    const auto found = stacks.find(mesh);
    return found == stacks.end() ? nullptr : found->second.get();
}

void SelectUndoStack() { U().group.setActiveStack(UndoStackOf(SelectedSkinMesh())); }

void UndoSelectedSkin() { Step(true); }
void RedoSelectedSkin() { Step(false); }

void MarkSkinSaved(const skin::SkinRecord& record) {
    for (const auto& stacked : U().stacks) {
        rm::Mesh* mesh = stacked.first->AsMesh();
        QUndoStack* stack = UndoStackOf(mesh);
        if (!stack || scene::SkinRecordOf(mesh) != &record) continue;
        stack->setClean();
        FollowCleanState(*mesh, *stack);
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
