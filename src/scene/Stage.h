#pragma once
// The scene side of a workspace: the 3-D root that makes every object, the scene's frames, device and
// viewport (state::AppState), the windows the scene writes to, the picked object and the skins shown. One Stage per
// front end (the shell's workspace, the tool's, a test's); every scene call is given the one it works on.
#include <memory>
#include <string>
#include <vector>

#include "state/AppState.h"
#include "ui/Controls.h"

namespace rm {
class Frame;
class Visual;
class Light;
class Mesh;
class Root;
}  // namespace rm

namespace scene {

class ShownSkin;

// What the user picked: a visual (a skin's mesh or a light marker) with the frame that holds it and that
// frame's first light, and the white box around it. Names objects the scene holds and owns none of them,
// so anything that removes an object from the scene clears it first (ClearSelection).
struct Picked {
    rm::Frame* frame = nullptr;
    rm::Visual* visual = nullptr;
    rm::Light* light = nullptr;
    rm::Mesh* box = nullptr;
};

struct Stage {
    std::shared_ptr<rm::Root> root;
    state::AppState app;
    ui::Controls ui;
    Picked picked;
    bool showBoundingBoxes = false;
    bool lightingOn = true;
    std::string startDirectory;  // ends in a path separator once set
    // Every skin shown on this stage, each entered and removed by its ShownSkin; none owned here.
    std::vector<ShownSkin*> skins;
};

}  // namespace scene
