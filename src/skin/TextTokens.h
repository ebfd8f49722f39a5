#pragma once
// Numbers in the program's text files, read as scanf reads them in the C locale (whatever locale the
// program runs in), except that a number must fill its whole token: "1.5abc" is no number.
#include <cstdint>

namespace skin {

// White space as scanf skips it in the C locale.
[[nodiscard]] constexpr bool IsTextSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

enum class TokenStatus { Ok, NotANumber, OutOfRange, NotFinite };

struct TokenRead {
    TokenStatus status = TokenStatus::NotANumber;
    const char* end = nullptr;  // just past the number when Ok
};

// The token that starts at p (p < end, not white space) as a whole number: an optional sign, then digits.
// OutOfRange when it does not fit 64 bits; out is set only when Ok.
[[nodiscard]] TokenRead ReadWholeToken(const char* p, const char* end, std::int64_t& out);

// The token at p as a real number (decimal or exponent form, an optional sign). Too small for a float it
// reads as zero, as scanf gives it; too large is NotANumber, inf and nan NotFinite. out is set only when Ok.
[[nodiscard]] TokenRead ReadRealToken(const char* p, const char* end, float& out);

}  // namespace skin
