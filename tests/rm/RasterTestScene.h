#pragma once
// Small scenes for the rasterizer tests: a canvas with its buffers, and faces placed by pixel position.
#include <cstdint>
#include <vector>

#include "rm/Rasterizer.h"

namespace rastertest {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// A light of a test scene: its record, and where it sits in camera space.
struct SceneLight : rm::LightRecord {
    rm::Vector3 position;
    rm::Vector3 direction{0, 0, 1};
};

// A target of w x h pixels with a full-size viewport; field 0.5 and front plane 1, so a point at camera
// depth z lands on pixel coordinates cx + s x / z with s = min(w, h).
struct Canvas {
    Canvas(int w, int h) : color(std::size_t(w) * std::size_t(h)), depth(color.size()) {
        target = {color.data(), depth.data(), w, h};
        viewport = {0, 0, w, h, 0.5f, 1.0f, 100.0f};
    }
    std::vector<std::uint32_t> color;
    std::vector<float> depth;
    rm::RasterTarget target;
    rm::RasterViewport viewport;
    rm::RasterDeviceState device;
    std::vector<SceneLight> lights;
    float ambient = 0;

    int W() const { return target.width; }
    int H() const { return target.height; }
    std::uint32_t At(int x, int y) const { return color[std::size_t(y) * std::size_t(W()) + std::size_t(x)]; }
    float DepthAt(int x, int y) const { return depth[std::size_t(y) * std::size_t(W()) + std::size_t(x)]; }

    // The camera-space point at depth z that projects to pixel coordinates (px, py).
    rm::Vector3 AtPixel(float px, float py, float z) const {
        const float s = float(std::min(W(), H())) * 0.5f / viewport.field;
        return {(px - float(W()) * 0.5f) * z / s, (float(H()) * 0.5f - py) * z / s, z};
    }

    void Clear(rm::Rasterizer& r, std::uint32_t background = 0xFF000000) {
        r.Clear(target, viewport, D3DRMCLEAR_TARGET | D3DRMCLEAR_ZBUFFER, background, nullptr);
    }
    // The lights as the rasterizer takes them; they point into `lights`.
    std::vector<rm::RasterLight> RasterLights() const {
        std::vector<rm::RasterLight> out;
        for (const SceneLight& l : lights) out.push_back({&l, l.position, l.direction});
        return out;
    }
    rm::RasterFrame Frame() {
        placed = RasterLights();
        rm::RasterFrame f;
        f.target = target;
        f.viewport = viewport;
        f.device = device;
        f.ambientRed = f.ambientGreen = f.ambientBlue = ambient;
        f.lights = placed;
        return f;
    }
    std::vector<rm::RasterLight> placed;  // what the last Frame handed out
};

// Vertices and triangles of one draw item, in camera space (identity transforms).
struct Mesh {
    std::vector<D3DRMVERTEX> vertices;
    std::vector<std::uint32_t> indices;
    std::uint32_t quality = D3DRMRENDER_UNLITFLAT;
    const rm::RasterTexture* texture = nullptr;
    bool twoSided = true;

    std::uint32_t Add(rm::Vector3 p, std::uint32_t color = kWhite, rm::Vector3 n = {0, 0, -1}, float tu = 0,
                      float tv = 0) {
        D3DRMVERTEX v;
        v.position = p;
        v.normal = n;
        v.tu = tu;
        v.tv = tv;
        v.color = color;
        vertices.push_back(v);
        return std::uint32_t(vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // A quad from corner points given in order around it, split into two triangles.
    void Quad(rm::Vector3 a, rm::Vector3 b, rm::Vector3 c, rm::Vector3 d, std::uint32_t color = kWhite,
              rm::Vector3 n = {0, 0, -1}) {
        const std::uint32_t i = Add(a, color, n, 0, 0), j = Add(b, color, n, 1, 0), k = Add(c, color, n, 1, 1),
                            l = Add(d, color, n, 0, 1);
        Triangle(i, j, k);
        Triangle(i, k, l);
    }
    rm::DrawItem Item() const {
        rm::DrawItem d;
        d.vertices = vertices.data();
        d.vertexCount = std::uint32_t(vertices.size());
        d.indices = indices.data();
        d.triangleCount = std::uint32_t(indices.size() / 3);
        d.quality = quality;
        d.texture = texture;
        d.twoSided = twoSided;
        return d;
    }
};

inline void Render(rm::Rasterizer& r, Canvas& c, const std::vector<const Mesh*>& meshes,
                   std::uint32_t background = 0xFF000000) {
    c.Clear(r, background);
    r.Begin(c.Frame());
    for (const Mesh* m : meshes) r.Draw(m->Item());
    r.Finish();
}

inline int Red(std::uint32_t c) { return int((c >> 16) & 0xFF); }
inline int Green(std::uint32_t c) { return int((c >> 8) & 0xFF); }
inline int Blue(std::uint32_t c) { return int(c & 0xFF); }

}  // namespace rastertest
