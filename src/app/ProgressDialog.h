#pragma once
// Long work's progress in a window-modal dialog with Cancel, which appears only once the work has run
// kProgressDelayMs, so quick work never flashes a window.
#include <memory>
#include <string>

#include <QProgressDialog>

#include "ui/WorkProgress.h"

class QWidget;

namespace app {

inline constexpr int kProgressDelayMs = 500;

class DialogProgress : public ui::WorkProgress {
public:
    DialogProgress(QWidget* owner, const std::string& label);
    // Moves the bar and lets the dialog see a click on Cancel; false once Cancel was pressed.
    bool Advance(std::uint64_t done, std::uint64_t total) override;
    QProgressDialog& Dialog() { return dialog_; }

private:
    QProgressDialog dialog_;
};

// A dialog progress owned by owner's window for work named by label.
[[nodiscard]] std::unique_ptr<ui::WorkProgress> StartDialogProgress(QWidget* owner, const std::string& label);

}  // namespace app
