#pragma once
// Lines and dots drawn over a rendered picture (the skeleton, guides): placed in world coordinates, seen
// through a viewport's camera, each in one flat colour, unlit, never writing depth. Depth-tested, they show
// only where nothing drawn lies in front of them; otherwise they lie over everything.
#include <vector>

#include "rm/Color.h"
#include "math/Matrix4.h"
#include "rm/Rasterizer.h"
#include "rm/Vector.h"

namespace rm {

struct OverlayLine {
    Vector3 from, to;
    Color color = 0xFFFFFFFF;
};

struct OverlayDot {
    Vector3 at;
    Color color = 0xFFFFFFFF;
    int radius = 3;  // pixels
};

struct Overlay {
    std::vector<OverlayLine> lines;
    std::vector<OverlayDot> dots;  // drawn after the lines, so that joints sit on them
    bool depthTested = false;
    int lineWidth = 2;  // pixels
};

// Draws overlay into target within viewport v, world to camera space by worldToCamera: what lies behind the
// front plane is cut off, and, depth-tested, what lies beyond the back plane or behind a drawn pixel. Gives a
// rectangle that holds every pixel written (empty when none was).
RasterRect RasterOverlay(const RasterTarget& target, const RasterViewport& v, const math::Matrix4& worldToCamera,
                         const Overlay& overlay);

}  // namespace rm
