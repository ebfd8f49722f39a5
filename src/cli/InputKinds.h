#pragma once
// What a file given in a skin's place is when it is no skin: a kind the modder's other files come in, named
// with the command that reads it, so a JPEG is not answered with "Invalid Bone Count: -1987541114".
#include <string>
#include <string_view>

namespace cli {

// "a JPEG picture (plindra-cli texture makes it a texture)" and the like, judged by the first bytes (and,
// for a character file, by reading it); empty when bytes are of no kind known here.
[[nodiscard]] std::string KnownKindOf(std::string_view bytes, std::string_view path);

// The same for a file on disk or an archive's entry; empty when it cannot be read or is of no known kind.
[[nodiscard]] std::string KnownKindOfFile(const std::string& path);

}  // namespace cli
