/*
 * Turns pictures of one size into the bytes of a looping WebP, wholly in memory. One encoder
 * serves the whole run: each picture is brought to RGBA, imported and added under its start time,
 * and a closing call marks the end before the file is assembled. The first failure ends the work
 * with a message and no bytes.
 */
#include "image/AnimatedWebp.h"

#include <memory>

#include <QImage>
#include <webp/encode.h>
#include <webp/mux.h>

namespace image {
namespace {

struct EncoderDeleter {
    void operator()(WebPAnimEncoder* e) const { WebPAnimEncoderDelete(e); }
};

}  // namespace

std::vector<std::uint8_t> EncodeAnimatedWebp(const std::vector<QImage>& frames, int frameMs,
                                             std::optional<float> quality, std::string* error) {
    if (frames.empty() || frames.front().isNull()) {
        *error = "no pictures to animate";
        return {};
    }
    const int width = frames.front().width(), height = frames.front().height();
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) {
        *error = "the WebP library does not match its headers";
        return {};
    }
    options.anim_params.loop_count = 0;
    std::unique_ptr<WebPAnimEncoder, EncoderDeleter> encoder(WebPAnimEncoderNew(width, height, &options));
    WebPConfig config;
    if (!encoder || !WebPConfigInit(&config)) {
        *error = "cannot start the WebP encoder";
        return {};
    }
    // Without a quality the file is lossless, and libwebp then reads the 75 as compression effort,
    // not as loss.
    config.lossless = quality ? 0 : 1;
    config.quality = quality ? *quality : 75;
    int timestamp = 0;
    for (const QImage& frame : frames) {
        if (frame.width() != width || frame.height() != height) {
            *error = "the pictures differ in size";
            return {};
        }
        const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
        WebPPicture picture;
        if (!WebPPictureInit(&picture)) {
            *error = "the WebP library does not match its headers";
            return {};
        }
        picture.width = width;
        picture.height = height;
        picture.use_argb = 1;
        const bool imported = WebPPictureImportRGBA(&picture, rgba.constBits(), static_cast<int>(rgba.bytesPerLine()));
        const bool added = imported && WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        // Freed before the result is looked at, so a refused picture does not leak its pixels.
        WebPPictureFree(&picture);
        if (!added) {
            *error = std::string("cannot add a picture: ") + WebPAnimEncoderGetError(encoder.get());
            return {};
        }
        // The encoder takes start times, not durations: at 40 ms, three frames start at 0, 40 and
        // 80, and timestamp ends at 120.
        timestamp += frameMs;
    }
    WebPData data;
    WebPDataInit(&data);
    // The null frame gives the last picture its end time; without it libwebp has to estimate that
    // duration.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
        !WebPAnimEncoderAssemble(encoder.get(), &data)) {
        *error = std::string("cannot assemble the animation: ") + WebPAnimEncoderGetError(encoder.get());
        WebPDataClear(&data);
        return {};
    }
    std::vector<std::uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
}

}  // namespace image
