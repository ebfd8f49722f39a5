#pragma once
// The save-file dialogs: the title, the type's filter then "All Files (*.*)", the preset name, the type's
// extension added to a name typed without one, and no overwrite question (an existing file is replaced).
// They run through the prompter, so tests answer them by script.
#include <optional>
#include <string>

class QWidget;

namespace app {

struct FileType {
    const char* filter;     // "Bmp files (*.bmp);;All Files (*.*)"
    const char* extension;  // "bmp"
};

inline constexpr FileType kBitmapFiles{"Bmp files (*.bmp);;All Files (*.*)", "bmp"};
inline constexpr FileType kWarpFiles{"Wrp files (*.wrp);;All Files (*.*)", "wrp"};

// The chosen path, or nullopt when cancelled or when the path is longer than the program takes (255).
[[nodiscard]] std::optional<std::string> AskSaveFile(QWidget* owner, const std::string& title,
                                                     const std::string& preset, const FileType& type);

[[nodiscard]] std::optional<std::string> AskSaveBitmapFile(QWidget* owner, const std::string& title,
                                                           const std::string& preset);
[[nodiscard]] std::optional<std::string> AskSaveWarpFile(QWidget* owner, const std::string& title,
                                                         const std::string& preset);

}  // namespace app
