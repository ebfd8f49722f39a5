// "&Split Faces" with "All" chosen, on the skin record: the copy of the record the command splits, then
// the split. Target: under 5 ms for a skin of 1,999 vertices (the largest the command takes), here the
// sample adult body with four spare vertices added to its last bone. "All" stops once the copy reaches
// 2,000 vertices, so the hands and the head, which are split bone after bone, are measured too.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "skeleton/StandardSkeletons.h"
#include "skin/FaceSplit.h"
#include "skin/SkinReading.h"

namespace {

std::unique_ptr<skin::SkinRecord> ReadSample(const std::string& name) {
    skel::buildSkeletons();
    skin::ParsedSkin parsed = skin::TryParseSkin((std::filesystem::path(PLINDRA_SAMPLES_DIR) / name).string());
    return std::move(parsed.record);
}

// The sample body, 1,995 vertices, grown to reach: the last bone's last vertex repeated, used by no face.
std::unique_ptr<skin::SkinRecord> BodyOf(std::uint32_t vertices) {
    auto r = ReadSample("adult-body.skn");
    if (!r || r->vertexCount > vertices || r->uvCount != r->vertexCount) return nullptr;
    while (r->vertexCount < vertices) {
        r->positions.push_back(r->positions.back());
        r->normals.push_back(r->normals.back());
        r->vertices.push_back(r->vertices.back());
        r->texU.push_back(r->texU.back());
        r->texV.push_back(r->texV.back());
        ++r->uvCount;
        ++r->vertexCount;
        ++r->bones[r->boneCount - 1].vertexCount;
    }
    return r;
}

void SplitAll(benchmark::State& state, const skin::SkinRecord* source) {
    if (!source) {
        state.SkipWithError("cannot read the sample skin");
        return;
    }
    std::uint32_t added = 0;
    for (auto _ : state) {
        skin::SkinRecord copy = *source;
        copy.selection = copy.boneCount;  // "All"
        const skin::SplitOutcome o = skin::SplitChosenFaces(copy);
        if (o.status != skin::SplitStatus::Done) {
            state.SkipWithError(("not split: " + o.refusal).c_str());
            return;
        }
        added = copy.vertexCount - source->vertexCount;
        benchmark::DoNotOptimize(copy.faces.data());
    }
    state.counters["vertices"] = source->vertexCount;
    state.counters["added"] = added;
}

void BM_SplitAll1999(benchmark::State& state) {
    static const auto body = BodyOf(1999);
    SplitAll(state, body.get());
}
BENCHMARK(BM_SplitAll1999)->Unit(benchmark::kMillisecond);

void BM_SplitAllHands(benchmark::State& state) {
    static const auto hands = ReadSample("hands.skn");
    SplitAll(state, hands.get());
}
BENCHMARK(BM_SplitAllHands)->Unit(benchmark::kMillisecond);

void BM_SplitAllHead(benchmark::State& state) {
    static const auto head = ReadSample("head.skn");
    SplitAll(state, head.get());
}
BENCHMARK(BM_SplitAllHead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
