#pragma once
// An animated WebP of pictures of one size shown one after another, through libwebp's animation encoder,
// so that browsers and image viewers play it in a loop.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QImage;

namespace image {

// The file's bytes: frames in order, each shown frameMs milliseconds, looping for ever. Lossless unless
// quality (0..100) is given. Empty, with *error set, when there are no frames, their sizes differ or the
// encoder fails.
[[nodiscard]] std::vector<std::uint8_t> EncodeAnimatedWebp(const std::vector<QImage>& frames, int frameMs,
                                                           std::optional<float> quality, std::string* error);

}  // namespace image
