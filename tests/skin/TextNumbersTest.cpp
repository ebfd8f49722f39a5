// Numbers as the program's text files spell them, independent of the C library's exponent width.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <utility>

#include "skin/TextNumbers.h"

namespace {

// Between them the rows cross both switches of notation: a decimal exponent of -4 still prints
// plainly (0.000123456) while -5 does not (1e-005), and 1e6 is the first power of ten to need an
// exponent. 1e+100 already has three exponent digits and gets no padding.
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
    // The top bit counts as the sign, so 0x7FFFFFFF is the largest value and the next one,
    // 0x80000000, wraps to the smallest.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0u, "0"}, {1995u, "1995"}, {0xFFFFFFFFu, "-1"}, {0x7FFFFFFFu, "2147483647"}, {0x80000000u, "-2147483648"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(skin::FormatLong32(value), text) << value;
}

// The C library's own text with its exponent widened to three digits, built apart from the code under test.
std::string PrintfText(const char* format, double value) {
    // The longest text is %f of the largest double: 309 digits before the point, six after it, the
    // point and a sign, well under 400.
    char buffer[400];
    // One byte is held back because the widening below makes the text one character longer.
    std::snprintf(buffer, sizeof buffer - 1, format, value);
    // e + 2 skips the letter and the sign. A length of two there means a short exponent, so 1e-05
    // becomes 1e-005 while 1e+100 is left alone.
    if (char* e = std::strchr(buffer, 'e'); e && std::strlen(e + 2) == 2) {
        std::memmove(e + 3, e + 2, 3);  // the two digits and the terminating zero
        e[2] = '0';
    }
    return buffer;
}

TEST(TextNumbers, AgreeWithPrintfOnFloatsOfEveryRange) {
    // Chosen for rounding: 999999.5 carries to seven digits and so changes notation under %g,
    // 0.0000005 lies near half of the last %f decimal, and -0.0 has a sign to keep.
    std::vector<double> values = {0.5, 2.5, 0.0000005, 0.0000015, 1e-7, 999999.5, 9999995, 0.00001, 0.0001,
                                  123456.5, 1234565, -0.0, 5e-324, 1.7976931348623157e308, 3.4028234663852886e38,
                                  1.401298464324817e-45, 0.1, 1.0 / 3};
    std::mt19937 random(20261222);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns spread the floats evenly over the exponents. A uniform range would
        // hardly ever give a tiny one, and the second loop adds values of everyday size.
        std::uint32_t b = bits(random);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    std::uniform_real_distribution<double> unit(-1000, 1000);
    for (int i = 0; i < 5000; ++i) values.push_back(static_cast<float>(unit(random)));
    for (const double v : values) {
        ASSERT_EQ(skin::FormatG(v), PrintfText("%g", v)) << v;
        ASSERT_EQ(skin::FormatF(v), PrintfText("%f", v)) << v;
    }
}

TEST(TextNumbers, AppendingKeepsWhatWasThere) {
    std::string out = "x ";
    skin::AppendG(out, 1e-5);
    out += ' ';
    skin::AppendF(out, 0.25);
    out += ' ';
    skin::AppendLong32(out, 0xFFFFFFFEu);
    EXPECT_EQ(out, "x 1e-005 0.250000 -2");
}

}  // namespace
