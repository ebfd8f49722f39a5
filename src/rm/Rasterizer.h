#pragma once
// The software rasterizer behind Viewport::Render. It knows nothing of frames: the viewport hands it
// camera-space batches, camera-space lights and the device's settings, and it fills a 32-bit colour
// buffer (0xAARRGGBB, row 0 at the top) and a float depth buffer.
//
// Conventions: camera space is left-handed, +x right, +y up, +z into the screen, the eye at the origin.
// A camera-space point (x, y, z) with z > 0 lands on pixel coordinates
//     sx = cx + s * x / z,   sy = cy - s * y / z,
// with cx = viewport.x + viewport.width / 2, cy = viewport.y + viewport.height / 2 and
// s = (min(viewport.width, viewport.height) / 2) / field. Pixel (i, j) covers [i, i+1) x [j, j+1): it is
// drawn when its centre (i + 0.5, j + 0.5) is inside a triangle (top-left fill rule on shared edges).
// Depth stored per pixel is z/w of ProjectToScreen: 0 at the front plane, 1 at the back plane; a pixel is
// written when its depth is less than the stored one.
//
// A face is front-facing when its corners, in list order, give (b - a) x (c - a) pointing towards the eye
// (dot with a, in camera space, below 0). Items that are not two-sided skip back-facing faces. Under a
// mirroring modelToCamera (negative determinant) the rule turns round, so that a face keeps the side it
// shows in model space.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "math/Matrix4.h"
#include "rm/Color.h"
#include "rm/Light.h"
#include "rm/RenderQuality.h"
#include "rm/Vector.h"
#include "rm/Vertex.h"

namespace rm {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct RasterViewport {
    int x = 0, y = 0, width = 0, height = 0;  // pixels of the target
    float field = 0.5f;                        // half-extent at distance 1 along the smaller side
    float front = 1.0f;                        // front clipping plane (camera z)
    float back = 100.0f;                       // back clipping plane (camera z)
};

// Homogeneous screen coordinates: x/w and y/w are pixels, z/w the depth in 0..1, w = camera z.
inline Vector4 ProjectToScreen(const RasterViewport& v, Vector3 p) {
    const float s = (float(v.width < v.height ? v.width : v.height) * 0.5f) / v.field;
    const float cx = float(v.x) + float(v.width) * 0.5f;
    const float cy = float(v.y) + float(v.height) * 0.5f;
    const float q = v.back / (v.back - v.front);
    return {cx * p.z + s * p.x, cy * p.z - s * p.y, (p.z - v.front) * q, p.z};
}

struct RasterTarget {
    std::uint32_t* color = nullptr;  // width * height, row-major, 0xAARRGGBB
    float* depth = nullptr;          // width * height
    int width = 0, height = 0;
};

// Target pixels [x0, x1) x [y0, y1).
struct RasterRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const RasterRect&) const = default;
};

struct RasterTexture {
    const std::uint32_t* texels = nullptr;  // width * height, 0xAARRGGBB, row 0 is tv = 0 (the picture's bottom)
    int width = 0, height = 0;
};

// The device's settings that change how pixels come out.
struct RasterDeviceState {
    std::uint32_t colorModel = D3DCOLOR_RGB;  // D3DCOLOR_MONO: lighting as grey levels
    int shades = 256;                          // lighting levels per channel (mono: grey levels)
    bool dither = false;                       // ordered dithering of the quantised result
    std::uint32_t textureQuality = D3DRMTEXTURE_NEAREST;
    std::uint32_t renderMode = D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY;
};

// One light in camera space: the light's own record, and where its frame puts it. The sum of the lights
// is clamped per pixel.
struct RasterLight {
    const LightRecord* light = nullptr;  // must stay valid until Rasterizer::Finish returns
    Vector3 position;                    // point, spot, parallel point
    Vector3 direction{0, 0, 1};          // unit; directional and spot shine along it
};

// A batch of triangles sharing a transform, a texture and a render quality. Every pointer must stay
// valid until Rasterizer::Finish returns.
struct DrawItem {
    const D3DRMVERTEX* vertices = nullptr;  // positions and normals in model space
    std::uint32_t vertexCount = 0;
    const std::uint32_t* indices = nullptr;  // 3 per triangle, each < vertexCount
    std::uint32_t triangleCount = 0;
    math::Matrix4 modelToCamera;                    // positions
    math::Matrix4 normalToCamera;                   // normals (inverse transpose of the linear part), renormalised
    Vector3 originCamera;                    // the model origin in camera space (parallel point lights)
    std::uint32_t quality = D3DRMRENDER_GOURAUD;
    const RasterTexture* texture = nullptr;  // null: colour only
    Color tint = 0xFFFFFFFF;                 // multiplied into every vertex colour, alpha included
    bool twoSided = true;
};

struct RasterFrame {
    RasterTarget target;
    RasterViewport viewport;
    RasterDeviceState device;
    float ambientRed = 0, ambientGreen = 0, ambientBlue = 0;  // sum of the ambient lights
    std::span<const RasterLight> lights;                     // the other lights; copied by Begin (not their records)
};

// Which pixel loops draw. The scalar loops are the reference; the others do several pixels a step with
// the very same operations and give the same bits. kAuto takes PLINDRA_RASTER_PATH (scalar, sse2 or
// avx2) when it is set, else the widest the CPU has; a path the CPU lacks falls back to the next one.
enum class RasterPath { kAuto, kScalar, kSse2, kAvx2 };

// The path a rasterizer asked for `asked` draws with on this CPU.
RasterPath ChooseRasterPath(RasterPath asked);

class Rasterizer {
public:
    // threads 0: one per core the calling thread may run on.
    explicit Rasterizer(unsigned threads = 0, RasterPath path = RasterPath::kAuto);
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Clears the viewport rectangle of the target at once, spread over the cores: colour to the
    // background colour or, when an image is given, to that image stretched over the rectangle, upright (its
    // last row at the top); depth to 1.
    void Clear(const RasterTarget& target, const RasterViewport& viewport, std::uint32_t flags,
               Color background, const RasterTexture* image);
    // The same within the rectangles only (cut to the viewport; they must not overlap): each pixel there
    // gets what the whole clear gives it, the image still stretched over the whole viewport.
    void Clear(const RasterTarget& target, const RasterViewport& viewport, std::uint32_t flags,
               Color background, const RasterTexture* image, std::span<const RasterRect> rects);

    // A frame is Begin, any number of Draw, then Finish, which does the work and returns when every pixel
    // is written. Faces whose alpha is below 1 are blended after the opaque ones, back to front.
    void Begin(const RasterFrame& frame);
    void Draw(const DrawItem& item);
    void Finish();
    // After Finish: for each item that put primitives down, in the order drawn, a rectangle that holds
    // every pixel it may have written (within the viewport).
    const std::vector<RasterRect>& DrawnRects() const;
    RasterPath Path() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rm
