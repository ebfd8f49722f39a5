// Alt and a click on the skin choose the bone under the pointer: on each bone of the generated adult
// figure, seen from whichever side shows one of its faces in front.
#include <gtest/gtest.h>

#include <set>

#include "DispatchFixture.h"
#include "app/InputTables.h"
#include "app/ViewCommands.h"
#include "rm/Frame.h"
#include "rm/Mesh.h"
#include "rm/Viewport.h"
#include "scene/BonePicking.h"
#include "scene/Selection.h"
#include "ui/CommandIds.h"

namespace {

using namespace warp_test;
using BonePickingByClick = app_test::DispatchFixture;

TEST_F(BonePickingByClick, AltClickChoosesTheBoneUnderThePointerOnEveryBone) {
    Start();
    skin::SkinRecord* record = Load(Sample("adult-body.skn"));
    ASSERT_NE(record, nullptr);
    session.window.animateViews = false;
    rm::Visual* skin = stage.picked.visual;
    const std::vector<D3DRMVERTEX> shown = Shown(*record);
    const math::Matrix4 world = stage.picked.frame->GetWorldTransform();
    std::set<std::uint32_t> withFaces, chosen;
    for (std::uint32_t f = 0; f < record->faceCount; ++f)
        if (const auto bone = scene::BoneOfFace(*record, f)) withFaces.insert(*bone);
    ASSERT_GT(withFaces.size(), 10u) << "a whole figure";

    for (const int side : {ui::kCmdViewFront, ui::kCmdViewBack, ui::kCmdViewRight, ui::kCmdViewLeft, ui::kCmdViewTop}) {
        scene::SelectObject(stage, skin, stage.picked.frame ? stage.picked.frame : nullptr);
        Run(side);
        Run(ui::kCmdFrameSelected);
        for (const std::uint32_t bone : withFaces) {
            if (chosen.count(bone)) continue;
            // A face of the bone whose middle shows that face in front.
            for (std::uint32_t f = 0; f < record->faceCount; ++f) {
                if (scene::BoneOfFace(*record, f) != bone) continue;
                rm::Vector3 middle{};
                for (const std::int32_t c : record->faces[f]) middle = middle + shown[std::size_t(c)].position * (1.0f / 3);
                const rm::Vector4 q = app.viewport->Transform(math::TransformPoint(middle, world));
                if (!(q.w > 0)) continue;
                const int x = int(q.x / q.w), y = int(q.y / q.w);
                const auto picks = app.viewport->Pick(x, y);
                if (picks.empty() || picks.front().visual.get() != skin || picks.front().face != f) continue;
                // Something else chosen first, to see the click change it.
                warp::SelectBone(scene::ShownSkinOf(stage, skin), int(record->boneCount));
                app::ButtonDown(session, app::MouseButton::Left, x, y, true);
                app::ButtonUp(session, app::MouseButton::Left);
                EXPECT_EQ(stage.picked.visual, skin);
                EXPECT_EQ(record->selection, bone) << record->bones[bone].name;
                EXPECT_EQ(selector.Selection(), int(bone)) << "the bone selector follows";
                chosen.insert(bone);
                break;
            }
        }
    }
    EXPECT_EQ(chosen, withFaces) << "every bone with faces was chosen by a click somewhere";
    // A click without Alt selects the skin and leaves the bone as it was.
    const std::uint32_t before = record->selection;
    const rm::Vector4 q = app.viewport->Transform(math::TransformPoint(shown[0].position, world));
    app::ButtonDown(session, app::MouseButton::Left, int(q.x / q.w), int(q.y / q.w));
    EXPECT_EQ(record->selection, before);
}

}  // namespace
