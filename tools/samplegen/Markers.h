#pragma once
// The light marker models: a camera (pointing along +z, where its light shines) and a unit sphere.
#include "XFile.h"

namespace samplegen {

// A box body with two film reels on top and a flared lens towards +z; 0.4 units from back to lens rim.
MarkerMesh MakeCameraMarker();
// Radius 1 about the origin, outward normals.
MarkerMesh MakeSphereMarker(int stacks, int slices);

}  // namespace samplegen
