#include "ui/StatusBar.h"

namespace ui {
namespace {

bool IsPane(int pane) { return pane >= 0 && pane < kStatusPaneCount; }

}  // namespace

void HeadlessStatusBar::SetPaneText(int pane, const std::string& text) {
    if (IsPane(pane)) texts_[static_cast<std::size_t>(pane)] = text;
}

std::string HeadlessStatusBar::PaneText(int pane) const {
    return IsPane(pane) ? texts_[static_cast<std::size_t>(pane)] : std::string();
}

void RecordingStatusBar::SetPaneText(int pane, const std::string& text) {
    Record("SetPaneText " + std::to_string(pane) + " " + text);
    HeadlessStatusBar::SetPaneText(pane, text);
}

}  // namespace ui
