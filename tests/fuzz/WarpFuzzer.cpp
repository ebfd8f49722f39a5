// libFuzzer target: reads the input as a warp file and puts it on a skin of six bones, places the skin with
// pose mode off and on, then writes the skin's warp file and reads it back: that must read whole and give
// every value back to six significant digits. It must never crash, read or write outside an array, or trip
// the sanitizers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "skeleton/StandardSkeletons.h"
#include "skin/SknReader.h"
#include "skin/VertexSkinning.h"
#include "skin/WarpValues.h"
#include "ui/ErrorBox.h"

namespace {

constexpr const char* kSkin =
    "fuzz\nxskin-fuzz\n6\nPELVIS\nL_ARM\nR_ARM\nL_LEG\nHEAD\nABCDEFGHIJKLMNOPQRSTUVWXYZ01234\n"
    "2\n0 1 2\n3 4 5\n"
    "6\n0 0 1 -1 0\n1 1 1 -1 0\n2 2 1 -1 1\n3 3 1 -1 0\n4 4 1 -1 0\n5 5 1 -1 0\n"
    "6\n0 0\n1 0\n0 1\n1 1\n0.5 0\n0 0.5\n"
    "1\n0 16384\n"
    "7\n"
    "0.1 0.2 0.3 0 0 1\n0.2 0.1 0 0 1 0\n0.3 0.1 0.1 1 0 0\n0.1 0.3 0 0 0 1\n-0.3 0.1 0.1 1 0 0\n"
    "-0.1 0.3 0 0 0 1\n0.2 -0.2 0.1 0 1 0\n";

std::unique_ptr<skin::SkinRecord>& Fixture() {
    static std::unique_ptr<skin::SkinRecord> record;
    return record;
}

void ExpectClose(float read, float written) {
    if (std::fabs(written) < 1e-30f) return;  // below the float's full precision
    if (!(std::fabs(read - written) <= std::fabs(written) * 1e-5f)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    skel::buildSkeletons();
    ui::SetErrorPresenter([](const std::string&, const std::string&) {});
    skin::ParsedSkin parsed = skin::TryParseSkinText(kSkin, "fuzz.skn");
    if (!parsed.record) std::abort();
    Fixture() = std::move(parsed.record);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!Fixture()) LLVMFuzzerInitialize(nullptr, nullptr);
    const skin::WarpFileReading reading =
        skin::ReadWarpText(std::string_view(reinterpret_cast<const char*>(data), size));
    skin::SkinRecord r = *Fixture();
    skin::ApplyWarpReading(r, reading);
    for (std::uint32_t pose : {0u, 1u}) {
        r.poseMode = pose;
        skin::SkinVertices(r, skin::SkinUsesTranslations(r));
    }

    const skin::WarpText written = skin::WarpFileText(r);
    if (!written) std::abort();
    const skin::WarpFileReading again = skin::ReadWarpText(written.text);
    if (!again.stop.empty() || again.blocks.size() != r.boneCount) std::abort();
    skin::SkinRecord back = *Fixture();
    if (skin::ApplyWarpReading(back, again) != r.boneCount * skin::kWarpLinesPerBone) std::abort();
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        const skin::SkinBone& a = r.bones[k];
        const skin::SkinBone& b = back.bones[k];
        const rm::Vector3* written[] = {&a.warp.poseRotation, &a.warp.shownPoseRotation, &a.warp.offset, &a.warp.shownOffset,
                                        &a.warp.scale,    &a.warp.shownScale,        &a.warp.rotation, &a.warp.shownRotation};
        const rm::Vector3* read[] = {&b.warp.poseRotation, &b.warp.shownPoseRotation, &b.warp.offset, &b.warp.shownOffset,
                                     &b.warp.scale,    &b.warp.shownScale,        &b.warp.rotation, &b.warp.shownRotation};
        for (int t = 0; t < 8; ++t) {
            ExpectClose(read[t]->x, written[t]->x);
            ExpectClose(read[t]->y, written[t]->y);
            ExpectClose(read[t]->z, written[t]->z);
        }
    }
    return 0;
}
