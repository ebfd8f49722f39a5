#pragma once
// A texture read from a Windows bitmap (every variant QImage reads: 1/4/8/16/24/32 bits, RLE). Texels
// are opaque 0xFFRRGGBB. They are sampled by the original platform's rule, which kept a bitmap's rows in
// the order the file stores them, bottom row first: tv = 0 is the bottom row of the picture, whatever the
// order of rows in the file (the skin reader's tv = 1 - v then puts the game's v = 0 at the top). Shared:
// meshes, skin records and scenes hold references.
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rm/Rasterizer.h"
#include "rm/Result.h"

class QImage;

namespace rm {

class Texture {
    struct Key {};

public:
    // A bare name is looked for through rm::SearchPath, a path is taken as it stands. Results:
    // D3DRM_OK with *out set; D3DRMERR_FILENOTFOUND when no such file exists; D3DRMERR_BADFILE when it is
    // not a regular file of at most kMaxFileBytes holding a bitmap that can be read whole (a file cut
    // short of the pixels its headers promise, or whose runs paint past the picture, is refused);
    // D3DRMERR_BADVALUE for a null out. *out is untouched on failure.
    static Result Load(const std::string& nameOrPath, std::shared_ptr<Texture>* out);
    // The game's textures are a few hundred kilobytes; this only bounds what is read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(64) << 20;
    // From a bitmap file's bytes already in memory (an archive's entry), checked and decoded as Load does;
    // path is only kept as GetPath(). D3DRMERR_BADFILE for bytes that are not such a bitmap.
    static Result FromBitmapBytes(const std::vector<unsigned char>& bytes, const std::string& path,
                                  std::shared_ptr<Texture>* out);
    // Whether Load and FromBitmapBytes take the bitmap: empty when they do, else why not in a few words.
    // The one decision, for the loader and for the check of a skin's texture alike.
    [[nodiscard]] static std::string BitmapUnreadableReason(const std::vector<unsigned char>& bytes);
    // From a picture in memory (tests, generated images). A null picture gives D3DRMERR_BADVALUE.
    static Result FromImage(const QImage& image, std::shared_ptr<Texture>* out);

    Texture(Key, int width, int height, std::vector<std::uint32_t> texels, std::string path);

    int GetWidth() const { return raster_.width; }
    int GetHeight() const { return raster_.height; }
    // Where it was read from (empty when made from a picture).
    const std::string& GetPath() const { return path_; }
    // The picture as it is seen: (0, 0) is its top-left pixel. x and y must lie inside the picture.
    std::uint32_t Texel(int x, int y) const {
        assert(x >= 0 && x < raster_.width && y >= 0 && y < raster_.height);
        return texels_[std::size_t(raster_.height - 1 - y) * std::size_t(raster_.width) + std::size_t(x)];
    }

    // The rasterizer's view of the texels, the picture's bottom row first (row 0 is tv = 0); valid while
    // the texture lives.
    const RasterTexture& Raster() const { return raster_; }

private:
    std::vector<std::uint32_t> texels_;
    RasterTexture raster_;
    std::string path_;
};

}  // namespace rm
