#pragma once
// A device: the 32-bit colour buffer (0xAARRGGBB, row 0 at the top) and the depth buffer that viewports
// draw into, with the settings that change how pixels come out. It owns the rasterizer (a pool of
// threads) its viewports render with. Shared: a viewport holds its device.
#include <cstdint>
#include <memory>
#include <vector>

#include "rm/Rasterizer.h"
#include "rm/RenderQuality.h"
#include "rm/Result.h"

class QImage;

namespace rm {

class Device {
    struct Key {};

public:
    static constexpr int kMaxSide = 16384;
    // D3DRMERR_BADVALUE for a width or height of 0 or less, a size beyond kMaxSide on a side, or a colour model
    // other than D3DCOLOR_MONO / D3DCOLOR_RGB; *out untouched then. threads 0: one per core the process may run on.
    static Result Create(int width, int height, std::uint32_t colorModel, std::shared_ptr<Device>* out,
                         unsigned threads = 0);
    Device(Key, int width, int height, std::uint32_t colorModel, unsigned threads);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    std::uint32_t GetColorModel() const { return colorModel_; }

    // Lighting levels per channel (grey levels in mono); starts at 256. D3DRMERR_BADVALUE below 1.
    Result SetShades(int shades);
    int GetShades() const { return shades_; }
    // Starts off.
    Result SetDither(bool dither);
    bool GetDither() const { return dither_; }
    // The device's own quality is kept for callers that save and restore it; each group draws with its
    // own. Starts at D3DRMRENDER_FLAT.
    Result SetQuality(std::uint32_t quality);
    std::uint32_t GetQuality() const { return quality_; }
    // D3DRMTEXTURE_NEAREST (the start) or D3DRMTEXTURE_LINEAR; anything else is D3DRMERR_BADVALUE.
    Result SetTextureQuality(std::uint32_t quality);
    std::uint32_t GetTextureQuality() const { return textureQuality_; }
    // D3DRMRENDERMODE_* bits; starts at 0.
    Result SetRenderMode(std::uint32_t mode);
    std::uint32_t GetRenderMode() const { return renderMode_; }

    // Marks the frame drawn so far as finished (the picture is already in the buffer).
    Result Update();
    std::uint64_t GetFrameCount() const { return frames_; }

    // The buffers, width * height each.
    std::uint32_t* Pixels() { return color_.data(); }
    const std::uint32_t* Pixels() const { return color_.data(); }
    float* Depth() { return depth_.data(); }
    // The buffers for drawing. Each call is counted, so that a viewport can tell whether anyone else drew
    // on the device since it last did.
    RasterTarget Target();
    std::uint64_t GetDrawCount() const { return draws_; }
    RasterDeviceState State() const;
    // A copy of the colour buffer, opaque, in QImage::Format_RGB32.
    QImage Image() const;

    Rasterizer& GetRasterizer() { return *rasterizer_; }

private:
    int width_, height_;
    std::uint32_t colorModel_;
    int shades_ = 256;
    bool dither_ = false;
    std::uint32_t quality_ = D3DRMRENDER_FLAT;
    std::uint32_t textureQuality_ = D3DRMTEXTURE_NEAREST;
    std::uint32_t renderMode_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t draws_ = 0;
    std::vector<std::uint32_t> color_;
    std::vector<float> depth_;
    std::unique_ptr<Rasterizer> rasterizer_;
};

}  // namespace rm
