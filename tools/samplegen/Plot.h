#pragma once
// Plots of a placed skin: front view (from -z, the figure's left on the right) and side view (from +x,
// the figure's front on the right). Vertices are dots coloured by bone and lit by how much their normal
// faces the viewer; with faces, the triangles are drawn back to front instead, and a triangle whose
// winding turns away from the viewer shows red wherever it is not hidden, so inside-out parts stand out.
#include <QImage>
#include <array>
#include <vector>

#include "rm/Rasterizer.h"
#include "rm/Vector.h"

namespace samplegen {

struct PlotPoint {
    rm::Vector3 position, normal;
    int bone = 0;          // standard bone index, picks the colour
    float tu = 0, tv = 0;  // display texture coordinates, sampled as the renderer samples them
};

// `marks` (bone origins, for example) are drawn as small white crosses. Height of the image in pixels.
QImage PlotPoints(const std::vector<PlotPoint>& points, const std::vector<rm::Vector3>& marks, int height,
                  const std::vector<std::array<int, 3>>& faces = {});

// The same two views with the triangles filled from `texture` (nearest texel, z-buffered, lit from the
// viewer), to check that the texture lands where it was drawn for.
QImage PlotTextured(const std::vector<PlotPoint>& points, const std::vector<std::array<int, 3>>& faces,
                    const rm::RasterTexture& texture, int height);

}  // namespace samplegen
