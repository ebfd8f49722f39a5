/*
 * Formats printf-style texts into the status bar's panes and keeps them for a bar without a
 * window. The four public setters differ in their pane number and share SetPane, which hands the
 * finished text to the bar's virtual SetPaneText. A RecordingStatusBar logs there before it
 * stores.
 */
#include "ui/StatusBar.h"

#include <cstdarg>
#include <cstdio>

namespace ui {
namespace {

bool IsPane(int pane) { return pane >= 0 && pane < kStatusPaneCount; }

void SetPane(StatusBar* bar, int pane, const char* format, va_list args) {
    // Tested before formatting, so with a null bar the arguments are never read.
    if (!bar) return;
    char buffer[kStatusTextCapacity + 1];
    // For a longer text vsnprintf returns the full length but writes 255 characters and the
    // terminator, so a cut text is still shown.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    // A conversion error leaves the pane empty rather than showing a half-formatted text.
    bar->SetPaneText(pane, n < 0 ? std::string() : std::string(buffer));
}

}  // namespace

void HeadlessStatusBar::SetPaneText(int pane, const std::string& text) {
    if (IsPane(pane)) texts_[static_cast<std::size_t>(pane)] = text;
}

std::string HeadlessStatusBar::PaneText(int pane) const {
    return IsPane(pane) ? texts_[static_cast<std::size_t>(pane)] : std::string();
}

void RecordingStatusBar::SetPaneText(int pane, const std::string& text) {
    Record("SetPaneText " + std::to_string(pane) + " " + text);
    // A bad pane number is logged above and then ignored here.
    HeadlessStatusBar::SetPaneText(pane, text);
}

void RecordingStatusBar::ShowNote(const std::string& text) {
    Record("ShowNote " + text);
    HeadlessStatusBar::ShowNote(text);
}

// The four setters differ only in their pane.
#define PLINDRA_STATUS_SETTER(name, pane)                     \
    void name(StatusBar* bar, const char* format, ...) {      \
        va_list args;                                         \
        va_start(args, format);                               \
        SetPane(bar, pane, format, args);                     \
        va_end(args);                                         \
    }

PLINDRA_STATUS_SETTER(SetStatusVertices, 0)
PLINDRA_STATUS_SETTER(SetStatusRotation, 1)
PLINDRA_STATUS_SETTER(SetStatusScale, 2)
PLINDRA_STATUS_SETTER(SetStatusOffset, 3)

#undef PLINDRA_STATUS_SETTER

}  // namespace ui
