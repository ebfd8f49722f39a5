// The UV-map template of the sample adult body at 768 x 768, the largest size: the drawing alone, and the
// drawing with the 8-bit file's bytes as Save UV Map Template makes them.
#include <benchmark/benchmark.h>

#include <string>

#include "image/BmpFile.h"
#include "image/UvTemplate.h"
#include "skin/SknReader.h"

namespace {

const skin::SkinRecord& Body() {
    static const auto record = skin::ParseSkin(std::string(PLINDRA_SAMPLES_DIR) + "/adult-body.skn");
    return *record;
}

void BM_UvTemplate768(benchmark::State& state) {
    const skin::SkinRecord& body = Body();
    const image::UvColors colors;
    image::UvRaster raster(768, 768, colors.fill);
    for (auto _ : state) {
        image::DrawUvTemplate(raster, body, colors);
        benchmark::DoNotOptimize(raster.Pixels().data());
    }
    state.counters["faces"] = double(body.faceCount);
}
BENCHMARK(BM_UvTemplate768)->Unit(benchmark::kMillisecond);

void BM_UvTemplate768File(benchmark::State& state) {
    const skin::SkinRecord& body = Body();
    const image::UvColors colors;
    for (auto _ : state) {
        const auto raster = image::MakeUvTemplate(body, 768, 768, colors);
        const std::vector<std::uint8_t> file = image::EncodeBmp8(image::UvIndexedImage(*raster, colors));
        benchmark::DoNotOptimize(file.data());
    }
}
BENCHMARK(BM_UvTemplate768File)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
