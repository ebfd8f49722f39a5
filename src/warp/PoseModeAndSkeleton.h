#pragma once
// The two view switches of a skin: the adult or child standard skeleton, and pose mode (the pose rotations
// applied, and rotation steps editing them). Neither changes a warp value; each places and uploads the skin
// again and puts its title up. No skin (null): nothing. Menu checks and toolbar buttons follow in the
// caller's selection refresh.
namespace ui {
class MainWindow;
}
namespace scene {
class ShownSkin;
}

namespace warp {

// The title goes to window (none: nowhere).
void ToggleSkeleton(ui::MainWindow* window, scene::ShownSkin* skin);
void TogglePoseMode(ui::MainWindow* window, scene::ShownSkin* skin);

}  // namespace warp
