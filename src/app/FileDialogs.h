#pragma once
// The file dialogs, run through the prompter so tests answer them by script. Each shows the title and the
// type's filters then "All Files (*.*)". Open dialogs take an existing file; save dialogs preset the name,
// add the chosen type's extension to a name typed without one, and never ask before replacing a file.
// Each type's dialogs open in the folder the last one of that type was answered in (kept in the
// settings); a preset with a folder opens there instead.
#include <optional>
#include <string>

class QWidget;

namespace app {

struct FileType {
    const char* filter;     // "Bmp files (*.bmp);;All Files (*.*)"
    const char* extension;  // "bmp": added to a name typed without one while a filter of any file is chosen
    const char* folderKey;  // the settings key of its dialogs' last folder
};

inline constexpr FileType kSkinFiles{"Skn files (*.skn);;Bmf files (*.bmf);;All Files (*.*)", "skn", "skins"};
inline constexpr FileType kBitmapFiles{"Bmp files (*.bmp);;All Files (*.*)", "bmp", "bitmaps"};
// Screenshots and UV map templates: BMP by default, PNG when that type is chosen or the name ends in .png.
inline constexpr FileType kPictureFiles{"Bmp files (*.bmp);;Png files (*.png);;All Files (*.*)", "bmp", "pictures"};
inline constexpr FileType kWarpFiles{"Wrp files (*.wrp);;All Files (*.*)", "wrp", "warps"};
inline constexpr FileType kArchiveFiles{"Far files (*.far);;All Files (*.*)", "far", "archives"};
inline constexpr FileType kGltfFiles{"glTF files (*.glb *.gltf);;All Files (*.*)", "glb", "gltf"};
inline constexpr FileType kCharacterFiles{"Character files (*.cmx *.cmx.bcf *.bcf);;All Files (*.*)", "cmx", "characters"};

// The folder the type's dialogs last ended in, if it is still there; empty otherwise.
[[nodiscard]] std::string LastFolder(const FileType& type);

// The chosen path, or nullopt when cancelled or when the path is longer than the program takes (255).
[[nodiscard]] std::optional<std::string> AskOpenFile(QWidget* owner, const std::string& title, const FileType& type);
[[nodiscard]] std::optional<std::string> AskSaveFile(QWidget* owner, const std::string& title,
                                                     const std::string& preset, const FileType& type);

[[nodiscard]] std::optional<std::string> AskOpenSkinFile(QWidget* owner, const std::string& title);
[[nodiscard]] std::optional<std::string> AskOpenBitmapFile(QWidget* owner, const std::string& title);
[[nodiscard]] std::optional<std::string> AskOpenWarpFile(QWidget* owner, const std::string& title);
[[nodiscard]] std::optional<std::string> AskSaveSkinFile(QWidget* owner, const std::string& title,
                                                         const std::string& preset);
[[nodiscard]] std::optional<std::string> AskSaveBitmapFile(QWidget* owner, const std::string& title,
                                                           const std::string& preset);
[[nodiscard]] std::optional<std::string> AskSaveWarpFile(QWidget* owner, const std::string& title,
                                                         const std::string& preset);

}  // namespace app
