// The UV map template of the sample adult body at 768 x 768, the largest size: the drawing alone, and the
// drawing with the 8-bit file's bytes as File > Save UVMap Template makes them. BM_Png1080: a 1920 x 1080
// picture (the sample body's texture stretched over it) encoded as plindra-cli render writes it, beside
// Qt's writer at zlib level 3 as it was written before; "bytes" is the file's size.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <string>

#include "image/BmpFile.h"
#include "image/PictureFile.h"
#include "image/UvTemplate.h"
#include "skin/SkinReading.h"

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

const QImage& Picture1080() {
    static const QImage picture = QImage(QString(PLINDRA_SAMPLES_DIR) + "/adult-body.bmp")
                                      .scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                      .convertToFormat(QImage::Format_RGB32);
    return picture;
}

void BM_Png1080(benchmark::State& state) {
    const QImage& picture = Picture1080();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string why;
        const std::vector<std::uint8_t> png = image::EncodePicture(picture, image::PictureFormat::Png, &why);
        if (png.empty()) {
            state.SkipWithError(why.c_str());
            break;
        }
        bytes = png.size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Png1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Png1080Qt(benchmark::State& state) {
    const QImage& picture = Picture1080();
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        writer.setCompression(40);  // zlib level 3
        if (!writer.write(picture)) {
            state.SkipWithError("Qt cannot write the PNG");
            break;
        }
        bytes = buffer.data().size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Png1080Qt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
