#include "rm/BitmapHeader.h"

#include <cstddef>

namespace rm {
namespace {

std::uint32_t U16(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t U32(const unsigned char* p) { return U16(p) | U16(p + 2) << 16; }

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // the oldest info header: 16-bit sizes, 3-byte palette entries
constexpr std::uint32_t kInfoHeaderBytes = 40;

// Whether a run-length stream paints only inside the picture and reaches its end (the end-of-bitmap mark,
// or every row painted) before its data ends.
bool RunsFit(const unsigned char* p, const unsigned char* end, std::uint64_t width, std::uint64_t height,
             bool fourBit) {
    std::uint64_t x = 0, y = 0;
    auto left = [&] { return std::size_t(end - p); };
    while (left() >= 2) {
        const std::uint32_t count = p[0], code = p[1];
        p += 2;
        if (count > 0 || code >= 3) {  // a run of one value, or `code` pixels written out
            const std::uint64_t pixels = count > 0 ? count : code;
            if (y >= height || x + pixels > width) return false;
            x += pixels;
            if (count == 0) {
                const std::size_t bytes = fourBit ? (code + 1) / 2 : code;
                const std::size_t padded = bytes + (bytes & 1);  // written-out pixels end on a 16-bit boundary
                if (left() < padded) return false;
                p += padded;
            }
        } else if (code == 0) {  // end of the row
            x = 0;
            if (++y > height) return false;
        } else if (code == 1) {  // end of the picture
            return true;
        } else {  // a jump right and up
            if (left() < 2) return false;
            x += p[0];
            y += p[1];
            p += 2;
            if (x > width || y > height) return false;
        }
    }
    return y >= height || (y + 1 == height && x == width);
}

}  // namespace

std::optional<BitmapHeader> ReadBitmapHeader(std::span<const unsigned char> file) {
    const std::uint64_t size = file.size();
    if (size < kFileHeaderBytes + 4 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    BitmapHeader h;
    h.declaredSize = U32(&file[2]);
    h.pixelOffset = U32(&file[10]);
    const unsigned char* info = &file[kFileHeaderBytes];
    h.infoSize = U32(info);
    if (h.infoSize < kCoreHeaderBytes || kFileHeaderBytes + h.infoSize > size) return std::nullopt;
    if (h.infoSize == kCoreHeaderBytes) {
        h.width = U16(info + 4);
        h.height = U16(info + 6);
        h.planes = U16(info + 8);
        h.bits = U16(info + 10);
        return h;
    }
    if (h.infoSize < 16) return std::nullopt;
    const auto w = std::int32_t(U32(info + 4)), height = std::int32_t(U32(info + 8));
    if (w <= 0) return std::nullopt;
    h.width = std::uint32_t(w);
    h.topDown = height < 0;
    h.height = height < 0 ? std::uint32_t(-std::int64_t(height)) : std::uint32_t(height);
    h.planes = U16(info + 12);
    h.bits = U16(info + 14);
    if (h.infoSize >= 20) h.compression = U32(info + 16);
    if (h.infoSize >= 24) h.imageSize = U32(info + 20);
    if (h.infoSize >= 36) h.colours = U32(info + 32);
    return h;
}

// QImage takes a bitmap whose pixels stop short of what its headers say, or whose runs spill past the
// picture, without a word; this is what refuses such a file before it is decoded.
bool BitmapFitsFile(std::span<const unsigned char> file) {
    const std::optional<BitmapHeader> header = ReadBitmapHeader(file);
    if (!header) return false;
    const BitmapHeader& h = *header;
    const std::uint64_t size = file.size();
    if (h.declaredSize > size) return false;
    const std::uint64_t width = h.width, height = h.height;
    if (width == 0 || height == 0 || h.bits == 0) return false;
    if (h.bits <= 8) {
        std::uint64_t paletteStart = kFileHeaderBytes + h.infoSize;
        if (h.infoSize == kInfoHeaderBytes && h.compression == kBitmapBitFields) paletteStart += 12;
        if (h.infoSize == kInfoHeaderBytes && h.compression == kBitmapAlphaBitFields) paletteStart += 16;
        const std::uint64_t entries = h.colours != 0 ? h.colours : std::uint64_t(1) << h.bits;
        if (paletteStart + entries * (h.infoSize == kCoreHeaderBytes ? 3 : 4) > size) return false;
    }
    if (h.pixelOffset < kFileHeaderBytes + h.infoSize || h.pixelOffset > size) return false;
    const std::uint64_t available = size - h.pixelOffset;
    if (h.imageSize > available) return false;
    switch (h.compression) {
        case kBitmapRgb:
        case kBitmapBitFields:
        case kBitmapAlphaBitFields: {
            const std::uint64_t rowBytes = (width * h.bits + 31) / 32 * 4;  // rows padded to 4 bytes
            return height <= available / rowBytes;
        }
        case kBitmapRle8:
        case kBitmapRle4: {
            if (h.bits != (h.compression == kBitmapRle8 ? 8u : 4u)) return false;
            const unsigned char* data = file.data() + h.pixelOffset;
            return RunsFit(data, data + (h.imageSize != 0 ? h.imageSize : available), width, height,
                           h.compression == kBitmapRle4);
        }
        default:
            return false;  // pictures kept in other formats inside a bitmap: not bitmaps we can check
    }
}

std::string BitmapHeaderProblem(std::span<const unsigned char> file) {
    const std::optional<BitmapHeader> header = ReadBitmapHeader(file);
    if (!header) return "not a Windows bitmap (no whole bitmap header)";
    const BitmapHeader& h = *header;
    if (h.planes != 1) return "the header gives " + std::to_string(h.planes) + " colour planes; a bitmap has one";
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
        return "the header gives " + std::to_string(h.bits) + " bits a pixel, which no bitmap has";
    if (h.bits <= 8 && h.colours > (1u << h.bits))
        return "the palette gives " + std::to_string(h.colours) + " colours; a bitmap of " + std::to_string(h.bits) +
               " bits a pixel has at most " + std::to_string(1u << h.bits);
    if ((h.compression == kBitmapBitFields || h.compression == kBitmapAlphaBitFields) && h.bits != 16 && h.bits != 32)
        return "bit fields are for 16- and 32-bit pixels, not " + std::to_string(h.bits) + "-bit ones";
    if (!BitmapFitsFile(file))
        return "the bitmap is cut short of the pixels its headers promise, or its runs paint past the picture";
    return {};
}

}  // namespace rm
