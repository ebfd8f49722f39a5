#pragma once
// The status bar's four panes: 0 the vertex count or a progress line, 1 the rotation, 2 the scale,
// 3 the offset.
#include <array>
#include <cstddef>
#include <string>

#include "ui/CallLog.h"

namespace ui {

inline constexpr int kStatusPaneCount = 4;

class StatusBar {
public:
    virtual ~StatusBar() = default;
    // A pane outside 0 to 3 is ignored.
    virtual void SetPaneText(int pane, const std::string& text) = 0;
    // Empty outside 0 to 3.
    virtual std::string PaneText(int pane) const = 0;
    // A passing note about what was just done ("No texture found for ..."), shown over the panes for a
    // while; empty takes it away.
    virtual void ShowNote(const std::string& text) = 0;
    // The note shown last (empty: none).
    virtual std::string Note() const = 0;
};

// A status bar that keeps its texts: the headless front end's, and the base of the recording one.
class HeadlessStatusBar : public StatusBar {
public:
    void SetPaneText(int pane, const std::string& text) override;
    std::string PaneText(int pane) const override;
    void ShowNote(const std::string& text) override { note_ = text; }
    std::string Note() const override { return note_; }

private:
    std::array<std::string, kStatusPaneCount> texts_;
    std::string note_;
};

// As HeadlessStatusBar, and logs "SetPaneText 0 Vertices: 369" and "ShowNote TEXT".
class RecordingStatusBar : public HeadlessStatusBar, public CallLog {
public:
    void SetPaneText(int pane, const std::string& text) override;
    void ShowNote(const std::string& text) override;
};

// The longest pane text the setters below hand over; a longer one is cut.
inline constexpr std::size_t kStatusTextCapacity = 255;

// Pane texts 0 to 3, printf-style with integer, character and string conversions only (no floating
// point, as the program's formatter has none). A null bar is left alone: the status bar may be missing.
void SetStatusVertices(StatusBar* bar, const char* format, ...) __attribute__((format(printf, 2, 3)));
void SetStatusRotation(StatusBar* bar, const char* format, ...) __attribute__((format(printf, 2, 3)));
void SetStatusScale(StatusBar* bar, const char* format, ...) __attribute__((format(printf, 2, 3)));
void SetStatusOffset(StatusBar* bar, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace ui
