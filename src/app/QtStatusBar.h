#pragma once
// The status bar's four panes on a QStatusBar, their right edges at a quarter, half and three quarters
// of the bar's width, the last reaching its right end; a pane whose text does not fit there is widened
// with the room the others do not need.
#include <QStatusBar>
#include <QPointer>
#include <array>
#include <memory>
#include <string>

#include "ui/StatusBar.h"

class QLabel;
class QObject;
class QTimer;

namespace app {

// The panes' right edges for a width: w >> 2, w >> 1, w - (w >> 2), and -1 for the bar's end.
std::array<int, ui::kStatusPaneCount> StatusPaneEdges(int width);
// The same when each pane needs a width (pixels, its text and frame): a pane short of its need takes
// it from the panes with room to spare, the roomiest first, as far as that room goes.
std::array<int, ui::kStatusPaneCount> StatusPaneEdges(int width, const std::array<int, ui::kStatusPaneCount>& needs);
// Room kept free at the right end of the first pane (the game check's button sits there).
inline constexpr int kFirstPaneReserve = 100;
// The first pane's label is named so ("statusPane0"), for what is placed over its free end.
inline constexpr const char* kFirstPaneName = "statusPane0";
// How long a note stays over the panes.
inline constexpr int kNoteMs = 12000;

class QtStatusBar : public ui::StatusBar {
public:
    // Puts the panes on bar (which owns them) and lays them out whenever bar is resized.
    explicit QtStatusBar(QStatusBar* bar);
    ~QtStatusBar() override;
    QtStatusBar(const QtStatusBar&) = delete;
    QtStatusBar& operator=(const QtStatusBar&) = delete;

    void SetPaneText(int pane, const std::string& text) override;
    std::string PaneText(int pane) const override;
    // Over the panes after the first (the vertex count and the game check's button stay in sight), for
    // kNoteMs.
    void ShowNote(const std::string& text) override;
    std::string Note() const override;
    QLabel* NoteLabel() const { return note_; }

    // Null outside 0 to 3.
    QLabel* Pane(int pane) const;
    void LayOut();

    QStatusBar* Widget() const { return bar_; }

private:
    QPointer<QStatusBar> bar_;
    std::array<QLabel*, ui::kStatusPaneCount> panes_{};  // owned by bar_
    QLabel* note_ = nullptr;                             // owned by bar_
    QTimer* noteTimer_ = nullptr;                        // owned by bar_
    std::unique_ptr<QObject> resizeWatch_;
};

}  // namespace app
