#include "app/ProgressDialog.h"

#include <QCoreApplication>

namespace app {
namespace {

// The bar's resolution; a step count of its own keeps any total inside an int.
constexpr int kBarSteps = 1000;

}  // namespace

DialogProgress::DialogProgress(QWidget* owner, const std::string& label)
    : dialog_(QString::fromStdString(label), QCoreApplication::translate("Plindra", "Cancel"), 0, kBarSteps, owner) {
    dialog_.setWindowTitle(QStringLiteral("Plindra"));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(kProgressDelayMs);
    // Kept up, and a Cancel kept, until the work is over: the last step may still be followed by a write.
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
}

bool DialogProgress::Advance(std::uint64_t done, std::uint64_t total) {
    if (dialog_.wasCanceled()) return false;
    const int value = total == 0 || done >= total
                          ? kBarSteps
                          : static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * kBarSteps);
    dialog_.setValue(value);
    return !dialog_.wasCanceled();
}

std::unique_ptr<ui::WorkProgress> StartDialogProgress(QWidget* owner, const std::string& label) {
    return std::make_unique<DialogProgress>(owner, label);
}

}  // namespace app
