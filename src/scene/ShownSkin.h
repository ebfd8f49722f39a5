#pragma once
// A skin on a stage: its record and its view, a frame under the scene holding one mesh built from the
// record. The stage knows each shown skin by its mesh, so that a pick finds the skin; the view leaves the
// scene and the stage forgets it when the shown skin goes. Whoever holds the shown skin owns the record
// (the workspace's document, a test). Move-only; the stage must outlive it.
#include <memory>

#include "scene/SkinMesh.h"
#include "scene/Stage.h"
#include "skin/SkinRecord.h"

namespace rm {
class Visual;
}

namespace scene {

class ShownSkin {
public:
    ShownSkin() = default;
    // view.mesh is already a visual of view.frame.
    ShownSkin(Stage& stage, std::unique_ptr<skin::SkinRecord> record, SkinFrame view);
    ~ShownSkin();
    ShownSkin(ShownSkin&& other) noexcept;
    ShownSkin& operator=(ShownSkin&& other) noexcept;
    ShownSkin(const ShownSkin&) = delete;
    ShownSkin& operator=(const ShownSkin&) = delete;

    [[nodiscard]] explicit operator bool() const { return record_ != nullptr; }
    [[nodiscard]] skin::SkinRecord& Record() const { return *record_; }
    [[nodiscard]] rm::Mesh& Mesh() const { return *view_.mesh; }
    [[nodiscard]] rm::Frame& Frame() const { return *view_.frame; }

    // Takes other's record and view in place of this one's, whose view leaves the scene (a split, and its
    // undo and redo): whatever holds this skin keeps it. A selection of the old view moves to the new one.
    void TakePlaceOf(ShownSkin&& other);

private:
    void Leave() noexcept;

    Stage* stage_ = nullptr;
    std::unique_ptr<skin::SkinRecord> record_;
    SkinFrame view_;
};

// The shown skin whose mesh visual is, or null (a light marker, any other model, a builder, null).
[[nodiscard]] ShownSkin* ShownSkinOf(const Stage& stage, const rm::Visual* visual);
// The picked object's skin, or null.
[[nodiscard]] ShownSkin* PickedSkin(const Stage& stage);
// ShownSkinOf's record.
[[nodiscard]] skin::SkinRecord* SkinRecordOf(const Stage& stage, const rm::Visual* visual);

}  // namespace scene
