/*
 * Turns a stream of one-, three- and five-byte codes into a list of floats and back. Both
 * directions share one table of changes and carry a previous value that must agree step for step,
 * so the encoder carries on from the value the decoder will reach, not from the one it was given.
 * DecodeCfp checks the wanted count, then whether the bytes could give it, and only then allocates
 * and walks the codes; a failure gives a message and no values.
 */
#include "anim/CfpCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace anim {
namespace {

constexpr int kDeltaCodes = kCfpRepeat;  // 0 .. 0xFD
// A repeat gives at most this many values from its three bytes, the most any code gives per byte.
constexpr std::int64_t kMostValuesPerRepeat = 65536;
constexpr std::int64_t kRepeatBytes = 3;

const std::array<float, kDeltaCodes>& DeltaTable() {
    static const std::array<float, kDeltaCodes> table = [] {
        std::array<float, kDeltaCodes> t{};
        for (int c = 0; c < kDeltaCodes; ++c) {
            // The fourth power with the sign of k kept gives fine steps near zero and coarse ones
            // far out: code 126 changes nothing, code 127 adds about 4e-10, code 0 takes off about
            // 0.1 and code 253 adds about 0.103.
            const int k = c - kCfpDeltaCentre;
            const double k4 = double(k) * k * k * std::abs(k);
            t[static_cast<std::size_t>(c)] = static_cast<float>(double{kCfpDeltaScale} * k4);
        }
        return t;
    }();
    return table;
}

std::string Refusal(std::string_view path, std::size_t offset, const std::string& what) {
    return std::string(path) + ": offset " + std::to_string(offset) + ": " + what;
}

void PutFloat(std::string& out, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

float GetFloat(std::string_view bytes, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
    return std::bit_cast<float>(bits);
}

// The delta code that takes previous nearest to target, and the value it gives.
std::pair<std::uint8_t, float> NearestDelta(float previous, float target) {
    const double change = double(target) - double(previous);
    // Undoes the table's fourth power: for a change of 0.001 the root is about 39.84, so k is 40
    // and the guess is code 166.
    const double root = std::pow(std::abs(change) / double{kCfpDeltaScale}, 0.25);
    const double guess = std::round(change < 0 ? -root : root) + kCfpDeltaCentre;
    const int centre = static_cast<int>(std::clamp(guess, 0.0, double(kDeltaCodes - 1)));
    std::uint8_t best = 0;
    float bestValue = 0;
    double bestError = INFINITY;
    // The steps are uneven and the sum is rounded to float, so the nearest k need not give the
    // nearest value. The codes on both sides are tried too, judged by the value the decoder would
    // reach; on a tie the lower code stays.
    for (int c = std::max(0, centre - 1); c <= std::min(kDeltaCodes - 1, centre + 1); ++c) {
        const float v = previous + DeltaTable()[static_cast<std::size_t>(c)];
        const double error = std::abs(double(v) - double(target));
        if (error < bestError) {
            bestError = error;
            best = static_cast<std::uint8_t>(c);
            bestValue = v;
        }
    }
    return {best, bestValue};
}

}  // namespace

float CfpDelta(std::uint8_t code) {
    return code < kDeltaCodes ? DeltaTable()[code] : 0.0f;
}

std::optional<std::size_t> CfpLayout::ValueCount() const {
    if (translations < 0 || rotations < 0) return std::nullopt;
    // Widened to 64 bits before multiplying, so counts near the 32-bit limit cannot overflow ahead
    // of the comparison.
    const std::int64_t n = 3 * std::int64_t{translations} + 4 * std::int64_t{rotations};
    if (n > kMaxCfpValues) return std::nullopt;
    return static_cast<std::size_t>(n);
}

std::size_t CfpLayout::TranslationIndex(std::size_t i, int axis) const {
    return static_cast<std::size_t>(axis) * static_cast<std::size_t>(translations) + i;
}

std::size_t CfpLayout::RotationIndex(std::size_t i, int axis) const {
    // The three translation blocks come first: with 10 translations and 5 rotations, y of rotation
    // 2 is at 30 + 5 + 2 = 37.
    return 3 * static_cast<std::size_t>(translations) + static_cast<std::size_t>(axis) * static_cast<std::size_t>(rotations) +
           i;
}

DecodedCfp DecodeCfp(std::string_view bytes, const CfpLayout& layout, std::string_view path) {
    DecodedCfp out;
    const std::optional<std::size_t> count = layout.ValueCount();
    if (!count) {
        out.refusal = std::string(path) + ": the skill's counts (" + std::to_string(layout.translations) +
                      " translations, " + std::to_string(layout.rotations) + " rotations) are not a stream's";
        return out;
    }
    // Each whole group of three bytes counts as a full repeat and each byte left over as one
    // delta: 7 bytes can give at most 2 * 65536 + 1 = 131073 values. This keeps a tiny stream from
    // causing a large reserve below.
    const std::int64_t most =
        static_cast<std::int64_t>(bytes.size() / kRepeatBytes) * kMostValuesPerRepeat +
        static_cast<std::int64_t>(bytes.size() % kRepeatBytes);
    if (static_cast<std::int64_t>(*count) > most) {
        out.refusal = Refusal(path, bytes.size(), "the skill needs " + std::to_string(*count) + " values; " +
                                                      std::to_string(bytes.size()) + " bytes cannot hold them");
        return out;
    }
    out.values.reserve(*count);
    float previous = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Tested before the code is read, so at least one value is still wanted further down and
        // the subtraction in the repeat branch cannot wrap.
        if (out.values.size() == *count) {
            out.refusal = Refusal(path, at, "bytes after the last of the " + std::to_string(*count) + " values");
            break;
        }
        const auto code = static_cast<std::uint8_t>(bytes[at]);
        if (code == kCfpLiteral) {
            if (bytes.size() - at < 5) {
                out.refusal = Refusal(path, at, "the stream ends inside a number");
                break;
            }
            const float v = GetFloat(bytes, at + 1);
            if (!std::isfinite(v)) {
                out.refusal = Refusal(path, at, "a number that is not finite");
                break;
            }
            out.values.push_back(previous = v);
            at += 5;
        } else if (code == kCfpRepeat) {
            if (bytes.size() - at < 3) {
                out.refusal = Refusal(path, at, "the stream ends inside a repeat");
                break;
            }
            // Low byte first: 04 01 is 260, which gives 261 values. previous stays as it is, so a
            // repeat that opens the stream gives zeros.
            const std::size_t n = std::size_t{static_cast<std::uint8_t>(bytes[at + 1])} |
                                  std::size_t{static_cast<std::uint8_t>(bytes[at + 2])} << 8;
            if (n + 1 > *count - out.values.size()) {
                out.refusal = Refusal(path, at, "a repeat of " + std::to_string(n + 1) + " runs past the " +
                                                    std::to_string(*count) + " values");
                break;
            }
            out.values.insert(out.values.end(), n + 1, previous);
            at += 3;
        } else {
            previous += DeltaTable()[code];
            if (!std::isfinite(previous)) {
                out.refusal = Refusal(path, at, "a change that leaves the finite numbers");
                break;
            }
            out.values.push_back(previous);
            at += 1;
        }
    }
    if (out.refusal.empty() && out.values.size() != *count)
        out.refusal = Refusal(path, at, "the stream ends after " + std::to_string(out.values.size()) + " of " +
                                            std::to_string(*count) + " values");
    // Values decoded before the fault are dropped, so a partial stream cannot be taken for a whole
    // one.
    if (!out.refusal.empty()) out.values = {};
    return out;
}

std::string EncodeCfp(const std::vector<float>& values, const CfpLayout& layout, float maxError) {
    std::string out;
    const std::size_t t = static_cast<std::size_t>(std::max(layout.translations, 0));
    const std::size_t r = static_cast<std::size_t>(std::max(layout.rotations, 0));
    const std::size_t blockSizes[7] = {t, t, t, r, r, r, r};
    std::size_t at = 0;
    for (const std::size_t size : blockSizes) {
        const std::size_t end = std::min(values.size(), at + size);
        float previous = 0;
        for (std::size_t i = at; i < end;) {
            const float v = values[i];
            if (i == at) {
                out.push_back(static_cast<char>(kCfpLiteral));
                PutFloat(out, previous = v);
                ++i;
                continue;
            }
            std::size_t run = 0;
            // previous is the value the decoder holds, which after a delta may differ from
            // values[i - 1]. The cap keeps run - 1 within 16 bits: 70,000 equal values go out as
            // repeats of 65,536 and 4,464. The sign is compared as well because -0 == 0.
            while (i + run < end && run < kMostValuesPerRepeat && values[i + run] == previous &&
                   std::signbit(values[i + run]) == std::signbit(previous))
                ++run;
            if (run > 0) {
                out.push_back(static_cast<char>(kCfpRepeat));
                out.push_back(static_cast<char>((run - 1) & 0xFF));
                out.push_back(static_cast<char>((run - 1) >> 8));
                i += run;
                continue;
            }
            const auto [code, reached] = NearestDelta(previous, v);
            if (std::abs(double(reached) - double(v)) <= double(maxError) && std::isfinite(reached)) {
                out.push_back(static_cast<char>(code));
                // Going on from the reached value keeps errors from adding up: 0.001 after 0 is
                // reached as about 0.0010157, and the next change is measured from there.
                previous = reached;
            } else {
                out.push_back(static_cast<char>(kCfpLiteral));
                PutFloat(out, previous = v);
            }
            ++i;
        }
        at = end;
    }
    return out;
}

}  // namespace anim
