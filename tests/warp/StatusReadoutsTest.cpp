/*
 * Pins down the wording of the status bar panes and the window title, first through the plain
 * formatting functions, then through the call that fills the windows for the selected skin. The
 * fixture's recording windows keep both the calls and the resulting texts, so the tests can check
 * order as well as content. The same call also sets the bone selector and reports view flags, and
 * it is tried with no skin and with windows detached.
 */
#include "warp/StatusReadouts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WarpFixture.h"
#include "rm/MeshBuilder.h"

namespace {

using warp_test::kAll;
using warp_test::kLArm;
using warp_test::kNone;

TEST(FormatTriple, TwoDecimalsTwoBlanksApart) {
    struct Case {
        rm::Vector3 triple;
        const char* text;
    };
    // A small negative such as -0.004 rounds to zero but keeps its sign, so "-0.00" is the
    // expected text.
    const Case cases[] = {
        {{0, 10, -180}, "0.00  10.00  -180.00"},
        {{1, 1, 1}, "1.00  1.00  1.00"},
        {{0.05f, -0.004f, 1.005f}, "0.05  -0.00  1.00"},  // 1.005f is just below 1.005
        {{200, -0.95f, 12345.678f}, "200.00  -0.95  12345.68"},
    };
    for (const Case& c : cases) EXPECT_EQ(warp::FormatTriple(c.triple), c.text);
    // The widest floats still come out whole: three of 43 characters and two gaps.
    const std::string wide = warp::FormatTriple({-3.4e38f, -3.4e38f, -3.4e38f});
    // One number is a minus sign, 39 digits, a point and two decimals, which makes 43; three of
    // them and two gaps of two blanks give 133 characters.
    EXPECT_EQ(wide.size(), 3 * 43u + 4) << wide;
    EXPECT_EQ(wide.substr(wide.size() - 3), ".00");
}

TEST(SkinTitle, NameMarkerSkeletonAndPoseMode) {
    struct Case {
        std::uint32_t modified, isAdult, poseMode;
        const char* title;
    };
    const Case cases[] = {
        {0, 1, 0, "Plindra - [body]  Viewing with Adult Bones."},
        {1, 0, 0, "Plindra - [body *]  Viewing with Child Bones."},
        {0, 1, 1, "Plindra - [body]  Viewing with Adult Bones in Pose Mode."},
        {1, 0, 1, "Plindra - [body *]  Viewing with Child Bones in Pose Mode."},
    };
    for (const Case& c : cases) {
        skin::SkinRecord r;
        r.skinName = "body";
        r.modified = c.modified;
        r.isAdult = c.isAdult;
        r.poseMode = c.poseMode;
        EXPECT_EQ(warp::SkinTitle(r), c.title);
    }
    // Only the name is set, so this also fixes the defaults of a new record: adult, unmodified and
    // out of pose mode. A name of the greatest length must appear uncut.
    skin::SkinRecord longName;
    longName.skinName = std::string(skin::kMaxNameLength, 'n');
    EXPECT_EQ(warp::SkinTitle(longName), "Plindra - [" + longName.skinName + "]  Viewing with Adult Bones.");
}

using Readouts = warp_test::WarpFixture;

TEST_F(Readouts, AFreshSkinShowsItsStartValuesAndFillsTheSelector) {
    skin::SkinRecord* r = LoadText("pairs", warp_test::kPairsSkin);
    ASSERT_NE(r, nullptr);
    // Empties the selector so that the eight entries counted below can only come from the call
    // under test.
    selector.Clear();
    // Each flag starts as the opposite of what is expected, so a flag the call forgot to write
    // fails its check.
    warp::SkinViewFlags flags{.isAdult = false, .textureIsBlank = false, .linkPairs = true, .poseMode = true};
    ASSERT_TRUE(warp::ShowSelectionReadouts(stage.ui, Skin(), &flags));
    // The whole log is compared, which makes the order of the panes, 1, 3, 2 and then 0, part of
    // the check.
    EXPECT_EQ(statusBar.Calls(), (std::vector<std::string>{
                                     "SetPaneText 1 Rotation X Y Z: 0.00  0.00  0.00",
                                     "SetPaneText 3 Offset X Y Z: 0.00  0.00  0.00",
                                     "SetPaneText 2 Scale X Y Z: 1.00  1.00  1.00",
                                     "SetPaneText 0 Vertices: 9",
                                 }));
    EXPECT_EQ(mainWindow.Title(), "Plindra - [pairs]  Viewing with Adult Bones.");
    // Six bones take entries 0 to 5, then come All at 6 and None at 7, the same numbers as kAll
    // and kNone.
    EXPECT_EQ(selector.Count(), 8);
    EXPECT_EQ(selector.EntryText(5), "TAIL");
    EXPECT_EQ(selector.EntryText(6), "All");
    EXPECT_EQ(selector.EntryText(7), "None");
    EXPECT_EQ(selector.Selection(), 6);
    EXPECT_TRUE(flags.isAdult);
    EXPECT_TRUE(flags.textureIsBlank) << "no bitmap was given";
    EXPECT_FALSE(flags.linkPairs);
    EXPECT_FALSE(flags.poseMode);
    EXPECT_EQ(flags.quality, Mesh()->GetGroupQuality(r->groupId));
    // Checked against a fixed value too, since the line above would also pass if the mesh itself
    // held the wrong quality.
    EXPECT_EQ(flags.quality, std::uint32_t(D3DRMRENDER_GOURAUD));
}

// Which triples the panes show for each choice, in and out of pose mode.
TEST_F(Readouts, PanesFollowTheChoiceAndPoseMode) {
    skin::SkinRecord* r = LoadText("pairs", warp_test::kPairsSkin);
    ASSERT_NE(r, nullptr);
    // These triples differ from the arm's, so a pane that read the wrong source would show it.
    r->allRotation = {1, 2, 3};
    r->allPoseRotation = {4, 5, 6};
    r->allScale = {1.5f, 1, 0.5f};
    r->allOffset = {0.01f, 0, -0.02f};
    // The panes read the shown triples of a bone. The arm's plain rotation, scale and offset are
    // not set here, so reading those instead would fail.
    skin::SkinBone& arm = r->bones[kLArm];
    arm.warp.shownRotation = {0, 10, 0};
    arm.warp.shownPoseRotation = {-30, 0, 180};
    arm.warp.shownScale = {2, 2, 2};
    arm.warp.shownOffset = {0, 0.5f, 0};
    struct Case {
        std::uint32_t selection, poseMode;
        std::vector<std::string> panes;  // 0 to 3
    };
    // All counts the nine vertices of the skin. None has no count, yet still shows the triples
    // kept for All. The star marks a pose rotation, and scale and offset are the same in both
    // modes. TAIL is untouched and shows the start values.
    const std::vector<Case> cases = {
        {kAll, 0, {"Vertices: 9", "Rotation X Y Z: 1.00  2.00  3.00", "Scale X Y Z: 1.50  1.00  0.50",
                   "Offset X Y Z: 0.01  0.00  -0.02"}},
        {kNone, 1, {"Vertices: N/A", "*Rotation X Y Z: 4.00  5.00  6.00", "Scale X Y Z: 1.50  1.00  0.50",
                    "Offset X Y Z: 0.01  0.00  -0.02"}},
        {kLArm, 0, {"Vertices: 2", "Rotation X Y Z: 0.00  10.00  0.00", "Scale X Y Z: 2.00  2.00  2.00",
                    "Offset X Y Z: 0.00  0.50  0.00"}},
        {kLArm, 1, {"Vertices: 2", "*Rotation X Y Z: -30.00  0.00  180.00", "Scale X Y Z: 2.00  2.00  2.00",
                    "Offset X Y Z: 0.00  0.50  0.00"}},
        {warp_test::kTail, 0, {"Vertices: 1", "Rotation X Y Z: 0.00  0.00  0.00", "Scale X Y Z: 1.00  1.00  1.00",
                               "Offset X Y Z: 0.00  0.00  0.00"}},
    };
    for (const Case& c : cases) {
        // The choice is written straight to the record, so the selector can only follow if the
        // call moves it, which the last check of the loop tests.
        r->selection = c.selection;
        r->poseMode = c.poseMode;
        ASSERT_TRUE(warp::ShowSelectionReadouts(stage.ui, Skin()));
        for (int pane = 0; pane < 4; ++pane)
            EXPECT_EQ(statusBar.PaneText(pane), c.panes[std::size_t(pane)]) << c.selection << " pane " << pane;
        EXPECT_EQ(selector.Selection(), int(c.selection));
    }
}

// A light's marker (a builder), a mesh that is no skin and nothing at all read the same.
TEST_F(Readouts, WithoutASkinEveryPaneSaysSo) {
    skin::SkinRecord* r = LoadText("pairs", warp_test::kPairsSkin);
    ASSERT_NE(r, nullptr);
    // Loading has filled the selector; the count is kept to show that a call without a skin
    // removes nothing.
    const int entries = selector.Count();
    {
        ClearLogs();
        warp::SkinViewFlags flags;
        // A preset value, so that a write to the flags would be noticed.
        flags.quality = 77;
        // Returns false, but still overwrites all four panes and the title, so no readout of an
        // earlier skin is left standing.
        EXPECT_FALSE(warp::ShowSelectionReadouts(stage.ui, nullptr, &flags));
        EXPECT_EQ(statusBar.Calls(), (std::vector<std::string>{
                                         "SetPaneText 1 Rotation X Y Z: N/A",
                                         "SetPaneText 3 Offset X Y Z: N/A",
                                         "SetPaneText 2 Scale X Y Z: N/A",
                                         "SetPaneText 0 No Mesh Selected",
                                     }));
        EXPECT_EQ(mainWindow.Calls(), (std::vector<std::string>{"SetTitle Plindra - [no mesh selected]"}));
        EXPECT_TRUE(selector.Calls().empty()) << "the caller empties the selector";
        EXPECT_EQ(selector.Count(), entries);
        EXPECT_EQ(flags.quality, 77u) << "nothing is reported";
    }
}

TEST_F(Readouts, WithoutABoneSelectorPaneZeroIsLeftAlone) {
    skin::SkinRecord* r = LoadText("pairs", warp_test::kPairsSkin);
    ASSERT_NE(r, nullptr);
    // Pane 0 holds the vertex count and is written only along with a selector. Without one, three
    // calls remain: rotation, offset and scale.
    stage.ui.boneSelector = nullptr;
    // Set before the logs are cleared, so this write is not among the three calls counted below;
    // the pane text itself outlives the clearing.
    statusBar.SetPaneText(0, "Splitting");
    ClearLogs();
    EXPECT_TRUE(warp::ShowSelectionReadouts(stage.ui, Skin()));
    EXPECT_EQ(statusBar.PaneText(0), "Splitting");
    EXPECT_EQ(statusBar.Calls().size(), 3u);
    EXPECT_EQ(mainWindow.Title(), "Plindra - [pairs]  Viewing with Adult Bones.");
}

TEST_F(Readouts, MissingWindowsAreSkipped) {
    skin::SkinRecord* r = LoadText("pairs", warp_test::kPairsSkin);
    ASSERT_NE(r, nullptr);
    stage.ui.statusBar = nullptr;
    stage.ui.mainWindow = nullptr;
    // The result tells whether there was a skin, not whether a window was there to show it: true
    // here, false for the null skin below.
    EXPECT_TRUE(warp::ShowSelectionReadouts(stage.ui, Skin()));
    EXPECT_FALSE(warp::ShowSelectionReadouts(stage.ui, nullptr));
    // The title function takes a null window as well and does nothing with it.
    warp::SetSkinTitle(stage.ui.mainWindow, *r);
    EXPECT_TRUE(statusBar.Calls().empty());
    EXPECT_TRUE(mainWindow.Calls().empty());
    EXPECT_EQ(selector.Selection(), int(kAll));
}

}  // namespace
