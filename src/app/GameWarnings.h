#pragma once
// What the game would refuse in the skin opened last and its texture, shown without stopping the work: a
// small button over the free right end of the status bar's first pane,
// there only while there are findings, and a non-modal list of them a click away.
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QToolButton>

#include "skin/GameCheck.h"

class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace app {

inline constexpr const char* kGameWarningsTitle = "What the game would refuse";

class GameWarnings : public QObject {
public:
    // The button goes on bar (which owns it), hidden.
    explicit GameWarnings(QStatusBar* bar);
    ~GameWarnings() override;
    GameWarnings(const GameWarnings&) = delete;
    GameWarnings& operator=(const GameWarnings&) = delete;

    // Checks a skin just opened and the bitmap it was opened with (empty: none was found).
    void CheckOpened(const std::string& skinPath, const std::string& bitmapPath);
    // Shows these findings in place of the last ones (none hides the button); an open list follows.
    void Show(std::vector<skin::GameFinding> findings);

    // The fix the list offers for a texture finding that converting the texture mends (Convert for the Game):
    // fix gets the finding's texture file. Without one the list offers none.
    using TextureFix = std::function<void(const std::string& textureFile)>;
    void SetTextureFix(TextureFix fix);

    const std::vector<skin::GameFinding>& Findings() const { return findings_; }
    QToolButton* Indicator() const { return indicator_; }
    // Opens the list, or brings it to the front; it stays open beside the main window.
    void ShowList();
    // Null until the list was first opened.
    QDialog* List() const { return list_; }

    // The button's text and its tool tip for findings.
    static QString IndicatorText(const std::vector<skin::GameFinding>& findings);
    static QString IndicatorTip(const std::vector<skin::GameFinding>& findings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    void FillList();
    // The finding of the list's current row, or null.
    const skin::GameFinding* CurrentFinding() const;
    void OfferFix();

    QPointer<QStatusBar> bar_;
    QPointer<QToolButton> indicator_;  // owned by bar_
    QPointer<QDialog> list_;           // owned by the bar's window
    QTreeWidget* rows_ = nullptr;      // owned by list_
    QPushButton* convert_ = nullptr;   // owned by list_
    TextureFix fix_;
    std::vector<skin::GameFinding> findings_;
};

}  // namespace app
