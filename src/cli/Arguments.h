#pragma once
// Checks of the numbers the commands take. Each reads the whole argument (no trailing text, no wrap
// past the type's range) and refuses values outside a stated range with a message that names it.
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

struct PictureSize {
    int width = 0, height = 0;
};

// "WxH", each side a whole number from minSide to maxSide; anything else throws CLI::ValidationError naming
// option.
PictureSize ReadPictureSize(const std::string& option, const std::string& text, int minSide, int maxSide);

// A finite decimal number from -limit to limit (no hexadecimal, infinity or not-a-number).
CLI::Validator FiniteNumber(double limit);
// A whole decimal number that is one of allowed (a hexadecimal, a real or an empty one is refused).
CLI::Validator WholeNumberAmong(std::vector<long> allowed);
// A whole number from 1 to max.
CLI::Validator CountUpTo(long max);

}  // namespace cli
