#pragma once
// The toolbar: its buttons by command id, each with a checked state (a check button stays down), a
// pressed state (shown down while the program holds it, as the zoom keys do) and an image from the strip;
// and the program's button table and image numbers that every implementation is built from.
#include <span>
#include <vector>

#include "ui/CallLog.h"

namespace ui {

class Toolbar {
public:
    virtual ~Toolbar() = default;
    // A command without a button (Phong, a separator) is ignored.
    virtual void SetButtonChecked(int command, bool checked) = 0;
    virtual void SetButtonPressed(int command, bool pressed) = 0;
    virtual void SetButtonImage(int command, int image) = 0;
    virtual bool HasButton(int command) const = 0;
    virtual bool IsButtonChecked(int command) const = 0;
    virtual bool IsButtonPressed(int command) const = 0;
    virtual int ButtonImage(int command) const = 0;  // -1 without a button
};

// Images of the strip that the program swaps at run time.
inline constexpr int kImageLightingOff = 11;
inline constexpr int kImageLightingOn = 12;
inline constexpr int kImageLockXOpen = 13;
inline constexpr int kImageLockYOpen = 14;
inline constexpr int kImageLockZOpen = 15;
inline constexpr int kImageLockXClosed = 16;
inline constexpr int kImageLockYClosed = 17;
inline constexpr int kImageLockZClosed = 18;
inline constexpr int kImageLinkOff = 22;
inline constexpr int kImageLinkOn = 23;
inline constexpr int kImagePoseOff = 24;
inline constexpr int kImagePoseOn = 25;
inline constexpr int kImageUndo = 26;
inline constexpr int kImageRedo = 27;
// The adult/child button shows which skeleton is in force: a grown figure, or a child's (the last image).
inline constexpr int kImageAdult = 21;
inline constexpr int kImageChild = 28;

inline constexpr int kToolbarImageCount = 29;
inline constexpr int kToolbarImageSize = 20;  // pixels, square
// The strip's background colour (0xRRGGBB), shown as transparent.
inline constexpr unsigned kToolbarKeyColor = 0xFF00FF;

enum class ToolbarButtonKind { Separator, Push, Check };

struct ToolbarButtonLayout {
    ToolbarButtonKind kind = ToolbarButtonKind::Separator;
    int image = -1;
    int command = 0;
    bool checked = false;  // at start
};

// The 26 entries from left to right, separators included.
std::span<const ToolbarButtonLayout> ToolbarLayout();
// Buttons the customising dialog offers that the toolbar starts without (Undo, Redo); they go after the
// layout's, behind a separator of their own.
std::span<const ToolbarButtonLayout> ToolbarExtraButtons();

// A toolbar that keeps its buttons' states: the headless front end's, and the base of the recording one.
class HeadlessToolbar : public Toolbar {
public:
    HeadlessToolbar();

    void SetButtonChecked(int command, bool checked) override;
    void SetButtonPressed(int command, bool pressed) override;
    void SetButtonImage(int command, int image) override;
    bool HasButton(int command) const override;
    bool IsButtonChecked(int command) const override;
    bool IsButtonPressed(int command) const override;
    int ButtonImage(int command) const override;

private:
    struct Button {
        int command;
        int image;
        bool checked;
        bool pressed;
    };
    Button* Find(int command);
    const Button* Find(int command) const;
    std::vector<Button> buttons_;
};

// As HeadlessToolbar, and logs every setter: "SetButtonChecked 204 0", "SetButtonPressed 40009 1",
// "SetButtonImage 200 11" (ids without a button too, so a test sees the call was made).
class RecordingToolbar : public HeadlessToolbar, public CallLog {
public:
    void SetButtonChecked(int command, bool checked) override;
    void SetButtonPressed(int command, bool pressed) override;
    void SetButtonImage(int command, int image) override;
};

}  // namespace ui
