#pragma once
// The program's run-time record: the scene's frames, the device and viewport, the colour model and the
// view window. One per front end, held by its scene stage (scene::Stage).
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
class ViewWindow;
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
    ui::ViewWindow* viewWindow = nullptr;  // the same window as the stage's ui.viewWindow
};

inline constexpr std::size_t kTooltipTextCapacity = 128;
inline constexpr std::size_t kStartDirectoryCapacity = 256;

}  // namespace state
