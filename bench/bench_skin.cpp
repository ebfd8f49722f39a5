// Reading, placing and saving a large skin. Targets: ParseSkin >= 100 MB/s, SkinVertices >= 20 million
// vertices per second, SaveSkin >= 50 MB/s of skin file, all on one core. The skin is generated: 29 bones of 3500 vertices each (101,500
// regular vertices), 300 blends per bone below the root, two faces per vertex, numbers written the way
// skin files write them ("%f" texture coordinates, "%g" vertices).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "rm/UniqueFile.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/SkinReading.h"
#include "skin/SknWriter.h"
#include "skin/VertexSkinning.h"
#include "ui/ErrorBox.h"

namespace {

// Plain int, because these values and those derived from them are printed with %d.
constexpr int kVerticesPerBone = 3500;
constexpr int kBlendsPerBone = 300;

// Formats one piece of text and appends it. The result must stay under 256 characters: snprintf
// returns the length the full text needs, and that length is what gets appended. The longest lines
// here, six %g numbers, take well under 100.
void Append(std::string& s, const char* format, auto... args) {
    char line[256];
    const int n = std::snprintf(line, sizeof line, format, args...);
    s.append(line, static_cast<std::size_t>(n));
}

// Writes the sections in file order: the two names, then bones, faces, bone bindings, texture
// coordinates, blends and vertices, each led by its count. A count and the loop after it must
// agree.
std::string MakeSkinText() {
    const int bones = skel::kStandardBoneCount;
    const int vertices = bones * kVerticesPerBone;
    const int blends = (bones - 1) * kBlendsPerBone;
    std::string s;
    // Reserves 16 MiB at once, so that several hundred thousand appends need not keep moving a
    // growing string.
    s.reserve(16u << 20);
    s += "bench-body\r\nxskin-bench-body\r\n";
    Append(s, "%d\r\n", bones);
    for (int k = 0; k < bones; ++k) Append(s, "%s\r\n", skel::AdultBoneDefs[k].name);
    const int faces = 2 * vertices;
    Append(s, "%d\r\n", faces);
    for (int f = 0; f < faces; ++f) {
        // Stops two short of the vertex count so that a + 2 stays a valid index; f = 5 gives a = 2
        // and the line "2 4 3".
        const int a = (f / 2) % (vertices - 2);
        Append(s, "%d %d %d\r\n", a, a + 1 + (f & 1), a + 2 - (f & 1));
    }
    Append(s, "%d\r\n", bones);
    // The fields are name index, first vertex, vertex count, first blend and blend count. Bone 2
    // gives "2 7000 3500 300 300"; the root, having no blends, gives "0 0 3500 -1 0".
    for (int k = 0; k < bones; ++k)
        Append(s, "%d %d %d %d %d\r\n", k, k * kVerticesPerBone, kVerticesPerBone, k == 0 ? -1 : (k - 1) * kBlendsPerBone,
               k == 0 ? 0 : kBlendsPerBone);
    Append(s, "%d\r\n", vertices);
    for (int i = 0; i < vertices; ++i) Append(s, "%f %f\r\n", (i % 512) / 511.0, (i % 389) / 388.0);
    Append(s, "%d\r\n", blends);
    // Weights are written as whole numbers from 4096 to 32767, not as fractions: blend 1 gives
    // "7919 4193".
    for (int j = 0; j < blends; ++j) Append(s, "%d %d\r\n", (j * 7919) % vertices, 4096 + (j * 97) % 28672);
    // One list holds both kinds, the 101,500 regular vertices first and the 8,400 blend vertices
    // after them, so the count is 109,900.
    Append(s, "%d\r\n", vertices + blends);
    for (int i = 0; i < vertices + blends; ++i) {
        const double t = i * 0.001;
        Append(s, "%g %g %g %g %g %g\r\n", 0.1 + 0.05 * std::sin(t), -0.123456 * std::cos(t * 3), 0.0123 * (i % 97),
               std::sin(t), std::cos(t), 0.25);
    }
    return s;
}

// The generated skin as a file, written once per run.
const std::string& SkinFile() {
    // The initialiser runs on the first call only, so the benchmarks share one file. It is left in
    // the temporary directory, and a later run overwrites it.
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "plindra-bench-skin.skn").string();
        const std::string text = MakeSkinText();
        rm::UniqueFile f = rm::OpenFile(p.c_str(), "wb");
        // A file that could not be written whole makes the benchmarks stop with the reader's message.
        const bool written = f && std::fwrite(text.data(), 1, text.size(), f.get()) == text.size();
        // CloseFile stands left of the || so that it is called even when the write fell short; a
        // failed close counts as a failed write too.
        if (!rm::CloseFile(f) || !written) std::fprintf(stderr, "could not write %s\n", p.c_str());
        return p;
    }();
    return path;
}

void BM_ParseSkin(benchmark::State& state) {
    const std::string& path = SkinFile();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    // ParseSkin reports failure only as null here, so the words for SkipWithError are taken from
    // this recorder, which has to exist before the call.
    ui::ErrorRecorder errors;
    for (auto _ : state) {
        auto record = skin::ParseSkin(path);
        if (!record) {
            state.SkipWithError(errors.Last().c_str());
            break;
        }
        benchmark::DoNotOptimize(record.get());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ParseSkin)->Unit(benchmark::kMillisecond)->UseRealTime();

// Gives each bone a rotation, an uneven scale and an offset, so that no bone is left neutral when
// the warped variants run.
void Warp(skin::SkinRecord& record) {
    for (std::uint32_t k = 0; k < record.boneCount; ++k) {
        record.bones[k].warp.rotation = {5, -10, 15};
        record.bones[k].warp.scale = {1.1f, 0.9f, 1};
        record.bones[k].warp.offset = {0.01f, 0, -0.02f};
    }
}

void BM_SkinVertices(benchmark::State& state) {
    ui::ErrorRecorder errors;
    auto record = skin::ParseSkin(SkinFile());
    if (!record) {
        state.SkipWithError(errors.Last().c_str());
        return;
    }
    // Argument 0 keeps the warps as the file was read, argument 1 sets them; comparing the two
    // shows what warping costs.
    if (state.range(0) != 0) Warp(*record);
    for (auto _ : state) {
        skin::SkinVertices(*record, true);
        benchmark::DoNotOptimize(record->vertices.data());
        // Makes the compiler treat memory as observed, so the vertices written in one iteration
        // cannot be skipped because the next overwrites them.
        benchmark::ClobberMemory();
    }
    // Counts regular vertices only, 101,500 per iteration; the blend vertices are not part of the
    // rate.
    state.SetItemsProcessed(state.iterations() * record->vertexCount);
}
BENCHMARK(BM_SkinVertices)->Arg(0)->Arg(1)->ArgName("warped")->Unit(benchmark::kMillisecond)->UseRealTime();

// The skin file's text alone, neutral and warped.
void BM_SkinFileText(benchmark::State& state) {
    ui::ErrorRecorder errors;
    auto record = skin::ParseSkin(SkinFile());
    if (!record) {
        state.SkipWithError(errors.Last().c_str());
        return;
    }
    if (state.range(0) != 0) Warp(*record);
    // Keeps the size of the last text. The record does not change between iterations, so that size
    // times the iterations gives the total.
    std::size_t bytes = 0;
    for (auto _ : state) {
        skin::SknText text = skin::SknFileText(*record, "bench-body");
        if (!text) {
            state.SkipWithError(text.refusal.c_str());
            break;
        }
        bytes = text.text.size();
        benchmark::DoNotOptimize(text.text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_SkinFileText)->Arg(0)->Arg(1)->ArgName("warped")->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole save of a warped skin: text, a new file beside the target, the rename over it.
void BM_SaveSkin(benchmark::State& state) {
    ui::ErrorRecorder errors;
    auto record = skin::ParseSkin(SkinFile());
    if (!record) {
        state.SkipWithError(errors.Last().c_str());
        return;
    }
    Warp(*record);
    // The same target serves each iteration, so from the second save on an existing file is
    // replaced.
    const std::string path = (std::filesystem::temp_directory_path() / "plindra-bench-saved.skn").string();
    for (auto _ : state) {
        const skin::SkinSaveOutcome saved = skin::SaveSkin(*record, path, false);
        if (!saved) {
            state.SkipWithError(saved.error.c_str());
            break;
        }
    }
    // The error code keeps a missing file from throwing after a failed save; the run is already
    // marked as failed by then. The size must be read before the file is removed.
    std::error_code ec;
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    std::filesystem::remove(path, ec);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SaveSkin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
