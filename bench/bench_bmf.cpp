// Reading and writing a large binary mesh. Target: reading a 100,000-vertex binary mesh from memory at
// 1 GB/s or more on one core (it is a copy of arrays with checks). The mesh is generated: 29 bones of 3500
// vertices each (101,500 regular vertices), 300 blends per bone below the root, two faces per vertex.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "skeleton/StandardSkeletons.h"
#include "skin/BmfReader.h"
#include "skin/SkinReading.h"
#include "skin/BmfWriter.h"

#include <unistd.h>

namespace {

constexpr std::uint32_t kVerticesPerBone = 3500;
// The root gets none, so the mesh has 28 x 300 = 8,400 blends.
constexpr std::uint32_t kBlendsPerBone = 300;

// Builds the record directly in memory, without parsing anything. The counts are set first and the
// loops below fill the arrays from them, so a changed count changes its array with it.
skin::SkinRecord MakeRecord() {
    skel::buildSkeletons();
    skin::SkinRecord r;
    r.skinName = "bench-body";
    r.textureName = "xskin-bench-body";
    r.boneCount = skel::kStandardBoneCount;
    r.vertexCount = r.boneCount * kVerticesPerBone;
    r.blendCount = (r.boneCount - 1) * kBlendsPerBone;
    r.uvCount = r.vertexCount;
    r.faceCount = 2 * r.vertexCount;
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        r.boneNames[k] = skel::AdultBoneDefs[k].name;
        skin::SkinBone& b = r.bones[k];
        b.nameIndex = k;
        // Vertices lie bone after bone without gaps: bone 2 owns 7000 to 10499.
        b.firstVertex = k * kVerticesPerBone;
        b.vertexCount = kVerticesPerBone;
        // Blend runs start at bone 1, hence k - 1: bone 1 begins at 0, bone 2 at 300. The root has
        // no run and carries 0xFFFFFFFF, the unsigned form of -1, as its first blend.
        b.firstBlend = k == 0 ? 0xFFFFFFFFu : (k - 1) * kBlendsPerBone;
        b.blendCount = k == 0 ? 0 : kBlendsPerBone;
    }
    for (std::uint32_t f = 0; f < r.faceCount; ++f) {
        // Two faces share each start vertex: f = 0 gives (0, 1, 2) and f = 1 gives (0, 2, 1). The
        // modulus keeps a + 2 within the vertices, so the last two pairs start again at 0 and 1.
        const auto a = static_cast<std::int32_t>((f / 2) % (r.vertexCount - 2));
        r.faces.push_back({a, a + 1 + static_cast<std::int32_t>(f & 1), a + 2 - static_cast<std::int32_t>(f & 1)});
    }
    for (std::uint32_t i = 0; i < r.uvCount; ++i) {
        // 511 and 388 are the largest remainders, so both coordinates run from 0 to 1 inclusive.
        // The two cycles meet again only after 512 x 389 = 199,168 vertices, so no pair repeats in
        // this mesh.
        r.texU.push_back(static_cast<float>(i % 512) / 511);
        r.texV.push_back(static_cast<float>(i % 389) / 388);
    }
    for (std::uint32_t j = 0; j < r.blendCount; ++j) {
        // Scatters the targets over the mesh: blend 1 goes to vertex 7919, blend 13 wraps to 1447.
        // 7919 shares no factor with 101,500, so no vertex is targeted twice, and the largest
        // product, about 66.5 million, fits 32 bits.
        r.blendTargets.push_back((j * 7919) % r.vertexCount);
        // The weights before scaling run from 4096 to at most 32767, so none is zero.
        r.blendWeights.push_back(static_cast<float>(4096 + (j * 97) % 28672) / skin::kBlendWeightScale);
    }
    auto vertex = [](std::uint32_t i, std::vector<rm::Vector3>& p, std::vector<rm::Vector3>& n) {
        const float t = static_cast<float>(i) * 0.001f;
        p.push_back({0.1f + 0.05f * std::sin(t), -0.123456f * std::cos(t * 3), 0.0123f * static_cast<float>(i % 97)});
        n.push_back({std::sin(t), std::cos(t), 0.25f});
    };
    for (std::uint32_t i = 0; i < r.vertexCount; ++i) vertex(i, r.positions, r.normals);
    // Blend vertices carry on the numbering at 101,500, so they continue the same curve instead of
    // repeating the first regular vertices.
    for (std::uint32_t j = 0; j < r.blendCount; ++j) vertex(r.vertexCount + j, r.blendPositions, r.blendNormals);
    return r;
}

// Encoded on the first call and shared by both read benchmarks. If encoding fails the string is
// empty, and its error is not passed on.
const std::string& MeshBytes() {
    static const std::string bytes = [] {
        const skin::EncodedMesh mesh = skin::EncodeBmf(MakeRecord());
        return mesh ? mesh.bytes : std::string();
    }();
    return bytes;
}

void BM_ReadBmf(benchmark::State& state) {
    const std::string& bytes = MeshBytes();
    for (auto _ : state) {
        skin::ParsedSkin parsed = skin::TryParseBmf(bytes, "bench.bmf");
        if (!parsed.record) {
            state.SkipWithError(parsed.refusal.c_str());
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            break;
        }
        benchmark::DoNotOptimize(parsed.record.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadBmf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same mesh read from a file, as opening it does: the file's bytes, the dispatch on them, the record.
// Target: at most 1.2 times the read from memory above.
void BM_ReadBmfFile(benchmark::State& state) {
    const std::string& bytes = MeshBytes();
    // The process id keeps two runs at the same time from writing over each other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("plindra-bench-" + std::to_string(::getpid()) + ".bmf");
    {
        // The inner block ends the stream's life, which flushes and closes the file before the
        // first timed read.
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            state.SkipWithError("cannot write the mesh file");
            return;
        }
    }
    for (auto _ : state) {
        skin::ParsedSkin parsed = skin::TryParseSkin(path.string());
        if (!parsed.record) {
            state.SkipWithError(parsed.refusal.c_str());
            break;
        }
        benchmark::DoNotOptimize(parsed.record.get());
    }
    // Reached after a refused read too, since that only breaks out of the loop.
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadBmfFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteBmf(benchmark::State& state) {
    const skin::SkinRecord record = MakeRecord();
    // Summed from the meshes really produced, so the rate is in bytes of output.
    std::int64_t written = 0;
    for (auto _ : state) {
        const skin::EncodedMesh mesh = skin::EncodeBmf(record);
        if (!mesh) {
            state.SkipWithError(mesh.error.c_str());
            break;
        }
        written += static_cast<std::int64_t>(mesh.bytes.size());
        benchmark::DoNotOptimize(mesh.bytes.data());
    }
    state.SetBytesProcessed(written);
}
BENCHMARK(BM_WriteBmf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
