#pragma once
// The two view switches of the selected skin: the adult or child standard skeleton, and pose mode (the
// pose rotations applied, and rotation steps editing them). Neither changes a warp value or marks the skin
// modified; each places and uploads the skin again and puts its title up. A null mesh, or one without a
// skin record, is left alone. Menu checks and toolbar buttons follow in the caller's selection refresh.
namespace rm {
class Mesh;
}
namespace ui {
class MainWindow;
}

namespace warp {

// The title goes to window (none: nowhere).
void ToggleSkeleton(ui::MainWindow* window, rm::Mesh* mesh);
void TogglePoseMode(ui::MainWindow* window, rm::Mesh* mesh);

}  // namespace warp
