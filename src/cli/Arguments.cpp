/*
 * Checks numeric arguments before a command uses them. Whole numbers go through ReadCount, which
 * reports anything unusable as -1, so each caller has one value to refuse; real numbers are parsed
 * in FiniteNumber. ReadPictureSize throws on bad input, while the other three return validators
 * that give a message, or an empty string to accept.
 */
#include "cli/Arguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace cli {
namespace {

// The whole of text as a decimal count, or -1 when it is not one (or does not fit a long).
long ReadCount(std::string_view text) {
    long value = -1;
    const char* end = text.data() + text.size();
    // from_chars takes no leading blank or '+' and stops at the first character that is no digit:
    // "0x10" ends at the 'x' and "12 " at the blank, and both are refused because at is not the
    // end.
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || at != end || text.empty() || value < 0) return -1;
    return value;
}

std::string Limit(double limit) {
    char buffer[32];
    // %g drops trailing zeros, so a limit of 360 reads "360" in the message and 0.5 reads "0.5".
    std::snprintf(buffer, sizeof buffer, "%g", limit);
    return buffer;
}

}  // namespace

PictureSize ReadPictureSize(const std::string& option, const std::string& text, int minSide, int maxSide) {
    const std::size_t x = text.find('x');
    const std::string range = "from " + std::to_string(minSide) + " to " + std::to_string(maxSide);
    if (x == std::string::npos)
        throw CLI::ValidationError(option, "expected WxH with whole numbers " + range + ", e.g. 800x600, not \"" +
                                               text + "\"");
    const std::string_view all(text);
    // Split at the first 'x': "800x600x2" leaves "600x2" as the height, which is no count and is
    // refused.
    const long sides[2] = {ReadCount(all.substr(0, x)), ReadCount(all.substr(x + 1))};
    const char* names[2] = {"width", "height"};
    for (int k = 0; k < 2; ++k) {
        // Tested before the range, so that text that is no number gets its own message; a number
        // too big for a long ends up here too.
        if (sides[k] < 0)
            throw CLI::ValidationError(option, std::string("the ") + names[k] + " of \"" + text +
                                                   "\" is not a whole number " + range);
        if (sides[k] < minSide || sides[k] > maxSide)
            throw CLI::ValidationError(option, std::string("the ") + names[k] + " of \"" + text + "\" must be " +
                                                   range);
    }
    // Both sides now lie between two int limits, so the casts lose nothing.
    return {static_cast<int>(sides[0]), static_cast<int>(sides[1])};
}

CLI::Validator FiniteNumber(double limit) {
    const std::string range = "from -" + Limit(limit) + " to " + Limit(limit);
    // The limit and its text are captured by value, because the validator is used after this
    // function has returned.
    return CLI::Validator(
        [limit, range](std::string& text) -> std::string {
            // Decimal only: strtod would also take "0x10" (sixteen), "inf" and "nan".
            const std::string_view digits = !text.empty() && text[0] == '+' ? std::string_view(text).substr(1) : text;
            double value = NAN;
            const char* end = digits.data() + digits.size();
            // An exponent is allowed, so "1.5e2" is 150; "1e999" comes back as an error in ec
            // instead of as infinity.
            const auto [at, ec] = std::from_chars(digits.data(), end, value, std::chars_format::general);
            if (digits.empty() || ec != std::errc() || at != end || !std::isfinite(value) || std::fabs(value) > limit)
                return "expected a decimal number " + range + ", not \"" + text + "\"";
            return {};
        },
        "NUMBER " + range);
}

CLI::Validator WholeNumberAmong(std::vector<long> allowed) {
    std::string list;
    // Builds the wording for both the message and the help: 1, 2 and 4 give "1, 2 or 4".
    for (std::size_t i = 0; i < allowed.size(); ++i)
        list += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + std::to_string(allowed[i]);
    return CLI::Validator(
        [allowed, list](std::string& text) -> std::string {
            // Bad text gives -1, which is refused because it is not in the list; allowed must
            // therefore never contain -1.
            const long value = ReadCount(text);
            if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
                return "expected " + list + " (a whole decimal number), not \"" + text + "\"";
            return {};
        },
        list);
}

CLI::Validator CountUpTo(long max) {
    const std::string range = "from 1 to " + std::to_string(max);
    return CLI::Validator(
        [max, range](std::string& text) -> std::string {
            const long value = ReadCount(text);
            // The lower bound refuses zero and ReadCount's -1 in one test.
            if (value < 1 || value > max) return "expected a whole number " + range + ", not \"" + text + "\"";
            return {};
        },
        "N " + range);
}

}  // namespace cli
