// The progress dialog of long work: it waits before it shows, it moves its bar, and a Cancel pressed by
// script stops the work from then on, even at the last step.
#include "app/ProgressDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QWidget>

namespace app {
namespace {

// The suite's environment (ShellTest.cpp) makes the one application.
void App() { ASSERT_NE(QApplication::instance(), nullptr); }

QPushButton* CancelButton(QProgressDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Cancel")) return button;
    return nullptr;
}

TEST(DialogProgress, WaitsHalfASecondBeforeItShowsAndFollowsTheSteps) {
    App();
    QWidget owner;
    DialogProgress progress(&owner, "Saving the skin...");
    QProgressDialog& dialog = progress.Dialog();
    EXPECT_EQ(dialog.minimumDuration(), kProgressDelayMs);
    EXPECT_EQ(dialog.labelText(), QStringLiteral("Saving the skin..."));
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog.parentWidget(), &owner);
    struct Step {
        std::uint64_t done, total;
        int bar;
    };
    const Step steps[] = {{0, 2500, 0},    {1024, 2500, 409}, {2500, 2500, 1000},
                          {2500, 2500, 1000}, {0, 0, 1000},     {1ull << 62, 1ull << 63, 500}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.done << " of " << s.total);
        EXPECT_TRUE(progress.Advance(s.done, s.total));
        EXPECT_EQ(dialog.value(), s.bar);
    }
    EXPECT_FALSE(dialog.isVisible()) << "quick work shows no dialog";
}

TEST(DialogProgress, CancelStopsTheWorkAtAnyStep) {
    App();
    for (const std::uint64_t at : {0ull, 500ull, 1000ull}) {
        SCOPED_TRACE(at);
        QWidget owner;
        DialogProgress progress(&owner, "Splitting faces...");
        EXPECT_TRUE(progress.Advance(0, 1000));
        QPushButton* cancel = CancelButton(progress.Dialog());
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        EXPECT_FALSE(progress.Advance(at, 1000));
        // A full bar does not reset the answer, so a write after the last step is still stopped.
        EXPECT_FALSE(progress.Advance(1000, 1000));
    }
}

}  // namespace
}  // namespace app
