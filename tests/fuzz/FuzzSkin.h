#pragma once
// What the fuzz targets that work on an accepted skin share: the skeletons built and messages kept quiet
// once, and the skin read from the input, text or binary mesh, its last bytes left to steer the work.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "skeleton/StandardSkeletons.h"
#include "skin/BmfReader.h"
#include "skin/SkinReading.h"
#include "ui/ErrorBox.h"

namespace fuzz {

inline void Require(bool ok) {
    if (!ok) std::abort();
}

// For LLVMFuzzerInitialize: messages are expected for bad input, and stay off the fuzzer's output.
inline void StartSkinTarget() {
    skel::buildSkeletons();
    ui::SetErrorPresenter([](const std::string&, const std::string&) {});
}

// The skin the input holds, or null. A text skin is read whole (its reader leaves what follows the
// vertices unread, so the steering bytes change nothing of it); a binary mesh ends at its last vertex and
// is read without its last `steering` bytes when it does not read with them.
inline std::unique_ptr<skin::SkinRecord> AcceptedSkin(const std::uint8_t* data, std::size_t size, std::size_t steering) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    skin::ParsedSkin parsed = skin::TryParseSkinBytes(bytes, "fuzz.skn");
    if (!parsed.record && size >= steering && skin::LooksLikeBinaryMesh(bytes))
        parsed = skin::TryParseSkinBytes(bytes.substr(0, size - steering), "fuzz.bmf");
    return std::move(parsed.record);
}

}  // namespace fuzz
