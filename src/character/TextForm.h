#pragma once
// The text form's fields (one per line): reading a line as a field and writing a field as a line, for the
// reader, the writer and the writer's check that a line read before still means the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "character/CharacterIo.h"

namespace character {

// The whole text form: false with error ("line 12: ...") when refused.
[[nodiscard]] bool ReadTextForm(std::string_view bytes, CharacterFile& out, TextSpelling& spelling, std::string& error);
[[nodiscard]] std::string WriteTextForm(const CharacterFile& file, const TextSpelling* spelling);

// Blank characters at either end of a line are no part of its value.
[[nodiscard]] std::string_view TrimBlanks(std::string_view line);

// The whole (trimmed) line as one number; false when it is not one or is out of range.
[[nodiscard]] bool ParseTextInt(std::string_view line, std::int32_t& out);
[[nodiscard]] bool ParseTextFloat(std::string_view line, float& out);
// "| x y z |" or "| x y z w |": n numbers between bars.
[[nodiscard]] bool ParseTextFloats(std::string_view line, float* out, int n);

// A float as the shortest text that reads back as the same float.
void AppendTextFloat(std::string& out, float v);

}  // namespace character
