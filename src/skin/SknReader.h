#pragma once
// The text skin reader. A skin file is one stream of whitespace-separated tokens (line breaks carry no
// meaning): names, faces, bone bindings, texture coordinates, blends, then the vertices bone by bone.
#include <cstddef>
#include <string>
#include <string_view>

#include "skin/ParsedSkin.h"

namespace skin {

// A text skin already in memory; path is only stored as skinPath. text need not end in a zero.
ParsedSkin TryParseSkinText(std::string_view text, const std::string& path);

// How many tokens follow the last vertex of a text skin the reader takes (0 for one it refuses). The reader
// leaves them unread (the game's own files may carry text there), but they are also the one trace of a
// number broken in two (a digit turned into a line break), which shifts every later value by a place.
[[nodiscard]] std::size_t CountTokensAfterSkin(std::string_view text);

}  // namespace skin
