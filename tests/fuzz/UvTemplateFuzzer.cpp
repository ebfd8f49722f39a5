// libFuzzer target: the UV map template of a skin the reader accepts (text or binary), at a size and in
// colours the input's last bytes choose. The raster and its 8-bit picture have the size asked, and the
// file's bytes are the 8-bit bitmap's whole size (rows padded to four bytes after a 256-colour table).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "image/BmpFile.h"
#include "image/UvTemplate.h"
#include "FuzzSkin.h"
#include "skin/SkinReading.h"

namespace {

using fuzz::Require;

constexpr int kSides[] = {16, 64, 128};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartSkinTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::unique_ptr<skin::SkinRecord> record = fuzz::AcceptedSkin(data, size, 2);
    if (!record) return 0;
    const std::uint8_t pick = data[size - 1], tint = data[size - 2];
    const int width = kSides[pick % 3], height = kSides[(pick / 3) % 3];
    image::UvColors colors;
    colors.line = 0x00010101u * tint;
    colors.fill = 0x00FFFFFFu ^ colors.line;
    const std::optional<image::UvRaster> raster = image::MakeUvTemplate(*record, width, height, colors);
    Require(raster.has_value());
    const image::IndexedImage indexed = image::UvIndexedImage(*raster, colors);
    Require(indexed.width == width && indexed.height == height);
    Require(indexed.pixels.size() == std::size_t(width) * std::size_t(height));
    const std::vector<std::uint8_t> file = image::EncodeBmp8(indexed);
    Require(file.size() == 1078u + std::size_t((width + 3) / 4 * 4) * std::size_t(height));
    return 0;
}
