#pragma once
// Several files opened at once (the command line, a drop): skins, the warp files and bitmaps that go on
// the selected skin, in the order they take effect.
#include <string>
#include <vector>

namespace app {

enum class FileRole { Skin, Character, Warp, Texture, Unknown };

// By the extension in any case: .skn and .bmf skins, .cmx and .cmx.bcf (or .bcf) character files, .wrp
// warp files, .bmp textures.
[[nodiscard]] FileRole RoleOf(const std::string& path);

struct FileOpening {
    FileRole role = FileRole::Unknown;
    std::string path;
    std::string texture;  // a skin's own texture; empty: the bitmap named like it, when there
};

// The command line's files in their order: a .bmp right after a skin is that skin's texture; any other
// warp file or bitmap goes on the skin selected by then (the one opened last).
[[nodiscard]] std::vector<FileOpening> CommandLineOpenings(const std::vector<std::string>& files);

// Dropped files come in no order the user chose: the skins and characters open first, then the warp files and the bitmaps
// go on the selected skin. A bitmap named like a dropped skin is that skin's texture; unknown files are
// left out.
[[nodiscard]] std::vector<FileOpening> DropOpenings(const std::vector<std::string>& files);

}  // namespace app
