/*
 * Logs titles and placements before storing them, and derives the headless view's client size from
 * its placement.
 */
#include "ui/Window.h"

#include <algorithm>
#include <string>

namespace ui {

// Clamps only the answer: a width of -5 gives 0 here, while Placement() still returns -5.
Size HeadlessViewWindow::ClientSize() const {
    return {std::max(placement_.width, 0), std::max(placement_.height, 0)};
}

void RecordingMainWindow::SetTitle(const std::string& title) {
    Record("SetTitle " + title);
    BasicMainWindow::SetTitle(title);
}

void RecordingViewWindow::Place(const Rect& placement) {
    Record("Place " + std::to_string(placement.x) + " " + std::to_string(placement.y) + " " +
           std::to_string(placement.width) + " " + std::to_string(placement.height));
    HeadlessViewWindow::Place(placement);
}

}  // namespace ui
