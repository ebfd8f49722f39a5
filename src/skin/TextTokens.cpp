#include "skin/TextTokens.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace skin {
namespace {

bool TokenEndsAt(const char* q, const char* end) { return q == end || IsTextSpace(static_cast<unsigned char>(*q)); }

// scanf takes a leading '+'; from_chars does not.
const char* SkipPlus(const char* p, const char* end) {
    return *p == '+' && p + 1 < end && p[1] != '-' ? p + 1 : p;
}

}  // namespace

TokenRead ReadWholeToken(const char* p, const char* end, std::int64_t& out) {
    std::int64_t v = 0;
    const auto r = std::from_chars(SkipPlus(p, end), end, v);
    if (r.ec == std::errc::result_out_of_range) return {TokenStatus::OutOfRange, nullptr};
    if (r.ec != std::errc() || !TokenEndsAt(r.ptr, end)) return {TokenStatus::NotANumber, nullptr};
    out = v;
    return {TokenStatus::Ok, r.ptr};
}

TokenRead ReadRealToken(const char* p, const char* end, float& out) {
    const char* q = SkipPlus(p, end);
    float v = 0;
    auto r = std::from_chars(q, end, v);
    if (r.ec == std::errc::result_out_of_range) {
        // The wide type tells too small from too large for any exponent a file is likely to hold (1e-400 too).
        long double d = 0;
        const auto rd = std::from_chars(q, end, d);
        if (rd.ec == std::errc() && std::fabs(d) < 1) {
            v = static_cast<float>(d);
            r.ec = std::errc();
        }
    }
    if (r.ec != std::errc() || !TokenEndsAt(r.ptr, end)) return {TokenStatus::NotANumber, nullptr};
    if (!std::isfinite(v)) return {TokenStatus::NotFinite, nullptr};
    out = v;
    return {TokenStatus::Ok, r.ptr};
}

}  // namespace skin
