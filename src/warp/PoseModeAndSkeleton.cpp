#include "warp/PoseModeAndSkeleton.h"

#include "scene/ShownSkin.h"
#include "warp/EditCommands.h"
#include "warp/StatusReadouts.h"

namespace warp {

void ToggleSkeleton(ui::MainWindow* window, scene::ShownSkin* skin) {
    if (!skin) return;
    skin::SkinRecord& r = skin->Record();
    skin::UseStandardSkeleton(r, r.isAdult != 1);
    // A failed upload has been shown; the record is on the new skeleton all the same.
    static_cast<void>(PlaceAndUpload(skin->Mesh(), r));
    SetSkinTitle(window, r);
}

void TogglePoseMode(ui::MainWindow* window, scene::ShownSkin* skin) {
    if (!skin) return;
    skin::SkinRecord& r = skin->Record();
    r.poseMode = r.poseMode == 0 ? 1 : 0;
    SetSkinTitle(window, r);
    static_cast<void>(PlaceAndUpload(skin->Mesh(), r));  // a failure has been shown
}

}  // namespace warp
