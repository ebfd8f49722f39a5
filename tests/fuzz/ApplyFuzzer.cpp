// libFuzzer target: a warp file put on a skin the reader accepts, as plindra-cli apply does, then the
// skin saved with its warps baked in, as text and as a binary mesh. The warp file is the skin's own bones
// with values the input's last bytes choose, written by the program's warp-file writer and read back.
// Whatever is saved must read back with the skin's counts; a refusal must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "skeleton/StandardSkeletons.h"
#include "skin/BmfReader.h"
#include "skin/BmfWriter.h"
#include "skin/SknReader.h"
#include "skin/SknWriter.h"
#include "skin/WarpValues.h"
#include "ui/ErrorBox.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// A value of -12.7 to 12.8 from one byte.
float Amount(std::uint8_t b) { return (float(b) - 127.0f) / 10.0f; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    skel::buildSkeletons();
    ui::SetErrorPresenter([](const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    skin::ParsedSkin parsed = skin::TryParseSkinBytes(bytes, "fuzz.skn");
    if (!parsed.record && skin::LooksLikeBinaryMesh(bytes)) parsed = skin::TryParseSkinBytes(bytes.substr(0, size - 3), "fuzz.bmf");
    if (!parsed.record) return 0;
    // The warps a warp file would carry, on a copy of the skin, written and read back as a file's text.
    skin::ParsedSkin shaped = skin::TryParseSkinBytes(bytes, "fuzz.skn");
    if (!shaped.record) shaped = skin::TryParseSkinBytes(bytes.substr(0, size - 3), "fuzz.bmf");
    Require(shaped.record != nullptr);
    for (std::uint32_t k = 0; k < shaped.record->boneCount; ++k) {
        skin::SkinBone& b = shaped.record->bones[k];
        const std::uint8_t* t = data + size - 3;
        b.warpRotation = {Amount(t[0]) * 10, Amount(t[1]), Amount(t[2])};
        b.warpScale = {1 + Amount(t[1]) / 20, 1, 1 + Amount(t[0]) / 20};
        b.warpOffset = {Amount(t[2]) / 10, 0, Amount(t[0]) / 10};
    }
    const skin::WarpText warp = skin::WarpFileText(*shaped.record);
    if (!warp) return 0;  // a bone name a warp file cannot hold
    const skin::WarpFileReading reading = skin::ReadWarpText(warp.text);
    Require(reading.stop.empty());
    skin::SkinRecord& r = *parsed.record;
    (void)skin::ApplyWarpReading(r, reading);

    const skin::SknText text = skin::SknFileText(r, "fuzz");
    if (text) {
        const skin::ParsedSkin back = skin::TryParseSkinText(text.text, "fuzz.skn");
        Require(back.record && back.record->vertexCount == r.vertexCount && back.record->faceCount == r.faceCount &&
                back.record->blendCount == r.blendCount);
    } else {
        Require(!text.refusal.empty());
    }
    const skin::EncodedMesh mesh = skin::BmfFileBytes(r, "fuzz");
    if (mesh) {
        const skin::ParsedSkin back = skin::TryParseBmf(mesh.bytes, "fuzz.bmf");
        Require(back.record && back.record->vertexCount == r.vertexCount && back.record->faceCount == r.faceCount);
    } else {
        Require(!mesh.error.empty());
    }
    return 0;
}
