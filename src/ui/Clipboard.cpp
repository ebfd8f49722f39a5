/*
 * Stands in for a real clipboard by logging every call and keeping the last picture put until
 * Empty; no call checks that Open came first.
 */
#include "ui/Clipboard.h"

#include <string>
#include <utility>

namespace ui {

bool RecordingClipboard::Open() {
    Record(refuseOpen ? "Open refused" : "Open");
    return !refuseOpen;
}

void RecordingClipboard::Empty() {
    Record("Empty");
    image.reset();
}

void RecordingClipboard::PutImage(ClipboardImage picture) {
    // The size has to be read before the picture is moved away.
    Record("PutImage " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
    image = std::move(picture);
}

void RecordingClipboard::Close() { Record("Close"); }

void RecordingClipboard::Beep() { Record("Beep"); }

}  // namespace ui
