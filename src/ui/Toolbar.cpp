/*
 * Holds the program's button table and a toolbar that keeps button states in memory.
 * ToolbarLayout() exposes the table, and the headless toolbar copies its starting states from the
 * same table. Its setters and queries then go through Find by command id, so an id without a
 * button changes nothing. The recording toolbar logs a setter call before handing it on.
 */
#include "ui/Toolbar.h"

#include <array>
#include <string>

#include "ui/CommandIds.h"

namespace ui {
namespace {

// The default members already describe a separator: image -1, command 0, unchecked.
constexpr ToolbarButtonLayout kGap{};

constexpr ToolbarButtonLayout Push(int image, int command) {
    return {ToolbarButtonKind::Push, image, command, false};
}
constexpr ToolbarButtonLayout Check(int image, int command, bool checked = false) {
    return {ToolbarButtonKind::Check, image, command, checked};
}

// The images given here must agree with the starting states: lighting starts checked with its on
// image, while link, pose and the locks start unchecked with their off or open images.
constexpr std::array kButtons{
    kGap,
    Push(0, kCmdLoadSkin),
    Push(1, kCmdSaveSkin),
    Push(19, kCmdNewTexture),
    kGap,
    Check(2, kCmdPoints),
    Check(3, kCmdWireframe),
    Check(4, kCmdSolid, true),
    kGap,
    Check(20, kCmdShowTexture),
    Check(21, kCmdAdultBones, true),
    kGap,
    Check(kImageLightingOn, kCmdLighting, true),
    kGap,
    Check(5, kCmdFlat),
    Check(6, kCmdGouraud, true),
    kGap,
    Push(9, kCmdZoomIn),
    Push(10, kCmdZoomOut),
    kGap,
    Check(kImageLinkOff, kCmdLinkBonePairs),
    Check(kImagePoseOff, kCmdPoseMode),
    kGap,
    Check(kImageLockXOpen, kCmdLockX),
    Check(kImageLockYOpen, kCmdLockY),
    Check(kImageLockZOpen, kCmdLockZ),
};
// 18 buttons and 8 separators; adding or dropping an entry stops the build until this count is
// changed too.
static_assert(kButtons.size() == 26);

constexpr std::array kExtraButtons{
    Push(kImageUndo, kCmdUndo),
    Push(kImageRedo, kCmdRedo),
};

}  // namespace

std::span<const ToolbarButtonLayout> ToolbarLayout() { return kButtons; }
std::span<const ToolbarButtonLayout> ToolbarExtraButtons() { return kExtraButtons; }

// Separators are left out, so buttons_ gets 18 entries. The extra buttons are not added either, so
// HasButton(kCmdUndo) is false.
HeadlessToolbar::HeadlessToolbar() {
    for (const ToolbarButtonLayout& b : kButtons)
        if (b.kind != ToolbarButtonKind::Separator) buttons_.push_back({b.command, b.image, b.checked, false});
}

// The pointer stays good because buttons_ does not grow after the constructor.
HeadlessToolbar::Button* HeadlessToolbar::Find(int command) {
    for (Button& b : buttons_)
        if (b.command == command) return &b;
    return nullptr;
}

// Casting const away is sound here, as the other Find only searches and changes nothing.
const HeadlessToolbar::Button* HeadlessToolbar::Find(int command) const {
    return const_cast<HeadlessToolbar*>(this)->Find(command);
}

void HeadlessToolbar::SetButtonChecked(int command, bool checked) {
    if (Button* b = Find(command)) b->checked = checked;
}

void HeadlessToolbar::SetButtonPressed(int command, bool pressed) {
    if (Button* b = Find(command)) b->pressed = pressed;
}

void HeadlessToolbar::SetButtonImage(int command, int image) {
    if (Button* b = Find(command)) b->image = image;
}

bool HeadlessToolbar::HasButton(int command) const { return Find(command) != nullptr; }

// False also for a command without a button; HasButton tells the two cases apart.
bool HeadlessToolbar::IsButtonChecked(int command) const {
    const Button* b = Find(command);
    return b && b->checked;
}

bool HeadlessToolbar::IsButtonPressed(int command) const {
    const Button* b = Find(command);
    return b && b->pressed;
}

int HeadlessToolbar::ButtonImage(int command) const {
    const Button* b = Find(command);
    return b ? b->image : -1;
}

void RecordingToolbar::SetButtonChecked(int command, bool checked) {
    Record("SetButtonChecked " + std::to_string(command) + " " + Flag(checked));
    HeadlessToolbar::SetButtonChecked(command, checked);
}

void RecordingToolbar::SetButtonPressed(int command, bool pressed) {
    Record("SetButtonPressed " + std::to_string(command) + " " + Flag(pressed));
    HeadlessToolbar::SetButtonPressed(command, pressed);
}

void RecordingToolbar::SetButtonImage(int command, int image) {
    Record("SetButtonImage " + std::to_string(command) + " " + std::to_string(image));
    HeadlessToolbar::SetButtonImage(command, image);
}

}  // namespace ui
