#pragma once
// The skills' animation data (.cfp): a headerless stream of byte codes giving 3 T + 4 R floats in seven
// blocks (translation x, y, z of every translation, then rotation x, y, z, w of every rotation), T and R
// being the skill's translation and rotation counts. Codes: 0xFF then a 32-bit little-endian float (a
// literal); 0xFE then a 16-bit count n (the previous value n + 1 more times); any other byte c adds
// kCfpDeltaScale (c - 126)^3 |c - 126| to the previous value. "Previous" runs on across blocks and starts
// at 0.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace anim {

inline constexpr std::uint8_t kCfpLiteral = 0xFF;
inline constexpr std::uint8_t kCfpRepeat = 0xFE;
inline constexpr std::uint8_t kCfpDeltaCentre = 126;
inline constexpr float kCfpDeltaScale = 3.9676e-10f;
// More values than this are refused unread (the game's largest streams hold a few tens of thousands).
inline constexpr std::int64_t kMaxCfpValues = std::int64_t{1} << 24;

// The change a delta code makes to the previous value (codes 0..0xFD).
[[nodiscard]] float CfpDelta(std::uint8_t code);

// Where a skill's channel values sit in its stream.
struct CfpLayout {
    std::int32_t translations = 0;
    std::int32_t rotations = 0;

    // 3 T + 4 R, or none when a count is negative or the total exceeds kMaxCfpValues.
    [[nodiscard]] std::optional<std::size_t> ValueCount() const;
    // The index of component axis (0..2: x y z) of translation i, and of component axis (0..3: x y z w)
    // of rotation i. Callers keep i and axis in range.
    [[nodiscard]] std::size_t TranslationIndex(std::size_t i, int axis) const;
    [[nodiscard]] std::size_t RotationIndex(std::size_t i, int axis) const;
};

// Exactly one of values and refusal is meaningful: refusal is empty on success.
struct [[nodiscard]] DecodedCfp {
    std::vector<float> values;
    std::string refusal;  // "PATH: offset 12: what was wrong"
};

// Decodes a stream that must give exactly layout.ValueCount() values and end with the last of them.
// The count is checked against what the bytes could possibly give before anything is allocated; a
// stream that ends early, runs past the count, or holds a literal that is not a finite number is
// refused with the offset of the code at fault. path is only used in messages.
DecodedCfp DecodeCfp(std::string_view bytes, const CfpLayout& layout, std::string_view path);

// Encodes values (laid out as layout says; values.size() must be layout.ValueCount()) block by block, each
// block starting with a literal. A value equal to the one before is a repeat; otherwise the delta code
// nearest to it is used when it lands within maxError of the value, and a literal when none does. Every
// decoded value is within maxError of its input (maxError 0 gives literals and repeats only, and back
// the exact values); a stream decoded by DecodeCfp encodes back to the same values.
[[nodiscard]] std::string EncodeCfp(const std::vector<float>& values, const CfpLayout& layout,
                                    float maxError = 1e-4f);

}  // namespace anim
