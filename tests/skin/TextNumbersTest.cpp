// Numbers as the program's text files spell them, independent of the C library's exponent width.
#include <gtest/gtest.h>

#include <utility>

#include "skin/TextNumbers.h"

namespace {

TEST(TextNumbers, GHasSixDigitsAndThreeExponentDigits) {
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.5"},
        {-1.25, "-1.25"},
        {0, "0"},
        {1e-5, "1e-005"},
        {-2.5e-7, "-2.5e-007"},
        {1.49012e-8, "1.49012e-008"},
        {1e6, "1e+006"},
        {123456789, "1.23457e+008"},
        {1e100, "1e+100"},
        {0.000123456, "0.000123456"},
        {3.14159265, "3.14159"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(skin::FormatG(value), text) << value;
}

TEST(TextNumbers, FHasSixDecimals) {
    EXPECT_EQ(skin::FormatF(0.25), "0.250000");
    EXPECT_EQ(skin::FormatF(-1), "-1.000000");
}

TEST(TextNumbers, Long32PrintsTheFieldAsSigned32Bits) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0u, "0"}, {1995u, "1995"}, {0xFFFFFFFFu, "-1"}, {0x7FFFFFFFu, "2147483647"}, {0x80000000u, "-2147483648"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(skin::FormatLong32(value), text) << value;
}

}  // namespace
