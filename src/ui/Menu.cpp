/*
 * Holds the menu bar as constant tables and keeps the check marks of popups that need no real
 * window. A HeadlessMenu copies the rows of one popup when it is built; from then on marks change
 * in that copy and the tables stay as they are. An entry is reached by command id or by position,
 * and a separator takes up a position but holds no mark. A RecordingMenu first writes a setter
 * call to its log and then lets the base class carry it out.
 */
#include "ui/Menu.h"

#include <array>
#include <string>

#include "ui/CommandIds.h"

namespace ui {
namespace {

// All defaults: command 0, no text, no mark. The lookups below tell a separator from a real item
// by that 0.
constexpr MenuItemLayout kSeparator{};

// The length is deduced from the rows, so there is no count to update. A row put in the middle
// shifts the positions that SetCheckedAt and CommandAt work with. Separators count too: "Save
// .CM&X Files" is at position 8, behind seven items and one separator.
constexpr std::array kFileItems{
    MenuItemLayout{kCmdLoadSkin, "&Load Skin (Mesh) File...", false},
    MenuItemLayout{kCmdOpenFromArchive, "Open from Archive...", false},
    MenuItemLayout{kCmdOpenCharacter, "Open &Character...", false},
    MenuItemLayout{kCmdSaveCharacter, "Save C&haracter", false},
    MenuItemLayout{kCmdSaveSkin, "&Save Skin (Mesh) File...", false},
    MenuItemLayout{kCmdExportGltf, "Export &glTF...", false},
    MenuItemLayout{kCmdImportGltf, "&Import glTF...", false},
    kSeparator,
    MenuItemLayout{kCmdSaveCmxFiles, "Save .CM&X Files", true},
    kSeparator,
    MenuItemLayout{kCmdLoadWarpFile, "Load Warp File...", false},
    MenuItemLayout{kCmdSaveWarpFile, "Save Warp File...", false},
    kSeparator,
    MenuItemLayout{kCmdSaveScreenshot, "Save Screenshot...\tCtrl+D", false},
    MenuItemLayout{kCmdSaveUvMapTemplate, "Save U&VMap Template...", false},
    kSeparator,
    MenuItemLayout{kCmdLoadBackdrop, "Load New &Backdrop...", false},
    kSeparator,
    MenuItemLayout{kCmdExit, "E&xit", false},
};

constexpr std::array kEditItems{
    MenuItemLayout{kCmdUndo, "&Undo\tCtrl+Z", false},
    MenuItemLayout{kCmdRedo, "&Redo\tCtrl+Shift+Z", false},
    kSeparator,
    MenuItemLayout{kCmdCopyScreenshot, "Screenshot to &Clipboard\tCtrl+C", false},
    MenuItemLayout{kCmdCopyUvMap, "Copy &UVMap To Clipboard\tCtrl+U", false},
    kSeparator,
    MenuItemLayout{kCmdDeleteSelected, "Delete Selected &Object\tCtrl+X", false},
    kSeparator,
    MenuItemLayout{kCmdLockX, "Lock &X Axis\tQ", false},
    MenuItemLayout{kCmdLockY, "Lock &Y Axis\tW", false},
    MenuItemLayout{kCmdLockZ, "Lock &Z Axis\tE", false},
    kSeparator,
    MenuItemLayout{kCmdLinkBonePairs, "Link Bone &Pairs\tCtrl+L", false},
    kSeparator,
    MenuItemLayout{kCmdRotateIn, "Rotate In\tDelete", false},
    MenuItemLayout{kCmdRotateOut, "Rotate Out\tInsert", false},
    MenuItemLayout{kCmdScaleUp, "Scale Up\tEnd", false},
    MenuItemLayout{kCmdScaleDown, "Scale Down\tHome", false},
    MenuItemLayout{kCmdMoveIn, "Move In\tPage Down", false},
    MenuItemLayout{kCmdMoveOut, "Move Out\tPage Up", false},
    kSeparator,
    MenuItemLayout{kCmdSplitFaces, "&Split Faces", false},
};

constexpr std::array kViewItems{
    MenuItemLayout{kCmdAdultBones, "View with &Adult Bones\tCtrl+A", true},
    MenuItemLayout{kCmdPoseMode, "Enable &Pose Mode\tCtrl+P", false},
    kSeparator,
    MenuItemLayout{kCmdShowTexture, "Show &Texture\tCtrl+T", true},
    MenuItemLayout{kCmdReloadTexture, "&Reload Texture\tCtrl+R", false},
    MenuItemLayout{kCmdNewTexture, "&New Texture (*.bmp)...", false},
    kSeparator,
    MenuItemLayout{kCmdBoundingBoxes, "&Bounding Boxes", false},
    kSeparator,
    MenuItemLayout{kCmdLightColor, "C&hange Light Color...", false},
    kSeparator,
    MenuItemLayout{kCmdFrameSelected, "&Frame Selected\tF", false},
    MenuItemLayout{kCmdFrameAll, "Frame A&ll\tShift+F", false},
    MenuItemLayout{kCmdResetView, "Reset &View", false},
    MenuItemLayout{kCmdViewFront, "Front View\tNumpad 1", false},
    MenuItemLayout{kCmdViewBack, "Back View\tCtrl+Numpad 1", false},
    MenuItemLayout{kCmdViewRight, "Right View\tNumpad 3", false},
    MenuItemLayout{kCmdViewLeft, "Left View\tCtrl+Numpad 3", false},
    MenuItemLayout{kCmdViewTop, "Top View\tNumpad 7", false},
    MenuItemLayout{kCmdAnimateViews, "Animate View Changes", true},
    MenuItemLayout{kCmdBoneColors, "Bone C&olours", true},
    MenuItemLayout{kCmdShowSkeleton, "Show &Skeleton", false},
    MenuItemLayout{kCmdSkeletonInFront, "Skeleton &in Front", true},
    kSeparator,
    MenuItemLayout{kCmdCustomizeToolbar, "C&ustomize Toolbar...", false},
};

// Three groups start with one mark each: Solid, Gouraud and RGB Model. HeadlessMenu knows nothing
// of groups, so whoever marks Flat must also clear Gouraud.
constexpr std::array kRendererItems{
    MenuItemLayout{kCmdLighting, "&Lighting", true},
    kSeparator,
    MenuItemLayout{kCmdPoints, "&Points", false},
    MenuItemLayout{kCmdWireframe, "&Wireframe\tCtrl+W", false},
    MenuItemLayout{kCmdSolid, "&Solid\tCtrl+S", true},
    kSeparator,
    MenuItemLayout{kCmdFlat, "&Flat\tCtrl+F", false},
    MenuItemLayout{kCmdGouraud, "&Gouraud\tCtrl+G", true},
    MenuItemLayout{kCmdPhong, "Ph&ong\tCtrl+O", false},
    kSeparator,
    MenuItemLayout{kCmdMonoModel, "&Mono Model", false},
    MenuItemLayout{kCmdRgbModel, "&RGB Model", true},
    kSeparator,
    MenuItemLayout{kCmdDithered, "&Dithered", false},
    MenuItemLayout{kCmdTextureFiltering, "&Texture Filtering", true},
};

constexpr std::array kLightsItems{
    MenuItemLayout{kCmdLightDirectional, "&Directional", false},
    MenuItemLayout{kCmdLightParallelPoint, "&Parallel Point", false},
    MenuItemLayout{kCmdLightPoint, "P&oint", false},
    MenuItemLayout{kCmdLightSpot, "&Spot", false},
};

constexpr std::array kTextureItems{
    MenuItemLayout{kCmdConvertTexture, "Convert for the &Game...", false},
};

constexpr std::array kHelpItems{
    MenuItemLayout{kCmdKeyboardShortcuts, "&Keyboard Shortcuts\tF1", false},
    kSeparator,
    MenuItemLayout{kCmdAbout, "&About...", false},
};

// The row order is the popup's position in the bar. A row more than kPopupCount fails to compile,
// while a row less leaves an empty popup with a null title at the end. The spans refer to the
// arrays above, which live as long as the program.
constexpr std::array<MenuPopupLayout, kPopupCount> kMenuBar{
    MenuPopupLayout{"&File", kFileItems},
    MenuPopupLayout{"&Edit", kEditItems},
    MenuPopupLayout{"&View", kViewItems},
    MenuPopupLayout{"&Renderer", kRendererItems},
    MenuPopupLayout{"&Lights", kLightsItems},
    MenuPopupLayout{"&Texture", kTextureItems},
    MenuPopupLayout{"&Help", kHelpItems},
};

}  // namespace

std::span<const MenuPopupLayout> MenuBarLayout() { return kMenuBar; }

// Texts are not kept, only ids and starting marks. Separators are copied as well, so that
// positions here match those of the layout.
HeadlessMenu::HeadlessMenu(const MenuPopupLayout& layout) {
    items_.reserve(layout.items.size());
    for (const MenuItemLayout& item : layout.items) items_.push_back({item.command, item.checked});
}

void HeadlessMenu::SetChecked(int command, bool checked) {
    // Separators share command 0; without this test a call with 0 would mark all of them.
    if (command == 0) return;
    // The loop does not stop at the first match, so an id listed twice in a popup has both entries
    // changed.
    for (Item& item : items_)
        if (item.command == command) item.checked = checked;
}

void HeadlessMenu::SetCheckedAt(int position, bool checked) {
    // CommandAt gives -1 outside the popup and 0 for a separator, so one comparison covers both
    // the range and the kind of entry. It relies on real command ids being positive.
    if (CommandAt(position) > 0) items_[static_cast<std::size_t>(position)].checked = checked;
}

bool HeadlessMenu::IsChecked(int command) const {
    if (command == 0) return false;
    // The first entry with the id decides. If an id is listed twice and SetCheckedAt has changed
    // just one of them, the other's mark goes unseen here.
    for (const Item& item : items_)
        if (item.command == command) return item.checked;
    return false;
}

bool HeadlessMenu::IsCheckedAt(int position) const {
    // The range test inside CommandAt must come first: && keeps items_ from being indexed with a
    // bad position.
    return CommandAt(position) > 0 && items_[static_cast<std::size_t>(position)].checked;
}

int HeadlessMenu::ItemCount() const { return static_cast<int>(items_.size()); }

int HeadlessMenu::CommandAt(int position) const {
    // The File popup has 19 entries: position 7 gives 0 (a separator), 18 gives kCmdExit, and 19
    // gives -1.
    if (position < 0 || position >= ItemCount()) return -1;
    return items_[static_cast<std::size_t>(position)].command;
}

void RecordingMenu::SetChecked(int command, bool checked) {
    // Logged before the id is looked at, so a call the popup ignores still appears in the log.
    Record("SetChecked " + std::to_string(command) + " " + Flag(checked));
    // The class name is needed: a plain SetChecked would call this override again without end.
    HeadlessMenu::SetChecked(command, checked);
}

void RecordingMenu::SetCheckedAt(int position, bool checked) {
    // The base setters do not call each other, so one call from outside gives one log line.
    Record("SetCheckedAt " + std::to_string(position) + " " + Flag(checked));
    HeadlessMenu::SetCheckedAt(position, checked);
}

}  // namespace ui
