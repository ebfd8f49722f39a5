// The bone selector, the status bar, the view window and the display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/BoneSelector.h"
#include "ui/Display.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"

namespace {

TEST(BoneSelector, FillsSelectsAndEmpties) {
    ui::RecordingBoneSelector selector;
    EXPECT_EQ(selector.Selection(), -1);
    const std::vector<std::string> names{"PELVIS", "L_ARM1", "All", "None"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(selector.AddEntry(names[i]), int(i));
    selector.Select(2);
    EXPECT_EQ(selector.Count(), 4);
    EXPECT_EQ(selector.Selection(), 2);
    EXPECT_EQ(selector.EntryText(1), "L_ARM1");
    EXPECT_EQ(selector.EntryText(4), "");
    EXPECT_EQ(selector.EntryText(-1), "");

    // Each round selects entry 1 first, so the -1 read afterwards must come from the bad index; 4
    // is one past the last of the four entries.
    for (int bad : {4, -2, -1}) {
        selector.Select(1);
        selector.Select(bad);
        EXPECT_EQ(selector.Selection(), -1) << bad;
    }

    selector.Select(3);
    selector.Clear();
    EXPECT_EQ(selector.Count(), 0);
    EXPECT_EQ(selector.Selection(), -1);
    // Numbering starts again at 0 after Clear.
    EXPECT_EQ(selector.AddEntry("HEAD"), 0);

    const std::vector<std::string>& calls = selector.Calls();
    // The guard keeps the ranges taken below inside the log; the calls between the first five and
    // the last two are left unchecked.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
              (std::vector<std::string>{"AddEntry PELVIS", "AddEntry L_ARM1", "AddEntry All", "AddEntry None",
                                        "Select 2"}));
    EXPECT_EQ(calls[calls.size() - 2], "Clear");
    EXPECT_EQ(calls.back(), "AddEntry HEAD");
}

TEST(StatusBar, FourPanesKeepTheirTexts) {
    ui::RecordingStatusBar bar;
    bar.SetPaneText(0, "Vertices: 369");
    bar.SetPaneText(3, "Offset");
    bar.SetPaneText(4, "lost");
    bar.SetPaneText(-1, "lost");
    EXPECT_EQ(bar.PaneText(0), "Vertices: 369");
    EXPECT_EQ(bar.PaneText(1), "");
    EXPECT_EQ(bar.PaneText(3), "Offset");
    EXPECT_EQ(bar.PaneText(4), "");
    EXPECT_EQ(bar.Calls().front(), "SetPaneText 0 Vertices: 369");
    // Two of the four calls name panes that do not exist: a call is logged even when its text is
    // dropped.
    EXPECT_EQ(bar.Calls().size(), 4u);
}

TEST(ViewWindow, PlacementIsKeptAndTheClientSizeNeverNegative) {
    ui::RecordingViewWindow view({9, 41, 782, 491});
    EXPECT_EQ(view.ClientSize(), (ui::Size{782, 491}));
    // The width of -2 stays in the placement as given, while the client size raises it to 0.
    view.Place({9, 41, -2, 0});
    EXPECT_EQ(view.Placement(), (ui::Rect{9, 41, -2, 0}));
    EXPECT_EQ(view.ClientSize(), (ui::Size{0, 0}));
    view.Place({9, 41, 100, 50});
    EXPECT_EQ(view.ClientSize(), (ui::Size{100, 50}));
    // The rectangle given to the constructor is not logged, so the log holds just the two Place
    // calls.
    EXPECT_EQ(view.Calls(), (std::vector<std::string>{"Place 9 41 -2 0", "Place 9 41 100 50"}));
}

TEST(Display, HeadlessIsThirtyTwoBitsWithOnePixelBorders) {
    ui::HeadlessDisplay display;
    EXPECT_EQ(display.ColorDepth(), 32);
    EXPECT_EQ(display.BorderSize(), (ui::Size{1, 1}));
    ui::HeadlessDisplay sixteen(16, {2, 3});
    // Read through the base class, as code that knows just the interface would.
    const ui::Display& d = sixteen;
    EXPECT_EQ(d.ColorDepth(), 16);
    EXPECT_EQ(d.BorderSize(), (ui::Size{2, 3}));
}

}  // namespace
