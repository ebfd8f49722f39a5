/*
 * Checks and stores drawing settings, allocates the colour and depth buffers, and lends both to
 * drawing code as raw pointers. Settings reach that code through the copy State makes, so a copy
 * taken earlier does not follow a later setter. Image copies the pixels out, and later drawing
 * leaves that copy alone.
 */
#include "rm/Device.h"

#include <QImage>

#include <cstring>

namespace rm {

Result Device::Create(int width, int height, std::uint32_t colorModel, std::shared_ptr<Device>* out,
                      unsigned threads) {
    if (!out || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return D3DRMERR_BADVALUE;
    if (colorModel != D3DCOLOR_MONO && colorModel != D3DCOLOR_RGB) return D3DRMERR_BADVALUE;
    // Both buffers are allocated during construction; at the largest size, 16384 x 16384, each
    // takes 1 GiB, so running out of memory is a real outcome here.
    try {
        *out = std::make_shared<Device>(Key{}, width, height, colorModel, threads);
    } catch (const std::bad_alloc&) {
        return D3DRMERR_BADALLOC;
    }
    return D3DRM_OK;
}

Device::Device(Key, int width, int height, std::uint32_t colorModel, unsigned threads)
    : width_(width),
      height_(height),
      colorModel_(colorModel),
      color_(std::size_t(width) * std::size_t(height), 0xFF000000u),
      depth_(std::size_t(width) * std::size_t(height), 1.0f),
      rasterizer_(std::make_unique<Rasterizer>(threads)) {}

Device::~Device() = default;

Result Device::SetShades(int shades) {
    if (shades < 1) return D3DRMERR_BADVALUE;
    shades_ = shades;
    return D3DRM_OK;
}

Result Device::SetDither(bool dither) {
    dither_ = dither;
    return D3DRM_OK;
}

Result Device::SetQuality(std::uint32_t quality) {
    quality_ = quality;
    return D3DRM_OK;
}

Result Device::SetTextureQuality(std::uint32_t quality) {
    if (quality != D3DRMTEXTURE_NEAREST && quality != D3DRMTEXTURE_LINEAR) return D3DRMERR_BADVALUE;
    textureQuality_ = quality;
    return D3DRM_OK;
}

Result Device::SetRenderMode(std::uint32_t mode) {
    renderMode_ = mode;
    return D3DRM_OK;
}

Result Device::Update() {
    ++frames_;
    return D3DRM_OK;
}

RasterTarget Device::Target() {
    ++draws_;
    RasterTarget t;
    // These pointers are borrowed: they stay valid while the device lives, because the vectors
    // keep the size the constructor gave them.
    t.color = color_.data();
    t.depth = depth_.data();
    t.width = width_;
    t.height = height_;
    return t;
}

RasterDeviceState Device::State() const {
    RasterDeviceState s;
    s.colorModel = colorModel_;
    s.shades = shades_;
    s.dither = dither_;
    s.textureQuality = textureQuality_;
    s.renderMode = renderMode_;
    return s;
}

QImage Device::Image() const {
    QImage img(width_, height_, QImage::Format_RGB32);
    for (int y = 0; y < height_; ++y) {
        // Each row's address comes from scanLine, since QImage decides its own row stride, while
        // the source rows are packed without gaps.
        auto* line = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        const std::uint32_t* src = color_.data() + std::size_t(y) * std::size_t(width_);
        for (int x = 0; x < width_; ++x) line[x] = src[x] | 0xFF000000u;
    }
    return img;
}

}  // namespace rm
