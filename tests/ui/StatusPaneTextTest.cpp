// The printf-style pane setters.
#include <gtest/gtest.h>

#include <string>

#include "ui/StatusBar.h"

namespace {

TEST(StatusPaneText, EachSetterWritesItsPaneCutToCapacity) {
    ui::RecordingStatusBar bar;
    ui::SetStatusVertices(&bar, "Vertices: %d", 369);
    ui::SetStatusRotation(&bar, "Rotation X Y Z: %s", "N/A");
    ui::SetStatusScale(&bar, "%c%s", 'S', "cale");
    ui::SetStatusOffset(&bar, "Offset");
    EXPECT_EQ(bar.PaneText(0), "Vertices: 369");
    EXPECT_EQ(bar.PaneText(1), "Rotation X Y Z: N/A");
    EXPECT_EQ(bar.PaneText(2), "Scale");
    EXPECT_EQ(bar.PaneText(3), "Offset");

    const std::string longText(400, 'x');
    ui::SetStatusRotation(&bar, "%s%s", "*", longText.c_str());
    std::string expected = "*";
    expected += longText.substr(0, ui::kStatusTextCapacity - 1);  // not "*" + ...: GCC 12's restrict check misfires on it
    EXPECT_EQ(bar.PaneText(1), expected);
    EXPECT_EQ(bar.Calls().size(), 5u);

    ui::SetStatusVertices(nullptr, "Vertices: %d", 1);  // no status bar: nothing to do
}

}  // namespace
