// Handing a loop's steps to a progress: the calls made at the stride and the last step, and a stop that
// holds once asked for.
#include "ui/WorkProgress.h"

#include <gtest/gtest.h>

#include <vector>

#include "../support/ScriptedProgress.h"

namespace ui {
namespace {

using Calls = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

TEST(ProgressSteps, CallsAtTheStrideAndTheLastStep) {
    struct Case {
        std::uint64_t total, stride;
        Calls expected;
    };
    const Case cases[] = {
        {10, 4, {{0, 10}, {4, 10}, {8, 10}, {10, 10}}},
        {8, 4, {{0, 8}, {4, 8}, {8, 8}}},
        {3, 1, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
        {3, 0, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},  // a stride of 0 is taken as 1
        {0, 1024, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        test::ScriptedProgress progress;
        ProgressSteps steps(&progress, c.total, c.stride);
        for (std::uint64_t i = 0; i <= c.total; ++i) EXPECT_TRUE(steps.At(i));
        EXPECT_EQ(progress.calls, c.expected);
        EXPECT_FALSE(steps.Stopped());
    }
}

TEST(ProgressSteps, AStopHoldsWithoutAskingAgain) {
    test::ScriptedProgress progress(2);
    ProgressSteps steps(&progress, 100, 10);
    for (std::uint64_t i = 0; i < 10; ++i) EXPECT_TRUE(steps.At(i)) << i;
    EXPECT_FALSE(steps.At(10));
    for (std::uint64_t i = 11; i <= 100; ++i) EXPECT_FALSE(steps.At(i)) << i;
    EXPECT_TRUE(steps.Stopped());
    EXPECT_EQ(progress.calls, (Calls{{0, 100}, {10, 100}}));
}

TEST(ProgressSteps, WithoutAProgressTheWorkGoesOn) {
    ProgressSteps steps(nullptr, 5, 1);
    for (std::uint64_t i = 0; i <= 5; ++i) EXPECT_TRUE(steps.At(i));
    EXPECT_FALSE(steps.Stopped());
}

}  // namespace
}  // namespace ui
