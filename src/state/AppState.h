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

namespace state {

// An opaque handle to a window or control of the shell; null when it does not exist.
using WindowHandle = void*;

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
    WindowHandle viewWindow = nullptr;
};

struct Globals {
    AppState* App = nullptr;
    AppState* CurrentApp = nullptr;
    std::shared_ptr<rm::Root> D3DRM;
    void* Clipper = nullptr;
    void* AppInstance = nullptr;
    WindowHandle MainWindow = nullptr;
    WindowHandle ViewWindow = nullptr;
    std::int32_t WindowsReady = 0;
    std::int32_t QuitRequested = 0;
    void* FramePen = nullptr;
    std::string StartDirectory;  // ends in a path separator once set
    std::int32_t LeftDragging = 0;
    std::int32_t RightDragging = 0;
    std::int32_t ZoomMoving = 0;
    std::int32_t LastMouseX = 0;
    std::int32_t LastMouseY = 0;
    void* SavedCursor = nullptr;
    std::int32_t LockX = 0;
    std::int32_t LockY = 0;
    std::int32_t LockZ = 0;
    WindowHandle Toolbar = nullptr;
    WindowHandle BoneSelector = nullptr;
    WindowHandle StatusBar = nullptr;
    WindowHandle TooltipWindow = nullptr;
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
