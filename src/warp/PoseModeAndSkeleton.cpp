#include "warp/PoseModeAndSkeleton.h"

#include "scene/SkinMesh.h"
#include "warp/EditCommands.h"
#include "warp/StatusReadouts.h"

namespace warp {

void ToggleSkeleton(ui::MainWindow* window, rm::Mesh* mesh) {
    skin::SkinRecord* const r = scene::SkinRecordOf(mesh);
    if (!r) return;
    skin::UseStandardSkeleton(*r, r->isAdult != 1);
    // A failed upload has been shown; the record is on the new skeleton all the same.
    static_cast<void>(PlaceAndUpload(*mesh, *r));
    SetSkinTitle(window, *r);
}

void TogglePoseMode(ui::MainWindow* window, rm::Mesh* mesh) {
    skin::SkinRecord* const r = scene::SkinRecordOf(mesh);
    if (!r) return;
    r->poseMode = r->poseMode == 0 ? 1 : 0;
    SetSkinTitle(window, *r);
    static_cast<void>(PlaceAndUpload(*mesh, *r));  // a failure has been shown
}

}  // namespace warp
