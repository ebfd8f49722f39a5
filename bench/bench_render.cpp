// Frames per second of the 3-D layer drawing what plindra-cli render draws, the way it draws it, built
// by the same calls (scene/DefaultScene.h): the default scene (ambient 0.1 grey, one white directional
// light at (2, 2, -1) towards (-1, -1, 1) with its camera marker, the camera 7 units in front of the
// origin, the backdrop stretched over the viewport), the device's settings of the tool (bilinear texture
// filtering, 256 shades, no dither, blended and sorted transparency, back plane at 5000), and each frame
// as the tool makes it: Move, Clear(D3DRMCLEAR_ALL), Render, Update. Threads: one per core of the CPU
// affinity mask, so `taskset -c 0` measures one core.
//
// BM_Body: the sample adult skin (a procedural figure of similar size when it is missing). Targets:
// 800x600 >= 500 fps, 1920x1080 >= 200 fps.
// BM_Sphere/64/48/2000 shows what a frame costs beyond its pixels (the pool, setup of the frame).
// BM_Sphere/W/H/N: the work of `gl_anchor --width W --height H --tris N` (the software OpenGL anchor
// that scripts/bench-vs-anchor runs beside it): a UV sphere of N triangles with its tessellation and
// texture coordinates, the same 256x256 texture, Gouraud lighting, and a radius that makes it cover as
// much of the picture as the anchor's sphere (its own count of lit pixels: 37.5 % at 800x600, 28.2 % at
// 1920x1080). The "coverage" counter checks that: the share of the viewport's pixels whose depth the
// last frame wrote (the clear sets depth to 1 and only drawn pixels get less), counted once after the
// timing. Counted without the light's marker the sphere covers 37.5 % and 28.1 %; the marker adds 0.2 %.
#include <benchmark/benchmark.h>

#include <QImage>

#include <atomic>
#include <functional>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "rm/ErrorText.h"
#include "rm/RasterThreadPool.h"
#include "rm/Root.h"
#include "scene/DefaultScene.h"
#include "skin/SkinRecord.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"

namespace {

constexpr float kPi = 3.14159265358979f;

struct Model {
    std::vector<D3DRMVERTEX> vertices;
    std::vector<skin::Face> faces;
    std::shared_ptr<rm::Texture> texture;

    // An ellipsoid of radii r around c, with rings x segments quads.
    void Ellipsoid(rm::Vector3 c, rm::Vector3 r, int rings, int segments) {
        const auto base = int(vertices.size());
        for (int i = 0; i <= rings; ++i) {
            for (int j = 0; j <= segments; ++j) {
                const float th = kPi * float(i) / float(rings), ph = 2 * kPi * float(j) / float(segments);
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
                const int a = base + i * (segments + 1) + j, b = a + 1, d = a + segments + 1, e = d + 1;
                // (b - a) x (c - a) along the outward normal, as skins are wound.
                faces.push_back({a, b, d});
                faces.push_back({b, e, d});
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

// Placed on the adult skeleton as plindra-cli render places it, with the bitmap beside it.
Model SampleBodyOrProcedural() {
    const std::filesystem::path path = std::filesystem::path(PLINDRA_SAMPLES_DIR) / "adult-body.skn";
    if (std::filesystem::exists(path)) {
        if (auto parsed = skin::TryParseSkin(path.string()); parsed.record) {
            skin::SkinRecord& record = *parsed.record;
            skin::UseStandardSkeleton(record, true);
            skin::SkinVertices(record, skin::SkinUsesTranslations(record));
            Model m;
            m.vertices = record.vertices;
            m.faces = record.faces;
            const std::string texture = (std::filesystem::path(PLINDRA_SAMPLES_DIR) / "adult-body.bmp").string();
            if (rm::Failed(rm::Texture::Load(texture, &m.texture)))
                std::fprintf(stderr, "bench_render: cannot read %s; the body is drawn untextured\n", texture.c_str());
            if (!m.faces.empty()) return m;
        } else {
            std::fprintf(stderr, "bench_render: %s; drawing a procedural body\n", parsed.refusal.c_str());
        }
    }
    return ProceduralBody();
}

// The anchor's sphere: its choice of slices and stacks for n triangles (2 * slices * (stacks - 1) of
// them, one triangle per quad at the poles), its texture coordinates (u 0..4 around, v 0..2 from the
// north pole, wrapping) and its texture.
Model AnchorSphere(int n, float radius) {
    const int half = std::max(n / 2, 6);
    int slices = 0, rows = 0;
    double best = 1e9;
    for (int r = 2; r <= half / 3; ++r) {
        if (half % r) continue;
        const double q = std::fabs(std::log((double(half) / r) / (2.0 * r)));
        if (q < best) {
            best = q;
            rows = r;
            slices = half / r;
        }
    }
    if (best > std::log(1.7)) {
        rows = std::max(2, int(std::lround(std::sqrt(half / 2.0))));
        slices = std::max(3, half / rows);
    }
    const int stacks = rows + 1;
    Model m;
    for (int i = 0; i <= stacks; ++i) {
        const double th = 3.14159265358979323846 * i / stacks;
        for (int j = 0; j <= slices; ++j) {
            const double ph = 2.0 * 3.14159265358979323846 * j / slices;
            const rm::Vector3 u{float(std::sin(th) * std::cos(ph)), float(std::cos(th)), float(std::sin(th) * std::sin(ph))};
            D3DRMVERTEX v;
            v.position = u * radius;
            v.normal = u;
            v.tu = float(j) / float(slices) * 4.0f;
            v.tv = float(i) / float(stacks) * 2.0f;
            v.color = 0xFFFFFFFF;
            m.vertices.push_back(v);
        }
    }
    const auto id = [&](int i, int j) { return i * (slices + 1) + j; };
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            const int a = id(i, j), b = id(i, j + 1), c = id(i + 1, j), d = id(i + 1, j + 1);
            // (b - a) x (c - a) along the outward normal, as skins are wound.
            if (i != 0) m.faces.push_back({a, b, c});
            if (i != stacks - 1) m.faces.push_back({b, d, c});
        }
    }
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const bool check = ((x >> 5) ^ (y >> 5)) & 1;
            image.setPixel(x, y, check ? qRgb(230, 200, 120) : qRgb(40 + x / 2, 60 + y / 2, 180));
        }
    }
    if (rm::Failed(rm::Texture::FromImage(image, &m.texture)))
        std::fprintf(stderr, "bench_render: cannot make the sphere's texture; it is drawn untextured\n");
    return m;
}

// The radius at which a sphere 7 units in front of the camera spans 0.8 of the viewport's height, as
// the anchor's does: its silhouette's half-angle has tangent 0.8 * field (field 0.5, the default).
float MatchedRadius() { return 7.0f * std::sin(std::atan(0.8f * 0.5f)); }

// plindra-cli render's scene and device, with the model put in it as the tool puts a skin.
struct Scene {
    std::shared_ptr<rm::Root> root = rm::Root::Create();
    scene::DefaultScene frames;
    scene::View view;
    std::string error;  // the first step that failed

    bool Check(scene::Outcome outcome) {
        if (outcome.Failed() && error.empty())
            error = std::string(scene::StepName(outcome.step)) + ": " + rm::ErrorText(outcome.result);
        return !outcome.Failed();
    }

    Scene(const Model& model, int width, int height) {
        scene::ViewSettings settings;
        settings.width = width;
        settings.height = height;
        const scene::SkinLook look{D3DRMRENDER_GOURAUD, model.texture};
        scene::SkinMesh mesh;
        if (Check(scene::BuildDefaultScene(*root, {}, &frames)) &&
            Check(scene::CreateDefaultView(*root, frames.camera, settings, &view)) &&
            Check(scene::AddSkinMesh(*root, *frames.scene, model.vertices, model.faces, look, &mesh)) &&
            !frames.scene->GetSceneBackgroundImage())
            error = "talvex.bmp: no backdrop";  // the figures would be of a picture without it
    }

    bool Frame() { return Check(scene::DrawFrame(*frames.scene, view)); }

    // The share of the viewport's pixels the last frame drew (depth below the cleared 1).
    double Coverage() const {
        const float* depth = view.device->Depth();
        const std::size_t n = std::size_t(view.device->GetWidth()) * std::size_t(view.device->GetHeight());
        std::size_t drawn = 0;
        for (std::size_t i = 0; i < n; ++i) drawn += depth[i] < 1.0f;
        return double(drawn) / double(n);
    }
};

void RenderModel(benchmark::State& state, const Model& model) {
    Scene s(model, int(state.range(0)), int(state.range(1)));
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!s.Frame()) {
            state.SkipWithError(s.error.c_str());
            return;
        }
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = double(model.faces.size());
    state.counters["threads"] = double(rm::RasterThreadPool::AllowedCores());  // the devices' pool size
    state.counters["coverage"] = s.Coverage();
}

void BM_Body(benchmark::State& state) {
    static const Model body = SampleBodyOrProcedural();
    RenderModel(state, body);
}
BENCHMARK(BM_Body)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sphere(benchmark::State& state) {
    const Model sphere = AnchorSphere(int(state.range(2)), MatchedRadius());
    RenderModel(state, sphere);
}
BENCHMARK(BM_Sphere)
    ->Args({64, 48, 2000})
    ->Args({800, 600, 2000})
    ->Args({1920, 1080, 2000})
    ->Args({1920, 1080, 200000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The pool's own cost: one job of as many empty tasks as it has threads, back to back (a frame runs five
// or so jobs). Target: a 64 x 48 frame spends no more than 20 us in the pool.
void BM_PoolJob(benchmark::State& state) {
    rm::RasterThreadPool pool(0);
    std::atomic<unsigned> sum{0};
    const std::function<void(unsigned)> task = [&](unsigned t) { sum.fetch_add(t, std::memory_order_relaxed); };
    for (auto _ : state) pool.Run(pool.Size(), task);
    benchmark::DoNotOptimize(sum.load());
    state.counters["threads"] = double(pool.Size());
}
BENCHMARK(BM_PoolJob)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
