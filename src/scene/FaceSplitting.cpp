#include "scene/FaceSplitting.h"

#include <memory>
#include <utility>

#include "rm/ErrorText.h"
#include "rm/Frame.h"
#include "scene/Selection.h"
#include "scene/ShownSkin.h"
#include "scene/SkinMesh.h"
#include "scene/SkinTextures.h"
#include "skin/VertexSkinning.h"
#include "ui/ErrorBox.h"
#include "ui/StatusBar.h"

namespace scene {
namespace {

SplitFault g_fault = SplitFault::None;

bool Faulted(SplitFault at) {
    if (g_fault != at) return false;
    g_fault = SplitFault::None;
    return true;
}

// The steps after the new frame is made, the faces split or not; the copy, or null once a step has said why
// it failed.
std::unique_ptr<skin::SkinRecord> BuildSplitSkin(const Stage& stage, const skin::SkinRecord& source,
                                                 const SkinFrame& made, rm::Frame& old, ui::WorkProgress* work,
                                                 bool split = true) {
    std::unique_ptr<skin::SkinRecord> copy = Faulted(SplitFault::Clone) ? nullptr : CloneSkinRecord(source);
    if (!copy) {
        ui::ErrorBox("Failed to clone Skin structure (low memory)");
        return nullptr;
    }
    const skin::SplitOutcome outcome =
        !split                        ? skin::SplitOutcome{}
        : Faulted(SplitFault::Split) ? skin::SplitOutcome{skin::SplitStatus::Refused, "Failed to Allocate Necessary Memory\n"}
                                      : skin::SplitChosenFaces(*copy, StatusPaneProgress(stage.ui.statusBar), work);
    // Stopped by the user: the copy goes, and no message is due.
    if (outcome.status == skin::SplitStatus::Cancelled) return nullptr;
    // The source passed the same checks, so only memory can stop it here.
    if (outcome.status != skin::SplitStatus::Done) {
        ui::ErrorBox("%s", outcome.refusal.c_str());
        return nullptr;
    }
    skin::SkinVertices(*copy, skin::SkinUsesTranslations(*copy));
    if (!AddSkinGroup(*made.mesh, *copy)) return nullptr;
    if (split) {
        // The source's references stay the source's; the copy reads its own.
        copy->texture.reset();
        copy->blankTexture.reset();
        LoadSkinTextures(stage, *made.mesh, *copy);
    } else if (const auto& shown = copy->textureIsBlank == 1 ? copy->blankTexture : copy->texture; shown) {
        // The same pictures as before, whatever their files hold now.
        if (const rm::Result r = made.mesh->SetGroupTexture(copy->groupId, shown); rm::Failed(r)) {
            ui::ErrorBox("Failed to SetGroupTexture().\n%s", rm::ErrorText(r));
            return nullptr;
        }
    }
    copy->modified = split ? 0 : source.modified;
    if (!AddSkinVisual(*made.mesh, *made.frame)) return nullptr;
    SetGroupLightMode(*made.mesh, *copy, copy->lightMode);
    SetGroupFillMode(*made.mesh, *copy, copy->fillMode);
    SetGroupShadeMode(*made.mesh, *copy, copy->shadeMode);
    // Cannot fail for a finite point.
    static_cast<void>(made.frame->SetPosition(&old, {0, 0, 0}));
    return copy;
}

// A new skin made by build in a frame of its own takes skin's place; false once a step has said why not
// (the scene as it was).
template <typename Build>
bool TakeNewPlace(Stage& stage, ShownSkin& skin, const Build& build) {
    SkinFrame made;
    if (!CreateSkinFrame(stage, &made)) return false;
    std::unique_ptr<skin::SkinRecord> copy = build(made);
    if (!copy) {
        // Taken out of the scene, not only let go: the scene would keep the half-made skin.
        static_cast<void>(stage.app.scene->DeleteChild(made.frame.get()));
        return false;
    }
    // The old skin's frame leaves the scene, and with it the old mesh and record.
    skin.TakePlaceOf(ShownSkin(stage, std::move(copy), std::move(made)));
    return true;
}

}  // namespace

skin::SplitProgress StatusPaneProgress(ui::StatusBar* bar) {
    if (!bar) return {};
    return [bar](skin::SplitStage stage, std::uint32_t count) {
        if (count % kSplitProgressStride == 0) ui::SetStatusVertices(bar, "%s", skin::SplitProgressText(stage, count).c_str());
    };
}

void SplitFaces(Stage& stage, ShownSkin* skin, ui::WorkProgress* work) {
    if (!skin || !*skin) return;
    const skin::SkinRecord* record = &skin->Record();
    const skin::SplitOutcome check = skin::CheckSplit(*record);
    switch (check.status) {
    case skin::SplitStatus::Done: break;
    case skin::SplitStatus::TooManyVertices: return;
    case skin::SplitStatus::NothingChosen: ui::ErrorBox("%s", skin::kNothingChosenText); return;
    case skin::SplitStatus::Refused: ui::ErrorBox("%s", check.refusal.c_str()); return;
    case skin::SplitStatus::Cancelled: return;  // not reachable: a check does no work
    }

    static_cast<void>(TakeNewPlace(stage, *skin, [&](const SkinFrame& made) {
        return BuildSplitSkin(stage, *record, made, skin->Frame(), work);
    }));
}

bool ReplaceSkin(Stage& stage, ShownSkin& skin, const skin::SkinRecord& record) {
    if (!skin) return false;
    return TakeNewPlace(stage, skin, [&](const SkinFrame& made) {
        return BuildSplitSkin(stage, record, made, skin.Frame(), nullptr, false);
    });
}

void FailNextSplitForTesting(SplitFault fault) { g_fault = fault; }

}  // namespace scene
