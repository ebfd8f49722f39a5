#pragma once
// Number texts as the program's own files carry them.
#include <string>

namespace samplegen {

// printf "%g" (six significant digits) with the exponent widened to three digits: 1e-005, 2.5e+010.
std::string FormatG(double value);
// printf "%f" (six digits after the point).
std::string FormatF(double value);

}  // namespace samplegen
