#pragma once
// The clipboard as the image commands use it: opened, emptied, given one picture, closed; a clipboard that
// cannot be opened is answered with the default beep.
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/CallLog.h"

namespace ui {

// Pixels 0x00RRGGBB, row 0 at the top, width * height of them.
struct ClipboardImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the clipboard cannot be had now; nothing is changed then.
    virtual bool Open() = 0;
    virtual void Empty() = 0;
    // The clipboard owns the picture from now on.
    virtual void PutImage(ClipboardImage image) = 0;
    virtual void Close() = 0;
    virtual void Beep() = 0;
};

// Keeps the picture it was given and logs "Open", "Empty", "PutImage 101x50", "Close", "Beep"; refuses
// to open while refuseOpen is set (logging "Open refused").
class RecordingClipboard : public Clipboard, public CallLog {
public:
    bool Open() override;
    void Empty() override;
    void PutImage(ClipboardImage image) override;
    void Close() override;
    void Beep() override;

    bool refuseOpen = false;
    std::optional<ClipboardImage> image;  // what the clipboard holds
};

}  // namespace ui
