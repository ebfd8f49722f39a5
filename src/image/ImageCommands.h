#pragma once
// The four image commands: a screenshot of the view (the device's colour buffer) to a 24-bit BMP file or
// the clipboard, and the selected skin's UV map template, after its settings dialog, to an 8-bit BMP file
// or the clipboard. The dialogs come in as functions, so the commands run without a window system. A file
// that cannot be written is reported in a message box (caption kImageMessageCaption) and leaves what was
// on disk as it was.
#include <functional>
#include <optional>
#include <string>

#include "image/BmpFile.h"
#include "ui/ErrorBox.h"

namespace skin {
struct SkinRecord;
}
namespace rm {
class Device;
class Mesh;
}  // namespace rm

namespace ui {
class Clipboard;
}

namespace image {

inline constexpr const char* kImageMessageCaption = ui::kErrorBoxCaption;
inline constexpr const char* kScreenshotTitle = "Save .bmp Snapshot";
inline constexpr const char* kUvTemplateTitle = "Save UV Texture Mapping Template";

// The bitmap save dialog (title, preset name); nullopt when cancelled.
using AskSaveBitmap = std::function<std::optional<std::string>(const std::string& title, const std::string& preset)>;
struct UvTemplateState;

// Runs the modal settings dialog over state (its preview skin set); returns when it is closed, by OK or
// Cancel.
using RunUvSettings = std::function<void(UvTemplateState& state)>;

// The device's colour buffer as a 24-bit block; none without a device.
[[nodiscard]] DibBlock CaptureDib(const rm::Device* device);

// Captures, then asks for the file ("Save .bmp Snapshot", no preset) and writes it.
void SaveScreenshot(const rm::Device* device, const AskSaveBitmap& ask);
// Opens the clipboard (refused or missing: a beep, nothing else), empties it, and puts the capture on it
// when there is one; the clipboard stays empty when the capture fails.
void CopyScreenshot(const rm::Device* device, ui::Clipboard* clipboard);

// Both: nothing selected (selected null) does nothing; a selection that is no skin (skin null) gets the
// "Non-SIMs Mesh Selected" message.
// The settings dialog runs over uv with the skin as its preview, then the template is made at uv's settings
// as they stand (after OK or Cancel) and kept as the skin's templateBitmap.
// Copy: to the clipboard, which then owns it (templateBitmap none again); a clipboard that cannot be
// opened leaves it with the skin.
void CopyUvTemplate(const rm::Mesh* selected, skin::SkinRecord* skin, UvTemplateState& uv,
                    const RunUvSettings& settings, ui::Clipboard* clipboard);
// Save: the 8-bit file, asked for with the preset "<root name>UVMap".
void SaveUvTemplate(const rm::Mesh* selected, skin::SkinRecord* skin, UvTemplateState& uv,
                    const RunUvSettings& settings, const AskSaveBitmap& ask);

}  // namespace image
