/*
 * Keeps the stage's list of skins in step with the objects that show them. The list holds bare
 * addresses, so construction appends this object, a move writes the new address into the old one's
 * slot, and destruction or being assigned over runs Leave, which takes the view out of the scene.
 * The lookups at the end go the other way, from a visual to its skin, by comparing mesh addresses.
 */
#include "scene/ShownSkin.h"

#include <algorithm>
#include <utility>

#include "rm/Frame.h"
#include "rm/Mesh.h"
#include "scene/Selection.h"

namespace scene {

ShownSkin::ShownSkin(Stage& stage, std::unique_ptr<skin::SkinRecord> record, SkinFrame view)
    : stage_(&stage), record_(std::move(record)), view_(std::move(view)) {
    stage_->skins.push_back(this);
}

ShownSkin::~ShownSkin() { Leave(); }

ShownSkin::ShownSkin(ShownSkin&& other) noexcept
    : stage_(other.stage_), record_(std::move(other.record_)), view_(std::move(other.view_)) {
    if (stage_) std::replace(stage_->skins.begin(), stage_->skins.end(), &other, this);
    // With no stage left, Leave returns at once when other is destroyed, so the moved view stays
    // in the scene.
    other.stage_ = nullptr;
}

ShownSkin& ShownSkin::operator=(ShownSkin&& other) noexcept {
    if (this == &other) return *this;
    Leave();
    stage_ = std::exchange(other.stage_, nullptr);
    record_ = std::move(other.record_);
    view_ = std::move(other.view_);
    if (stage_) std::replace(stage_->skins.begin(), stage_->skins.end(), &other, this);
    return *this;
}

void ShownSkin::TakePlaceOf(ShownSkin&& other) {
    if (this == &other || !other) return;
    // Asked before the move, because the assignment runs Leave, which clears the selection and
    // drops the old mesh.
    const bool picked = stage_ && view_.mesh && stage_->picked.visual == view_.mesh.get();
    *this = std::move(other);
    if (picked) SelectObject(*stage_, view_.mesh.get(), view_.frame.get());
}

void ShownSkin::Leave() noexcept {
    if (!stage_) return;
    Stage& stage = *stage_;
    stage_ = nullptr;
    stage.skins.erase(std::remove(stage.skins.begin(), stage.skins.end(), this), stage.skins.end());
    // Must come before DeleteChild: the selection holds plain pointers into this frame, and its
    // box is taken out through it.
    if (view_.frame && stage.picked.frame == view_.frame.get()) ClearSelection(stage);
    // Out of the scene, not only let go: the scene would keep the frame.
    if (view_.frame)
        if (rm::Frame* parent = view_.frame->GetParent()) static_cast<void>(parent->DeleteChild(view_.frame.get()));
    view_ = {};
    record_.reset();
}

ShownSkin* ShownSkinOf(const Stage& stage, const rm::Visual* visual) {
    if (!visual) return nullptr;
    const auto found = std::find_if(stage.skins.begin(), stage.skins.end(),
                                    [visual](const ShownSkin* s) { return &s->Mesh() == visual; });
    return found == stage.skins.end() ? nullptr : *found;
}

ShownSkin* PickedSkin(const Stage& stage) { return ShownSkinOf(stage, stage.picked.visual); }

skin::SkinRecord* SkinRecordOf(const Stage& stage, const rm::Visual* visual) {
    ShownSkin* shown = ShownSkinOf(stage, visual);
    return shown ? &shown->Record() : nullptr;
}

}  // namespace scene
