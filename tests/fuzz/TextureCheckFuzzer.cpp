// libFuzzer target: the check of a skin's texture and the texture loader on the same bytes. They make one
// decision: the check calls a bitmap unreadable exactly when the loader refuses it, and every finding is
// one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "rm/Texture.h"
#include "skin/GameCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    std::shared_ptr<rm::Texture> texture;
    const bool loads = rm::Succeeded(rm::Texture::FromBitmapBytes(bytes, "fuzz.bmp", &texture));
    bool unreadable = false;
    for (const skin::GameFinding& f : skin::CheckTextureBytes({data, size}, "fuzz.bmp")) {
        if (f.message.empty() || f.message.find_first_of("\r\n") != std::string::npos) std::abort();
        unreadable = unreadable || f.id == "texture-unreadable";
    }
    if (loads == unreadable) std::abort();
    if (loads != rm::Texture::BitmapUnreadableReason(bytes).empty()) std::abort();
    return 0;
}
