#pragma once
// What the drawing fuzz targets share: a check on the harness's own calls, and a device larger than its
// viewport whose border must come through every frame untouched.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "rm/Device.h"
#include "rm/Result.h"

namespace fuzz {

// The harness's own calls cannot fail on good arguments; if one does, that is a finding too.
inline void Must(rm::Result r, const char* what) {
    if (rm::Failed(r)) {
        std::fprintf(stderr, "%s failed: %d\n", what, static_cast<int>(r));
        std::abort();
    }
}

// A viewport of width x height at (border, border) of a device with that border all round.
struct BorderedTarget {
    int width, height, border;
    static constexpr std::uint32_t kColor = 0x5A5A5A5Au;
    static constexpr float kDepth = -7.0f;

    int DeviceWidth() const { return width + 2 * border; }
    int DeviceHeight() const { return height + 2 * border; }

    void Fill(rm::Device& device) const {
        const std::size_t n = std::size_t(device.GetWidth()) * std::size_t(device.GetHeight());
        for (std::size_t i = 0; i < n; ++i) {
            device.Pixels()[i] = kColor;
            device.Depth()[i] = kDepth;
        }
    }

    // Aborts when anything outside the viewport changed since Fill.
    void Check(rm::Device& device, const char* what, std::uint32_t mode) const {
        const int w = device.GetWidth(), h = device.GetHeight();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= border && x < border + width && y >= border && y < border + height;
                const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
                if (!inside && (device.Pixels()[i] != kColor || device.Depth()[i] != kDepth)) {
                    std::fprintf(stderr, "%s 0x%x drew at (%d, %d), outside the viewport\n", what, mode, x, y);
                    std::abort();
                }
            }
        }
    }
};

}  // namespace fuzz
