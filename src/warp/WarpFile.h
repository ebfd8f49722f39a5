#pragma once
// The warp-file commands on the selected skin: save every bone's warp values by bone name, or put a warp
// file's values onto the bones of the same names and show the skin with them.
#include <string>

#include "ui/ErrorBox.h"

namespace rm {
class Mesh;
}
namespace scene {
class ShownSkin;
}

namespace warp {

inline constexpr const char* kWarpMessageCaption = ui::kErrorBoxCaption;
inline constexpr const char* kCantSaveWarpText =
    "Can't Save Warp Info from Non-SIMs Mesh (you may have a light selected).\nClick on a Mesh, then try again.";
inline constexpr const char* kCantApplyWarpText =
    "Can't Apply Warps to Non-SIMs Mesh (you may have a light selected).\nClick on a Mesh, then try again.";

// Writes the skin's warp file to fileName, with ".wrp" added when its file-name part has no dot. Nothing
// selected (selected null) or an empty name: "No file name: %s"; a selection that is no skin (skin null):
// kCantSaveWarpText. A skin whose
// warp file would not read back (WarpFileText), and a file that cannot be written, are reported and what
// was on disk stays. The skin itself does not change.
void SaveWarpFile(const rm::Mesh* selected, const scene::ShownSkin* skin, const std::string& fileName);

// Applies the warp file to the skin's bones of the same names, then places the skin again and uploads it
// (also when the file held no blocks for it). Nothing selected or an empty name: "No file name: %s"; no
// skin: kCantApplyWarpText; a file that cannot be read: "Can't Open File: %s", nothing changed. A file
// that stops short keeps what it applied and says where it stopped. modified, pose mode and the rest of
// the skin's state stay; the caller refreshes the read-outs.
void LoadWarpFile(const rm::Mesh* selected, scene::ShownSkin* skin, const std::string& fileName);

}  // namespace warp
