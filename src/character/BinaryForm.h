#pragma once
// The binary form (.cmx.bcf): the fields little-endian, i32 and f32, strings as a length byte and the
// bytes (a length byte of 255 is followed by an i32 length, for strings of 255 bytes or more).
#include <string>
#include <string_view>

#include "character/CharacterFile.h"

namespace character {

// false with error ("offset 40: ...") when refused.
[[nodiscard]] bool ReadBinaryForm(std::string_view bytes, CharacterFile& out, std::string& error);
[[nodiscard]] std::string WriteBinaryForm(const CharacterFile& file);

// The length byte that announces an i32 length.
inline constexpr unsigned char kLongStringMark = 255;

}  // namespace character
