#pragma once
// Number texts as the program's own text files carry them, whatever the C library here prints.
#include <cstdint>
#include <string>

namespace skin {

// printf "%g" (six significant digits) with the exponent widened to three digits: 1e-005, 2.5e+010.
std::string FormatG(double value);
// printf "%f" (six digits after the point).
std::string FormatF(double value);
// A 32-bit field as a 32-bit "%ld" printed it: 0xFFFFFFFF goes out as -1, not 4294967295.
std::string FormatLong32(std::uint32_t value);

// The same texts appended to out, for writers that build a whole file without a string per number.
void AppendG(std::string& out, double value);
void AppendF(std::string& out, double value);
void AppendLong32(std::string& out, std::uint32_t value);

}  // namespace skin
