#pragma once
// The program's run-time state: the one AppState record and the program-wide variables, with their start
// values. Frames, device and viewport are owned by the scene side; the selection pointers own nothing and
// are cleared before anything leaves the scene.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace rm {
class Frame;
class Device;
class Viewport;
class Visual;
class Light;
class Mesh;
class Root;
}  // namespace rm

namespace ui {
class MainWindow;
class ViewWindow;
class Display;
class Toolbar;
class BoneSelector;
class StatusBar;
class Clipboard;
}  // namespace ui

namespace state {

inline constexpr int kColorModelMono = 1;
inline constexpr int kColorModelRGB = 2;

struct AppState {
    // Each holds one reference; the scene graph holds pivot and camera too.
    std::shared_ptr<rm::Frame> scene;
    std::shared_ptr<rm::Frame> pivot;
    std::shared_ptr<rm::Frame> camera;
    std::shared_ptr<rm::Device> device;
    std::shared_ptr<rm::Viewport> viewport;
    std::int32_t colorModel = kColorModelRGB;
    std::int32_t minimized = 0;
    ui::ViewWindow* viewWindow = nullptr;  // the same window as Globals::ViewWindow
};

// The windows and controls are owned by the front end that makes them (the Qt shell, the headless tool, a
// test) and only named here. MainWindow, ViewWindow and Display are set before the device is made;
// Toolbar, BoneSelector and StatusBar may be missing, so every caller checks them.
struct Globals {
    AppState* App = nullptr;
    AppState* CurrentApp = nullptr;
    std::shared_ptr<rm::Root> D3DRM;
    ui::MainWindow* MainWindow = nullptr;
    ui::ViewWindow* ViewWindow = nullptr;
    ui::Display* Display = nullptr;
    ui::Toolbar* Toolbar = nullptr;
    ui::BoneSelector* BoneSelector = nullptr;
    ui::StatusBar* StatusBar = nullptr;
    ui::Clipboard* Clipboard = nullptr;  // none: the clipboard commands do nothing
    std::int32_t WindowsReady = 0;
    std::int32_t QuitRequested = 0;
    std::string StartDirectory;  // ends in a path separator once set
    std::int32_t LeftDragging = 0;
    std::int32_t RightDragging = 0;
    std::int32_t ZoomMoving = 0;
    std::int32_t LastMouseX = 0;
    std::int32_t LastMouseY = 0;
    std::int32_t LockX = 0;
    std::int32_t LockY = 0;
    std::int32_t LockZ = 0;
    std::string TooltipText;  // at most 127 characters
    std::array<std::int32_t, 4> StatusParts{0, 0, 0, 0};
    std::int32_t SaveCmxFiles = 1;
    std::int32_t LightingOn = 1;
    rm::Frame* SelectedFrame = nullptr;
    rm::Visual* SelectedVisual = nullptr;
    rm::Light* SelectedLight = nullptr;
    rm::Mesh* SelectionBox = nullptr;
    std::int32_t ShowBoundingBoxes = 0;
};

// The one set of program-wide variables.
Globals& G();

// Puts every variable back to its start value (tests, and a fresh start of the shell).
void ResetGlobals();

inline constexpr std::size_t kTooltipTextCapacity = 128;
inline constexpr std::size_t kStartDirectoryCapacity = 256;

}  // namespace state
