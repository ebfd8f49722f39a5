#pragma once
// The headless default scene that plindra-cli render, the render benchmarks and the render fuzz target
// draw: the program's fixed scene, a device and viewport without a window, and a placed skin hung into it
// as one mesh group. Not the program's own scene code (the window's device, the skin's scene objects):
// these helpers only make what a picture of one skin needs.
//
// Each step returns an Outcome: success, or the first failing call's code and which step it was, so that
// each caller words its own message. On failure *out is left untouched and nothing is left behind in the
// caller's frames.
#include <cstdint>
#include <memory>
#include <span>

#include "rm/Result.h"
#include "rm/Root.h"
#include "skin/SkinRecord.h"

namespace scene {

enum class Step {
    None,
    Scene,         // a frame, light or the marker's builder of the default scene
    Marker,        // loading camera.x
    View,          // the device, one of its settings, the viewport or its back plane
    SkinFrame,     // the skin's own frame
    SkinMesh,      // its mesh
    SkinGroup,     // its one group (faces naming vertices the mesh does not have, for example)
    SkinVertices,  // uploading the vertices
    SkinQuality,   // the group's render quality
    SkinTexture,   // the group's texture
    SkinVisual,    // hanging the mesh on its frame
    SkinTurn,      // turning the skin's frame
    Draw,          // a frame's Move, Clear, Render or Update
};

// A few words naming the step, for diagnostics ("camera.x", "the skin's group").
const char* StepName(Step step);

struct [[nodiscard]] Outcome {
    rm::Result result = D3DRM_OK;
    Step step = Step::None;  // the step that failed; None on success
    bool Failed() const { return rm::Failed(result); }
};

// The program's start-up scene: `scene` (root) holds the ambient light (0.1 grey) and the backdrop
// talvex.bmp when that loads (no backdrop and no failure when it does not); `light`, under scene at
// (2, 2, -1) facing (-1, -1, 1) with up (0, 1, 0), holds the white directional light and its marker
// camera.x drawn D3DRMRENDER_FLAT; `pivot` at the origin of scene; `camera` under pivot at (0, 0, -7).
struct DefaultScene {
    std::shared_ptr<rm::Frame> scene, light, pivot, camera;
};

struct DefaultSceneOptions {
    bool marker = true;    // load camera.x (a failure to load it is Step::Marker)
    bool backdrop = true;  // look for talvex.bmp
};

Outcome BuildDefaultScene(rm::Root& root, const DefaultSceneOptions& options, DefaultScene* out);

// The device and viewport of the tool. The viewport is width x height and sees through camera; the
// device is that plus margin pixels on every side (a fuzz target checks that nothing is drawn there).
struct ViewSettings {
    int width = 800, height = 600;
    int margin = 0;
    std::uint32_t colorModel = D3DCOLOR_RGB;
    int shades = 256;
    bool dither = false;
    std::uint32_t textureQuality = D3DRMTEXTURE_LINEAR;  // the tool and the program draw bilinear
    unsigned threads = 0;                                // as rm::Device::Create: 0 is one per core
    float back = 5000;                                   // the back clipping plane
};

// Blended and sorted transparency, as every device of the program.
struct View {
    std::shared_ptr<rm::Device> device;
    std::shared_ptr<rm::Viewport> viewport;
};

Outcome CreateDefaultView(rm::Root& root, const std::shared_ptr<rm::Frame>& camera, const ViewSettings& settings,
                          View* out);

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

// One frame as the tool makes it: Move(1), Clear(D3DRMCLEAR_ALL), Render(scene), Update.
Outcome DrawFrame(rm::Frame& scene, const View& view);

}  // namespace scene
