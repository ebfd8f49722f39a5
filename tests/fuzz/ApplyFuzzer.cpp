// libFuzzer target: a warp file put on a skin the reader accepts, as plindra-cli apply does, then the
// skin saved with its warps baked in, as text and as a binary mesh. The warp file is the skin's own bones
// with values the input's last bytes choose, written by the program's warp-file writer and read back.
// Whatever is saved must read back with the skin's counts; a refusal must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "skin/BmfReader.h"
#include "skin/SknReader.h"
#include "skin/BmfWriter.h"
#include "FuzzSkin.h"
#include "skin/SknWriter.h"
#include "skin/WarpValues.h"

namespace {

using fuzz::Require;

// A value of -12.7 to 12.8 from one byte.
float Amount(std::uint8_t b) { return (float(b) - 127.0f) / 10.0f; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartSkinTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::unique_ptr<skin::SkinRecord> record = fuzz::AcceptedSkin(data, size, 3);
    if (!record) return 0;
    // The warps a warp file would carry, on a copy of the skin, written and read back as a file's text.
    const std::unique_ptr<skin::SkinRecord> shaped = fuzz::AcceptedSkin(data, size, 3);
    Require(shaped != nullptr);
    for (std::uint32_t k = 0; k < shaped->boneCount; ++k) {
        skin::SkinBone& b = shaped->bones[k];
        const std::uint8_t* t = data + size - 3;
        b.warp.rotation = {Amount(t[0]) * 10, Amount(t[1]), Amount(t[2])};
        b.warp.scale = {1 + Amount(t[1]) / 20, 1, 1 + Amount(t[0]) / 20};
        b.warp.offset = {Amount(t[2]) / 10, 0, Amount(t[0]) / 10};
    }
    const skin::WarpText warp = skin::WarpFileText(*shaped);
    if (!warp) return 0;  // a bone name a warp file cannot hold
    const skin::WarpFileReading reading = skin::ReadWarpText(warp.text);
    Require(reading.stop.empty());
    skin::SkinRecord& r = *record;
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
