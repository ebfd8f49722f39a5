/*
 * Turns bitmap bytes or a QImage into an opaque texel array, bottom row first, that the rasterizer
 * reads in place. Load finds and reads a file and passes its bytes to FromBitmapBytes, which
 * checks and decodes them and hands the picture to FromImage, where the array is built. A failing
 * step returns its code early, and *out is assigned only at the end.
 */
#include "rm/Texture.h"

#include <QImage>

#include "rm/BitmapHeader.h"
#include "rm/FileBytes.h"
#include "rm/SearchPath.h"

namespace rm {

Texture::Texture(Key, int width, int height, std::vector<std::uint32_t> texels, std::string path)
    : texels_(std::move(texels)), path_(std::move(path)) {
    // Taken after the move, since the view must point into the member's own buffer; resizing
    // texels_ later would leave it dangling.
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
        // With h = 3, picture row 0 goes to texel row 2 and picture row 2 to texel row 0.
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
    return FromBitmapBytes(bytes, found->string(), out);
}

namespace {

// The headers checked first (QImage takes a bitmap whose pixels stop short without a word), then decoded.
std::string Decode(const std::vector<unsigned char>& bytes, QImage* image) {
    // Must precede the cast to int below: the limit, 67108864 bytes, fits an int. Bytes that did
    // not come through Load meet the limit first here.
    if (bytes.size() > Texture::kMaxFileBytes) return "the file is larger than any texture";
    if (std::string problem = BitmapHeaderProblem(bytes); !problem.empty()) return problem;
    if (!image->loadFromData(bytes.data(), int(bytes.size()), "BMP") || image->isNull())
        return "the bitmap's pixels cannot be decoded";
    return {};
}

}  // namespace

std::string Texture::BitmapUnreadableReason(const std::vector<unsigned char>& bytes) {
    QImage image;
    return Decode(bytes, &image);
}

Result Texture::FromBitmapBytes(const std::vector<unsigned char>& bytes, const std::string& path,
                                std::shared_ptr<Texture>* out) {
    if (!out) return D3DRMERR_BADVALUE;
    QImage image;
    if (!Decode(bytes, &image).empty()) return D3DRMERR_BADFILE;
    std::shared_ptr<Texture> t;
    const Result r = FromImage(image, &t);
    // out was checked above and &t is never null, so BADVALUE here means an unusable picture and
    // is reported as a bad file; a failed allocation keeps its own code.
    if (Failed(r)) return r == D3DRMERR_BADVALUE ? D3DRMERR_BADFILE : r;
    t->path_ = path;
    *out = std::move(t);
    return D3DRM_OK;
}

}  // namespace rm
