#include "skin/TextNumbers.h"

#include <cstdio>

namespace skin {

std::string FormatG(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    std::string text = buffer;
    const auto e = text.find('e');
    if (e == std::string::npos) return text;
    // After 'e' come a sign and at least two digits.
    std::string digits = text.substr(e + 2);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return text.substr(0, e + 2) + digits;
}

std::string FormatF(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

std::string FormatLong32(std::uint32_t value) {
    return std::to_string(static_cast<std::int32_t>(value));
}

}  // namespace skin
