// View > Show Skeleton on the generated adult figure: the bones drawn as lines between their joints where the
// joints project, the chosen bone in its own colour, over the skin or hidden by it, and gone when turned off.
#include <gtest/gtest.h>

#include "DispatchFixture.h"
#include "app/FrameLoop.h"
#include "rm/Device.h"
#include "rm/Frame.h"
#include "rm/Viewport.h"
#include "scene/ShownSkin.h"
#include "scene/SkeletonOverlay.h"
#include "scene/ViewCamera.h"
#include "ui/CommandIds.h"
#include "warp/EditCommands.h"

namespace {

using ShowSkeleton = app_test::DispatchFixture;

// A point projected to the screen. Only a pixel with inside set may be handed to Colour, which
// does no range check of its own.
struct Pixel {
    int x = 0, y = 0;
    bool inside = false;
};

// Each test starts with the adult figure loaded and framed and L_ARM as the chosen bone. A fatal
// failure in SetUp keeps the test body from running, so the tests use record without checking it.
class Skeleton : public ShowSkeleton {
protected:
    void SetUp() override {
        ShowSkeleton::SetUp();
        Start();
        record = Load(Sample("adult-body.skn"));
        ASSERT_NE(record, nullptr);
        // Turned off before the framing command, so that the view is not caught partway through a
        // movement when At projects through it.
        session.window.animateViews = false;
        Run(ui::kCmdFrameSelected);
        for (std::uint32_t k = 0; k < record->boneCount; ++k)
            if (record->bones[k].name == "L_ARM") warp::SelectBone(scene::PickedSkin(stage), int(k));
        ASSERT_EQ(record->boneNames[record->selection], "L_ARM");
    }
    // Divides by w to get from homogeneous to pixel coordinates: x 300, y 150 and w 2 give pixel
    // 150, 75. A point behind the camera can still divide to a place on the screen, so inside also
    // asks for a positive w.
    Pixel At(rm::Vector3 world) const {
        const rm::Vector4 q = app.viewport->Transform(world);
        const Pixel p{int(q.x / q.w), int(q.y / q.w), false};
        return {p.x, p.y, q.w > 0 && p.x >= 0 && p.y >= 0 && p.x < app.device->GetWidth() && p.y < app.device->GetHeight()};
    }
    // The pixels lie row after row from the top left: in a picture 800 wide, pixel 5, 2 is entry
    // 1605.
    std::uint32_t Colour(const Pixel& p) const { return app.device->Pixels()[p.y * app.device->GetWidth() + p.x]; }
    // Whether the pixel or one beside it has colour (a line two pixels wide may lean either way).
    bool Near(const Pixel& p, std::uint32_t colour) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const Pixel q{p.x + dx, p.y + dy, true};
                // Each neighbour is checked against the picture's edges before it is read, so a
                // pixel on the border can be asked about too.
                if (q.x >= 0 && q.y >= 0 && q.x < app.device->GetWidth() && q.y < app.device->GetHeight() && Colour(q) == colour)
                    return true;
            }
        return false;
    }
    int Count(std::uint32_t colour) const {
        int n = 0;
        for (int i = 0; i < app.device->GetWidth() * app.device->GetHeight(); ++i) n += app.device->Pixels()[i] == colour;
        return n;
    }

    skin::SkinRecord* record = nullptr;
};

TEST_F(Skeleton, BonesAreDrawnWhereTheirJointsProjectTheChosenOneInItsColour) {
    ASSERT_TRUE(app::RenderFrame(session));
    EXPECT_EQ(Count(scene::kSkeletonLineColor), 0) << "off at first";
    EXPECT_FALSE(Checked(ui::kPopupView, ui::kCmdShowSkeleton));

    Run(ui::kCmdShowSkeleton);
    EXPECT_TRUE(Checked(ui::kPopupView, ui::kCmdShowSkeleton));
    EXPECT_TRUE(Checked(ui::kPopupView, ui::kCmdSkeletonInFront));
    ASSERT_TRUE(app::RenderFrame(session));
    // The same joints and colours worked out again as world positions, to be projected and
    // compared with the picture just rendered.
    const rm::Overlay drawn = scene::SkeletonOverlay(stage, true);
    // A line from each bone but the first to the joint above it: a figure, not a heap of dots.
    EXPECT_EQ(drawn.dots.size(), record->boneCount);
    EXPECT_EQ(drawn.lines.size(), record->boneCount - 1);
    rm::Box box;
    ASSERT_TRUE(scene::SceneBoxOf(*app.scene, *stage.picked.frame, *stage.picked.visual, &box));
    int chosenLines = 0, checked = 0;
    for (const rm::OverlayLine& line : drawn.lines) {
        const Pixel a = At(line.from), b = At(line.to);
        ASSERT_TRUE(a.inside && b.inside);
        // Ends at 100, 100 and 106, 108 are 14 apart by this sum, so that line is skipped.
        if (std::abs(a.x - b.x) + std::abs(a.y - b.y) < 16) continue;  // the middle would be under a joint
        // Perspective may shift the midpoint along the line but never off it, so the line's colour
        // must be found there.
        EXPECT_TRUE(Near(At((line.from + line.to) * 0.5f), line.color)) << a.x << "," << a.y << " to " << b.x << "," << b.y;
        chosenLines += line.color == scene::kSkeletonChosenColor;
        ++checked;
    }
    // Keeps the test from passing merely because nearly every line was too short to look at.
    EXPECT_GT(checked, 8);
    EXPECT_EQ(chosenLines, 1) << "L_ARM leads to L_ARM1 alone";
    for (const rm::OverlayDot& dot : drawn.dots) {
        // Every joint lies within the figure.
        for (const auto& [v, lo, hi] : {std::tuple{dot.at.x, box.min.x, box.max.x}, std::tuple{dot.at.y, box.min.y, box.max.y},
                                        std::tuple{dot.at.z, box.min.z, box.max.z}}) {
            EXPECT_GE(v, lo - 0.05f);
            EXPECT_LE(v, hi + 0.05f);
        }
        EXPECT_EQ(Colour(At(dot.at)), dot.color);
    }
    const auto chosen = std::count_if(drawn.dots.begin(), drawn.dots.end(),
                                      [](const rm::OverlayDot& d) { return d.color == scene::kSkeletonChosenColor; });
    EXPECT_EQ(chosen, 1);
}

TEST_F(Skeleton, InsideTheSkinUnlessInFrontAndGoneWhenOff) {
    Run(ui::kCmdShowSkeleton);
    const rm::Overlay drawn = scene::SkeletonOverlay(stage, true);
    // Renders first, so each call sees the commands run before it. A joint counts as visible when
    // its pixel has exactly its dot's colour. The positions in drawn stay valid as long as the
    // camera and pose do not change.
    const auto visibleJoints = [&] {
        EXPECT_TRUE(app::RenderFrame(session));
        int n = 0;
        for (const rm::OverlayDot& dot : drawn.dots) n += Colour(At(dot.at)) == dot.color;
        return n;
    };
    EXPECT_EQ(visibleJoints(), int(drawn.dots.size()));
    Run(ui::kCmdSkeletonInFront);
    EXPECT_FALSE(Checked(ui::kPopupView, ui::kCmdSkeletonInFront));
    EXPECT_LT(visibleJoints(), int(drawn.dots.size()) / 2) << "the skin hides the joints inside it";
    // Without the skin in the way (points only) the same skeleton shows through.
    Run(ui::kCmdPoints);
    EXPECT_GT(visibleJoints(), int(drawn.dots.size()) / 2);
    Run(ui::kCmdSolid);
    Run(ui::kCmdShowSkeleton);
    EXPECT_TRUE(app::RenderFrame(session));
    EXPECT_EQ(Count(scene::kSkeletonLineColor), 0);
    EXPECT_EQ(Count(scene::kSkeletonJointColor), 0);
}

TEST_F(Skeleton, APoseTurnsTheJointsBelowTheBoneAndAWarpDoesNot) {
    const auto joints = [&] { return scene::SkeletonOverlay(stage, true).dots; };
    const std::vector<rm::OverlayDot> rest = joints();
    for (int step = 0; step < 20; ++step) Run(ui::kCmdRotateOut);
    const std::vector<rm::OverlayDot> warped = joints();
    // Compared by index and exactly: the overlay must list its joints in the same order each time.
    for (std::size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(warped[i].at, rest[i].at) << "a warp moves vertices, not joints";
    Run(ui::kCmdUndo);
    Run(ui::kCmdPoseMode);
    for (int step = 0; step < 20; ++step) Run(ui::kCmdRotateOut);
    const std::vector<rm::OverlayDot> posed = joints();
    int moved = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) moved += !(posed[i].at == rest[i].at);
    EXPECT_GE(moved, 2) << "L_ARM's children turn with it";
    // The upper bound catches a turn that carries along joints outside the arm.
    EXPECT_LE(moved, 3);
}

}  // namespace
