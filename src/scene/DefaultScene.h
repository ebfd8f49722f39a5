#pragma once
// One frame drawn (the program's frame loop and plindra-cli render), and, for the render benchmarks and
// the render fuzz target, which draw the program's fixed scene (scene/DeviceAndScene.h) without windows or
// files, a placed model hung into it as one mesh group.
//
// Each step returns an Outcome: success, or the first failing call's code and which step it was, so that
// each caller words its own message. On failure *out is left untouched and nothing is left behind in the
// caller's frames.
#include <cstdint>
#include <memory>
#include <span>

#include "rm/Overlay.h"
#include "rm/Result.h"
#include "rm/Root.h"
#include "scene/DeviceAndScene.h"
#include "skin/SkinRecord.h"

namespace scene {

// How a skin's mesh is drawn, and how its frame is turned (degrees, yaw about y first, then pitch about x).
struct SkinLook {
    std::uint32_t quality = D3DRMRENDER_GOURAUD;
    std::shared_ptr<rm::Texture> texture;  // may be null: drawn untextured
    float yawDegrees = 0, pitchDegrees = 0;
};

struct SkinMesh {
    std::shared_ptr<rm::Frame> frame;  // under the parent given, holding mesh
    std::shared_ptr<rm::Mesh> mesh;
    rm::GroupIndex group = 0;          // the mesh's one group
};

// A frame of its own under parent with one mesh of one group: the vertices as they are (model space,
// after SkinVertices) and the faces' three indices each. An index outside the vertices is Step::SkinGroup.
Outcome AddSkinMesh(rm::Root& root, rm::Frame& parent, std::span<const D3DRMVERTEX> vertices,
                    std::span<const skin::Face> faces, const SkinLook& look, SkinMesh* out);
// The same for a placed record: its vertices and faces.
Outcome AddSkinMesh(rm::Root& root, rm::Frame& parent, const skin::SkinRecord& record, const SkinLook& look,
                    SkinMesh* out);

// One frame as the program draws it: Move(1), Clear(D3DRMCLEAR_ALL), Render(scene), the overlay when one
// is given (the skeleton), Update.
Outcome DrawFrame(rm::Frame& scene, const View& view, const rm::Overlay* overlay = nullptr);

}  // namespace scene
