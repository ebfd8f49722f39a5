#include "rm/Texture.h"

#include <QImage>

#include <cstring>

#include "rm/FileBytes.h"
#include "rm/SearchPath.h"

namespace rm {
namespace {

std::uint32_t U16(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t U32(const unsigned char* p) { return U16(p) | U16(p + 2) << 16; }

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;  // the oldest info header: 16-bit sizes, 3-byte palette entries
constexpr std::uint32_t kInfoHeaderBytes = 40;
enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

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

// QImage takes a bitmap whose pixels stop short of what its headers say, or whose runs spill past the
// picture, without a word; such a file is refused here instead, before it is decoded.
bool BitmapFitsFile(const std::vector<unsigned char>& file) {
    const std::uint64_t size = file.size();
    if (size < kFileHeaderBytes + 4 || file[0] != 'B' || file[1] != 'M') return false;
    const std::uint64_t declaredSize = U32(&file[2]);  // 0 from some writers
    const std::uint64_t pixelOffset = U32(&file[10]);
    const unsigned char* info = &file[kFileHeaderBytes];
    const std::uint64_t infoSize = U32(info);
    if (declaredSize > size || infoSize < kCoreHeaderBytes || kFileHeaderBytes + infoSize > size) return false;

    std::uint64_t width = 0, height = 0, imageSize = 0, colours = 0;
    std::uint32_t bits = 0, compression = kRgb;
    if (infoSize == kCoreHeaderBytes) {
        width = U16(info + 4);
        height = U16(info + 6);
        bits = U16(info + 10);
    } else {
        if (infoSize < 16) return false;
        const auto w = std::int32_t(U32(info + 4)), h = std::int32_t(U32(info + 8));
        if (w <= 0) return false;
        width = std::uint64_t(w);
        height = h < 0 ? std::uint64_t(-std::int64_t(h)) : std::uint64_t(h);  // negative: rows top first
        bits = U16(info + 14);
        if (infoSize >= 20) compression = U32(info + 16);
        if (infoSize >= 24) imageSize = U32(info + 20);
        if (infoSize >= 36) colours = U32(info + 32);
    }
    if (width == 0 || height == 0 || bits == 0) return false;
    if (bits <= 8) {
        std::uint64_t paletteStart = kFileHeaderBytes + infoSize;
        if (infoSize == kInfoHeaderBytes && compression == kBitFields) paletteStart += 12;
        if (infoSize == kInfoHeaderBytes && compression == kAlphaBitFields) paletteStart += 16;
        const std::uint64_t entries = colours != 0 ? colours : std::uint64_t(1) << bits;
        if (paletteStart + entries * (infoSize == kCoreHeaderBytes ? 3 : 4) > size) return false;
    }
    if (pixelOffset < kFileHeaderBytes + infoSize || pixelOffset > size) return false;
    const std::uint64_t available = size - pixelOffset;
    if (imageSize > available) return false;
    switch (compression) {
        case kRgb:
        case kBitFields:
        case kAlphaBitFields: {
            const std::uint64_t rowBytes = (width * bits + 31) / 32 * 4;  // rows padded to 4 bytes
            return height <= available / rowBytes;
        }
        case kRle8:
        case kRle4: {
            if (bits != (compression == kRle8 ? 8u : 4u)) return false;
            const unsigned char* data = file.data() + pixelOffset;
            return RunsFit(data, data + (imageSize != 0 ? imageSize : available), width, height, compression == kRle4);
        }
        default:
            return false;  // pictures kept in other formats inside a bitmap: not bitmaps we can check
    }
}

}  // namespace

Texture::Texture(Key, int width, int height, std::vector<std::uint32_t> texels, std::string path)
    : texels_(std::move(texels)), path_(std::move(path)) {
    raster_.texels = texels_.data();
    raster_.width = width;
    raster_.height = height;
}

Result Texture::FromImage(const QImage& image, std::shared_ptr<Texture>* out) {
    if (!out || image.isNull() || image.width() <= 0 || image.height() <= 0) return D3DRMERR_BADVALUE;
    // Bitmaps carry no usable alpha for the renderer: every texel is opaque.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    std::vector<std::uint32_t> texels;
    try {
        texels.resize(std::size_t(w) * std::size_t(h));
    } catch (const std::bad_alloc&) {
        return D3DRMERR_BADALLOC;
    }
    // QImage holds the picture top row first; the texels go bottom row first.
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        std::uint32_t* dst = texels.data() + std::size_t(h - 1 - y) * std::size_t(w);
        for (int x = 0; x < w; ++x) dst[x] = line[x] | 0xFF000000u;
    }
    *out = std::make_shared<Texture>(Key{}, w, h, std::move(texels), std::string());
    return D3DRM_OK;
}

Result Texture::Load(const std::string& nameOrPath, std::shared_ptr<Texture>* out) {
    if (!out) return D3DRMERR_BADVALUE;
    const auto found = SearchPath::Find(nameOrPath);
    if (!found) return D3DRMERR_FILENOTFOUND;
    std::vector<unsigned char> bytes;
    if (const Result r = ReadRegularFile(*found, kMaxFileBytes, &bytes); Failed(r)) return r;
    if (!BitmapFitsFile(bytes)) return D3DRMERR_BADFILE;
    QImage image;
    if (!image.loadFromData(bytes.data(), int(bytes.size()), "BMP") || image.isNull()) return D3DRMERR_BADFILE;
    std::shared_ptr<Texture> t;
    const Result r = FromImage(image, &t);
    if (Failed(r)) return r == D3DRMERR_BADVALUE ? D3DRMERR_BADFILE : r;
    t->path_ = found->string();
    *out = std::move(t);
    return D3DRM_OK;
}

}  // namespace rm
