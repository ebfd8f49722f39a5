// The .cfp decoder: the input's first four bytes are the skill's translation and rotation counts (16 bits
// each, little-endian), the rest the stream. An accepted stream gives finite values, which our encoder
// writes back exactly without deltas and within the bound with them.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "anim/CfpCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const anim::CfpLayout layout{data[0] | data[1] << 8, data[2] | data[3] << 8};
    const std::string_view stream(reinterpret_cast<const char*>(data + 4), size - 4);
    const anim::DecodedCfp decoded = anim::DecodeCfp(stream, layout, "fuzz.cfp");
    if (!decoded.refusal.empty()) {
        if (!decoded.values.empty()) std::abort();
        return 0;
    }
    if (decoded.values.size() != *layout.ValueCount()) std::abort();
    for (const float v : decoded.values)
        if (!std::isfinite(v)) std::abort();
    const anim::DecodedCfp exact = anim::DecodeCfp(anim::EncodeCfp(decoded.values, layout, 0), layout, "fuzz.cfp");
    if (!exact.refusal.empty() || exact.values != decoded.values) std::abort();
    // The stream decoded is one a writer could have made: written back with deltas, the same values.
    const anim::DecodedCfp same = anim::DecodeCfp(anim::EncodeCfp(decoded.values, layout), layout, "fuzz.cfp");
    if (!same.refusal.empty() || same.values.size() != decoded.values.size()) std::abort();
    for (std::size_t i = 0; i < same.values.size(); ++i)
        if (!(std::abs(double(same.values[i]) - double(decoded.values[i])) <= 1e-4)) std::abort();
    return 0;
}
