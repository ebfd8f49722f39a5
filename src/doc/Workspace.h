#pragma once
// Everything one front end works on: the scene stage (root, scene record, windows, picked object), the
// axis locks of the warp steps and whether saving a skin writes its character file too. The shell, the
// tool and each test own one and pass it down; nothing reads it through a global.
#include "scene/Stage.h"
#include "warp/EditCommands.h"

namespace doc {

struct Workspace {
    scene::Stage stage;
    warp::AxisLocks locks;
    bool saveCmxFiles = true;
};

}  // namespace doc
