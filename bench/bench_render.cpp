// Frames per second of the software rasterizer, clear with backdrop included, in the program's default
// scene: ambient 0.1 grey, one white directional light from (2, 2, -1) towards (-1, -1, 1), the camera
// 7 units in front of the origin. Targets: the body at 800x600 >= 500 fps, at 1920x1080 >= 200 fps.
// The body is the sample adult skin when it is there, otherwise a procedural figure of similar size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "rm/Rasterizer.h"
#include "rm/Texture.h"
#include "skin/SknReader.h"
#include "skin/VertexSkinning.h"

namespace {

struct Model {
    std::vector<D3DRMVERTEX> vertices;
    std::vector<std::uint32_t> indices;
    std::shared_ptr<rm::Texture> texture;  // null: a procedural checker

    // An ellipsoid of radii r around c, with rings x segments quads.
    void Ellipsoid(rm::Vector3 c, rm::Vector3 r, int rings, int segments) {
        const auto base = std::uint32_t(vertices.size());
        for (int i = 0; i <= rings; ++i) {
            for (int j = 0; j <= segments; ++j) {
                const float th = 3.14159265f * float(i) / float(rings), ph = 6.2831853f * float(j) / float(segments);
                const rm::Vector3 u{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
                D3DRMVERTEX v;
                v.position = {c.x + r.x * u.x, c.y + r.y * u.y, c.z + r.z * u.z};
                v.normal = rm::Normalize({u.x / r.x, u.y / r.y, u.z / r.z});
                v.tu = float(j) / float(segments);
                v.tv = float(i) / float(rings);
                v.color = 0xFFFFFFFF;
                vertices.push_back(v);
            }
        }
        for (int i = 0; i < rings; ++i) {
            for (int j = 0; j < segments; ++j) {
                const std::uint32_t a = base + std::uint32_t(i * (segments + 1) + j), b = a + 1,
                                    d = a + std::uint32_t(segments + 1), e = d + 1;
                // Clockwise seen from outside, as skins are wound.
                indices.insert(indices.end(), {a, e, b, a, d, e});
            }
        }
    }
};

// About 3,000 triangles, standing 3.4 units tall around the origin.
Model ProceduralBody() {
    Model m;
    m.Ellipsoid({0, 1.45f, 0}, {0.22f, 0.27f, 0.24f}, 14, 20);     // head
    m.Ellipsoid({0, 0.55f, 0}, {0.5f, 0.7f, 0.28f}, 16, 24);       // torso
    m.Ellipsoid({0, -0.25f, 0}, {0.42f, 0.3f, 0.26f}, 10, 20);     // hips
    for (float side : {-1.0f, 1.0f}) {
        m.Ellipsoid({side * 0.75f, 0.55f, 0}, {0.12f, 0.55f, 0.12f}, 12, 14);  // arms
        m.Ellipsoid({side * 0.22f, -1.05f, 0}, {0.16f, 0.75f, 0.16f}, 14, 14);  // legs
        m.Ellipsoid({side * 0.22f, -1.85f, -0.08f}, {0.1f, 0.06f, 0.2f}, 6, 10);  // feet
    }
    return m;
}

Model SampleBodyOrProcedural() {
    const std::filesystem::path path = std::filesystem::path(PLINDRA_SAMPLES_DIR) / "adult-body.skn";
    if (std::filesystem::exists(path)) {
        if (auto record = skin::ParseSkin(path.string())) {
            skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));
            Model m;
            m.vertices = record->vertices;
            for (auto& v : m.vertices) v.color = 0xFFFFFFFF;
            for (const auto& f : record->faces)
                for (int k = 0; k < 3; ++k) m.indices.push_back(std::uint32_t(f[std::size_t(k)]));
            const std::string texture = (std::filesystem::path(PLINDRA_SAMPLES_DIR) / "adult-body.bmp").string();
            if (rm::Failed(rm::Texture::Load(texture, &m.texture)))
                std::fprintf(stderr, "bench_render: cannot read %s; the body is drawn untextured\n", texture.c_str());
            if (!m.indices.empty()) return m;
        }
    }
    return ProceduralBody();
}

// A sphere of 200,000 triangles (200 rings of 500 quads), radius 2.5.
Model BigSphere() {
    Model m;
    m.Ellipsoid({0, 0, 0}, {2.5f, 2.5f, 2.5f}, 200, 500);
    return m;
}

std::vector<std::uint32_t> Checker(int w, int h, std::uint32_t a, std::uint32_t b, int cell) {
    std::vector<std::uint32_t> t(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t[std::size_t(y * w + x)] = ((x / cell + y / cell) & 1) ? a : b;
    return t;
}

void RenderModel(benchmark::State& state, const Model& model) {
    const int width = int(state.range(0)), height = int(state.range(1));
    std::vector<std::uint32_t> color(std::size_t(width) * std::size_t(height));
    std::vector<float> depth(color.size());
    const auto skinTexels = Checker(256, 256, 0xFFD8B090, 0xFFB08060, 16);
    const auto backdropTexels = Checker(640, 480, 0xFF304050, 0xFF405060, 40);
    const rm::RasterTexture skinTexture =
        model.texture ? model.texture->Raster() : rm::RasterTexture{skinTexels.data(), 256, 256};
    const rm::RasterTexture backdrop{backdropTexels.data(), 640, 480};

    rm::RasterFrame frame;
    frame.target = {color.data(), depth.data(), width, height};
    frame.viewport = {0, 0, width, height, 0.5f, 1.0f, 100.0f};
    frame.ambientRed = frame.ambientGreen = frame.ambientBlue = 0.1f;
    rm::RasterLight sun;
    sun.type = D3DRMLIGHT_DIRECTIONAL;
    sun.direction = rm::Normalize({-1, -1, 1});  // the light sits at (2, 2, -1); directions keep in camera space
    const rm::RasterLight lights[] = {sun};
    frame.lights = lights;

    rm::DrawItem item;
    item.vertices = model.vertices.data();
    item.vertexCount = std::uint32_t(model.vertices.size());
    item.indices = model.indices.data();
    item.triangleCount = std::uint32_t(model.indices.size() / 3);
    item.modelToCamera = rm::Matrix::Translation({0, 0, 7});
    item.originCamera = {0, 0, 7};
    item.quality = D3DRMRENDER_GOURAUD;
    item.texture = &skinTexture;

    rm::Rasterizer rasterizer;
    for (auto _ : state) {
        rasterizer.Clear(frame.target, frame.viewport, D3DRMCLEAR_ALL, 0xFF000000, &backdrop);
        rasterizer.Begin(frame);
        rasterizer.Draw(item);
        rasterizer.Finish();
        benchmark::DoNotOptimize(color.data());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = double(item.triangleCount);
}

void BM_Body(benchmark::State& state) {
    static const Model body = SampleBodyOrProcedural();
    RenderModel(state, body);
}
BENCHMARK(BM_Body)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sphere200k(benchmark::State& state) {
    static const Model sphere = BigSphere();
    RenderModel(state, sphere);
}
BENCHMARK(BM_Sphere200k)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
