#pragma once
// The Lights menu: a white light of one of four kinds in a frame of its own under the scene, 3 units in
// front of the camera (on its line of sight, or beside it, 0.75 units apart, where lights already stand) and
// aligned with the scene, with its marker model as the frame's visual, made the
// selection. The caller runs the selection refresh afterwards.
//
//   command                          light            marker     marker quality         scale
//   ui::kCmdLightDirectional   301   directional      camera.x   D3DRMRENDER_FLAT       1
//   ui::kCmdLightParallelPoint 302   parallel point   sphere2.x  D3DRMRENDER_UNLITFLAT  0.1
//   ui::kCmdLightPoint         303   point            sphere2.x  D3DRMRENDER_UNLITFLAT  0.1
//   ui::kCmdLightSpot          304   spot             camera.x   D3DRMRENDER_FLAT       1

#include "scene/Stage.h"

namespace scene {

// 1 when the light was added. 0 after an error box ("Failed to load camera.x.\n%s", "Failed to load
// sphere2.x.\n%s", or "A failure occurred while creating a new light.\n" for any other step and for a
// command that is none of the four); the scene and the selection are then as they were.
int AddNewLight(int commandId, Stage& stage);

}  // namespace scene
