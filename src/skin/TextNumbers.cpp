#include "skin/TextNumbers.h"

#include <charconv>
#include <cstring>

namespace skin {
namespace {

// Room for any double in "%f" (309 integer digits, the point, six decimals, a sign) and in "%g".
constexpr std::size_t kNumberRoom = 330;

// std::to_chars with a precision prints exactly what printf prints in the C locale, without its
// locale lookups and format parsing.
void Append(std::string& out, double value, std::chars_format style, int precision) {
    char buffer[kNumberRoom];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value, style, precision).ptr;
    if (style == std::chars_format::general) {
        // After 'e' come a sign and at least two digits; the files want three.
        if (char* e = static_cast<char*>(std::memchr(buffer, 'e', static_cast<std::size_t>(end - buffer)));
            e && end - (e + 2) < 3) {
            std::memmove(e + 3, e + 2, static_cast<std::size_t>(end - (e + 2)));
            e[2] = '0';
            ++end;
        }
    }
    out.append(buffer, end);
}

}  // namespace

void AppendG(std::string& out, double value) { Append(out, value, std::chars_format::general, 6); }

void AppendF(std::string& out, double value) { Append(out, value, std::chars_format::fixed, 6); }

void AppendLong32(std::string& out, std::uint32_t value) {
    char buffer[16];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int32_t>(value)).ptr;
    out.append(buffer, end);
}

std::string FormatG(double value) {
    std::string text;
    AppendG(text, value);
    return text;
}

std::string FormatF(double value) {
    std::string text;
    AppendF(text, value);
    return text;
}

std::string FormatLong32(std::uint32_t value) {
    std::string text;
    AppendLong32(text, value);
    return text;
}

}  // namespace skin
