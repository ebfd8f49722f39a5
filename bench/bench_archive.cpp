// Listing a large FAR archive. Target: the manifest of an archive of 10,000 entries read and listed in under
// 50 ms. The archive is generated: 10,000 entries of 1 to 4 KB with names like the game's
// ("xskin-b012fafit_01-PELVIS-BODY.skn"), written once per run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/ExtractionName.h"
#include "archive/FarArchive.h"

namespace {

constexpr int kEntries = 10000;

const std::string& ArchiveFile() {
    static const std::string path = [] {
        std::vector<std::vector<std::uint8_t>> data;
        std::vector<archive::FarInput> inputs;
        data.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i)
            data.emplace_back(static_cast<std::size_t>(1024 + (i * 37) % 3072), static_cast<std::uint8_t>(i));
        std::vector<std::string> names;
        names.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "xskin-b%03dfafit_%02d-PELVIS-BODY.%s", i % 1000, i / 1000,
                          i % 2 ? "bmp" : "skn");
            names.emplace_back(name);
        }
        for (int i = 0; i < kEntries; ++i) inputs.push_back({names[std::size_t(i)], data[std::size_t(i)]});
        const auto bytes = archive::WriteFar(inputs);
        const std::string p = (std::filesystem::temp_directory_path() / "plindra-bench-archive.far").string();
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) std::fprintf(stderr, "could not write %s\n", p.c_str());
        return p;
    }();
    return path;
}

// What "far list" does: open the archive, read its manifest and write one line per entry.
void BM_FarList(benchmark::State& state) {
    const std::string& path = ArchiveFile();
    for (auto _ : state) {
        archive::Problem problem;
        const auto file = archive::FarFile::Open(path, &problem);
        if (!file) {
            state.SkipWithError(problem.words.c_str());
            break;
        }
        const std::string out = archive::ListingText(file->Entries());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_FarList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
