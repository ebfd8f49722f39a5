#pragma once
// The read-out of the selected skin: the main window's title and the four status panes (vertex count,
// rotation, scale and offset as the user entered them), written to the main window and status bar given,
// each of which may be missing.
#include <cstdint>
#include <string>

#include "skin/SkinRecord.h"
#include "ui/Controls.h"

namespace scene {
class ShownSkin;
}

namespace warp {

inline constexpr const char* kNoMeshTitle = "Plindra - [no mesh selected]";

// "%2.2f  %2.2f  %2.2f" of the three widened to double: (0, 10, -180) gives "0.00  10.00  -180.00".
[[nodiscard]] std::string FormatTriple(const rm::Vector3& triple);

// "Plindra - [NAME]  Viewing with Adult Bones." with " *]" for a modified skin, "Child" on the child
// skeleton and " in Pose Mode." in pose mode; the whole skinName, however long.
[[nodiscard]] std::string SkinTitle(const skin::SkinRecord& record);
// Puts SkinTitle on the main window (none: nothing).
void SetSkinTitle(ui::MainWindow* window, const skin::SkinRecord& record);

// The triples the panes show: the chosen bone's, or the all-triples while "All" or "None" is chosen; the
// pose rotation in pose mode.
[[nodiscard]] rm::Vector3 ShownRotation(const skin::SkinRecord& record);
[[nodiscard]] rm::Vector3 ShownScale(const skin::SkinRecord& record);
[[nodiscard]] rm::Vector3 ShownOffset(const skin::SkinRecord& record);

// Pane 1, 2 or 3 with the triple now shown ("*Rotation X Y Z: ..." in pose mode).
void ShowRotation(ui::StatusBar* bar, const skin::SkinRecord& record);
void ShowScale(ui::StatusBar* bar, const skin::SkinRecord& record);
void ShowOffset(ui::StatusBar* bar, const skin::SkinRecord& record);

// What the menus and toolbar follow for the selected skin.
struct SkinViewFlags {
    bool isAdult = true;
    bool textureIsBlank = false;
    bool linkPairs = false;
    bool poseMode = false;
    std::uint32_t quality = 0;  // the skin's group's D3DRMRENDER_* bits
};

// Refreshes the title, panes 1 to 3 and, when there is a bone selector, the selector (refilled, the
// skin's choice current) and pane 0. Gives false without a skin (null), after
// showing the no-mesh title, the N/A panes and "No Mesh Selected" (the selector is left as it is); else
// true, with the skin's flags in *flags when flags is not null. Handing the keyboard focus back to the
// main window afterwards is the caller's, as only the shell has a focus to give.
bool ShowSelectionReadouts(const ui::Controls& controls, const scene::ShownSkin* skin, SkinViewFlags* flags = nullptr);

}  // namespace warp
