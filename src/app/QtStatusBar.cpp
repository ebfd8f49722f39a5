/*
 * Shows text panes side by side on a status bar, plus a temporary note laid over all but the
 * first. Positions are computed by hand: panes start as quarters of the width, then those whose
 * text does not fit borrow from those with room. The layout runs again whenever the bar is
 * resized, a pane's text changes or a note is shown. The labels and the timer are children of the
 * bar, so the methods check that the bar still exists before using them.
 */
#include "app/QtStatusBar.h"

#include <algorithm>

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace app {
namespace {

// Calls LayOut when the bar is resized. The event arrives after the widget has its new size, so
// LayOut reads the new width.
class ResizeWatch : public QObject {
public:
    explicit ResizeWatch(QtStatusBar* bar) : bar_(bar) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) bar_->LayOut();
        return QObject::eventFilter(watched, event);
    }

private:
    QtStatusBar* bar_;
};

bool IsPane(int pane) { return pane >= 0 && pane < ui::kStatusPaneCount; }

}  // namespace

std::array<int, ui::kStatusPaneCount> StatusPaneEdges(int width) {
    // For 801 pixels the edges are 200, 400 and 601, and -1 stands for the bar's right end; the
    // rounding remainder falls to the third pane.
    return {width >> 2, width >> 1, width - (width >> 2), -1};
}

// Width 800 with needs 260, 100, 100, 230 starts at 200 each. The first pane takes 60 from the
// second, the last takes 30 from the third, and the edges become 260, 400, 570, -1.
std::array<int, ui::kStatusPaneCount> StatusPaneEdges(int width, const std::array<int, ui::kStatusPaneCount>& needs) {
    const auto quarters = StatusPaneEdges(width);
    std::array<int, ui::kStatusPaneCount> widths{};
    int left = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const int right = quarters[i] < 0 ? width : quarters[i];
        widths[i] = right - left;
        left = right;
    }
    for (std::size_t short_ = 0; short_ < widths.size(); ++short_) {
        // Each pass either meets the need or uses up one donor's whole spare, so the loop ends. A
        // donor gives no more than its spare and thus never falls below its own need.
        while (widths[short_] < needs[short_]) {
            std::size_t roomiest = short_;
            int spare = 0;
            for (std::size_t j = 0; j < widths.size(); ++j)
                if (j != short_ && widths[j] - needs[j] > spare) {
                    spare = widths[j] - needs[j];
                    roomiest = j;
                }
            // Nobody has room left: the pane stays too narrow and its text is cut.
            if (roomiest == short_) break;
            const int moved = std::min(spare, needs[short_] - widths[short_]);
            widths[roomiest] -= moved;
            widths[short_] += moved;
        }
    }
    std::array<int, ui::kStatusPaneCount> edges{};
    int right = 0;
    // Running sum of the widths; the last pane is left out because its edge is the -1 marker.
    for (std::size_t i = 0; i + 1 < widths.size(); ++i) edges[i] = right += widths[i];
    edges.back() = -1;
    return edges;
}

QtStatusBar::QtStatusBar(QStatusBar* bar) : bar_(bar), resizeWatch_(std::make_unique<ResizeWatch>(this)) {
    // The last pane reaches the edge, where a size grip would sit.
    bar->setSizeGripEnabled(false);
    // A point below the usual size, so that a warp triple of two-digit values fits a pane of an 800-pixel
    // window.
    QFont small = bar->font();
    // A font sized in pixels reports -1 here and is left as it is, as is one of 8 points or less.
    if (small.pointSizeF() > 8) small.setPointSizeF(small.pointSizeF() - 1);
    for (QLabel*& pane : panes_) {
        // Children placed by hand, not by the bar's own layout, so the edges are exact.
        pane = new QLabel(bar);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setTextFormat(Qt::PlainText);
        pane->setFont(small);
    }
    panes_[0]->setObjectName(QString::fromLatin1(kFirstPaneName));
    note_ = new QLabel(bar);
    note_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    note_->setTextFormat(Qt::PlainText);
    note_->setFont(small);
    // The note lies on top of the panes, whose text would show through without a filled
    // background.
    note_->setAutoFillBackground(true);
    note_->hide();
    noteTimer_ = new QTimer(bar);
    noteTimer_->setSingleShot(true);
    QObject::connect(noteTimer_, &QTimer::timeout, note_, &QWidget::hide);
    bar->setMinimumHeight(panes_[0]->sizeHint().height() + 4);
    bar->installEventFilter(resizeWatch_.get());
    // Must come last, since LayOut uses the panes and the note label.
    LayOut();
}

QtStatusBar::~QtStatusBar() {
    if (bar_) bar_->removeEventFilter(resizeWatch_.get());
}

void QtStatusBar::LayOut() {
    if (!bar_) return;
    const int width = bar_->width();
    std::array<int, ui::kStatusPaneCount> needs{};
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        const QLabel& pane = *panes_[i];
        // Text width plus frame and margin on both sides, and 6 pixels to spare.
        needs[i] = pane.fontMetrics().horizontalAdvance(pane.text()) + 2 * pane.frameWidth() + 2 * pane.margin() + 6;
    }
    needs[0] += kFirstPaneReserve;
    const auto edges = StatusPaneEdges(width, needs);
    int left = 0;
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        const int right = edges[i] < 0 ? width : edges[i];
        panes_[i]->setGeometry(left, 0, std::max(0, right - left), bar_->height());
        left = right;
    }
    // The note starts at the second pane's left edge, so it can only be placed after the panes,
    // and the first pane stays readable beneath no note.
    const int noteLeft = panes_[1]->x();
    note_->setGeometry(noteLeft, 0, std::max(0, width - noteLeft), bar_->height());
}

void QtStatusBar::ShowNote(const std::string& text) {
    if (!bar_) return;
    const QString shown = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    note_->setText(shown);
    note_->setToolTip(shown);
    // Ends the previous note's countdown, so a new note gets its full kNoteMs.
    noteTimer_->stop();
    if (text.empty()) {
        note_->hide();
        return;
    }
    LayOut();
    note_->show();
    note_->raise();
    noteTimer_->start(kNoteMs);
}

std::string QtStatusBar::Note() const { return note_ ? note_->text().toLocal8Bit().toStdString() : std::string(); }

void QtStatusBar::SetPaneText(int pane, const std::string& text) {
    QLabel* label = Pane(pane);
    if (!label) return;
    // Pane text is converted as Latin-1 and PaneText converts it back the same way; notes use the
    // system's local encoding instead.
    const QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    label->setText(shown);
    // A text longer than the whole bar holds is still cut: the whole of it on hovering.
    label->setToolTip(shown);
    LayOut();
}

std::string QtStatusBar::PaneText(int pane) const {
    const QLabel* label = Pane(pane);
    return label ? label->text().toLatin1().toStdString() : std::string();
}

QLabel* QtStatusBar::Pane(int pane) const {
    // Null covers both a bad index and a destroyed bar, which took its labels with it.
    return IsPane(pane) && bar_ ? panes_[static_cast<std::size_t>(pane)] : nullptr;
}

}  // namespace app
