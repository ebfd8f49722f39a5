#include "scene/FaceSplitting.h"

#include <memory>
#include <utility>

#include "rm/ErrorText.h"
#include "rm/Frame.h"
#include "scene/Selection.h"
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

// The steps after the new frame is made, the faces split or not; false once a step has said why it failed.
bool BuildSplitSkin(const Stage& stage, const skin::SkinRecord& source, const SkinFrame& made, rm::Frame& selected,
                    ui::WorkProgress* work, bool split = true) {
    std::unique_ptr<skin::SkinRecord> copy = Faulted(SplitFault::Clone) ? nullptr : CloneSkinRecord(source);
    if (!copy) {
        ui::ErrorBox("Failed to clone Skin structure (low memory)");
        return false;
    }
    const skin::SplitOutcome outcome =
        !split                        ? skin::SplitOutcome{}
        : Faulted(SplitFault::Split) ? skin::SplitOutcome{skin::SplitStatus::Refused, "Failed to Allocate Necessary Memory\n"}
                                      : skin::SplitChosenFaces(*copy, StatusPaneProgress(stage.ui.statusBar), work);
    // Stopped by the user: the copy goes, and no message is due.
    if (outcome.status == skin::SplitStatus::Cancelled) return false;
    // The source passed the same checks, so only memory can stop it here.
    if (outcome.status != skin::SplitStatus::Done) {
        ui::ErrorBox("%s", outcome.refusal.c_str());
        return false;
    }
    skin::SkinVertices(*copy, skin::SkinUsesTranslations(*copy));
    if (!AddSkinGroup(*made.mesh, *copy)) return false;
    if (split) {
        // The source's references stay the source's; the copy reads its own.
        copy->texture.reset();
        copy->blankTexture.reset();
        LoadSkinTextures(stage, *made.mesh, *copy);
    } else if (const auto& shown = copy->textureIsBlank == 1 ? copy->blankTexture : copy->texture; shown) {
        // The same pictures as before, whatever their files hold now.
        if (const rm::Result r = made.mesh->SetGroupTexture(copy->groupId, shown); rm::Failed(r)) {
            ui::ErrorBox("Failed to SetGroupTexture().\n%s", rm::ErrorText(r));
            return false;
        }
    }
    copy->modified = split ? 0 : source.modified;
    const std::uint32_t light = copy->lightMode, fill = copy->fillMode, shade = copy->shadeMode;
    if (!AttachSkinRecord(*made.mesh, *made.frame, copy)) return false;
    SetGroupLightMode(made.mesh.get(), light);
    SetGroupFillMode(made.mesh.get(), fill);
    SetGroupShadeMode(made.mesh.get(), shade);
    // Cannot fail for a finite point.
    static_cast<void>(made.frame->SetPosition(&selected, {0, 0, 0}));
    return true;
}

}  // namespace

skin::SplitProgress StatusPaneProgress(ui::StatusBar* bar) {
    if (!bar) return {};
    return [bar](skin::SplitStage stage, std::uint32_t count) {
        if (count % kSplitProgressStride == 0) ui::SetStatusVertices(bar, "%s", skin::SplitProgressText(stage, count).c_str());
    };
}

void SplitFaces(Stage& stage, rm::Mesh* mesh, ui::WorkProgress* work) {
    state::AppState& app = stage.app;
    rm::Frame* selected = stage.picked.frame;
    const skin::SkinRecord* record = mesh && selected ? SkinRecordOf(mesh) : nullptr;
    if (!record) return;
    const skin::SplitOutcome check = skin::CheckSplit(*record);
    switch (check.status) {
    case skin::SplitStatus::Done: break;
    case skin::SplitStatus::TooManyVertices: return;
    case skin::SplitStatus::NothingChosen: ui::ErrorBox("%s", skin::kNothingChosenText); return;
    case skin::SplitStatus::Refused: ui::ErrorBox("%s", check.refusal.c_str()); return;
    case skin::SplitStatus::Cancelled: return;  // not reachable: a check does no work
    }

    SkinFrame made;
    if (!CreateSkinFrame(stage, &made)) return;
    if (!BuildSplitSkin(stage, *record, made, *selected, work)) {
        // Taken out of the scene, not only let go: the scene would keep the half-made skin.
        static_cast<void>(app.scene->DeleteChild(made.frame.get()));
        return;
    }
    // The old skin's frame leaves the scene, and with it the old mesh and record.
    DeleteSelected(stage);
    SelectObject(stage, made.mesh.get(), made.frame.get());
}

rm::Mesh* ReplaceSelectedSkin(Stage& stage, const skin::SkinRecord& record) {
    state::AppState& app = stage.app;
    rm::Frame* selected = stage.picked.frame;
    if (!selected || !SkinRecordOf(stage.picked.visual)) return nullptr;
    SkinFrame made;
    if (!CreateSkinFrame(stage, &made)) return nullptr;
    if (!BuildSplitSkin(stage, record, made, *selected, nullptr, false)) {
        static_cast<void>(app.scene->DeleteChild(made.frame.get()));
        return nullptr;
    }
    DeleteSelected(stage);
    SelectObject(stage, made.mesh.get(), made.frame.get());
    return made.mesh.get();
}

void FailNextSplitForTesting(SplitFault fault) { g_fault = fault; }

}  // namespace scene
