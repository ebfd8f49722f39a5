#pragma once
// The path and name rules the writers share. Both "/" and "\" end a directory; a drive letter and colon
// at the very start ("D:a.skn") end one too, while a colon anywhere else is an ordinary character.
// Paths are bytes (UTF-8): no separator or dot is ever part of a multi-byte character.
#include <string>
#include <string_view>

namespace skin {

// path with extension (given with its dot) appended, unless the file-name part already has a dot.
[[nodiscard]] std::string AddDefaultExtension(std::string_view path, std::string_view extension);

// The file-name part without its directory and without its last dot and what follows; "InvalidSkinName"
// when nothing is left.
[[nodiscard]] std::string BaseName(std::string_view path);

// The directory part with its last separator ("/a/b/"), or the drive ("D:"), or empty.
[[nodiscard]] std::string DirectoryPart(std::string_view path);

// The skin's root name: BaseName without a leading "xskin-" (any case), then its first character and
// what follows up to the next "-" or "."; "InvalidRootName" when that is empty.
[[nodiscard]] std::string RootName(std::string_view path);

}  // namespace skin
