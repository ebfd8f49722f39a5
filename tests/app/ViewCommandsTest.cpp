// The View menu's camera commands and their keys on the program's device and scene: framing, the side
// views about the selection's centre, the orbit about the framed centre, Reset View and the animation.
#include "app/ViewCommands.h"

#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "../support/ExpectNear.h"
#include "DispatchFixture.h"
#include "app/InputRouter.h"
#include "app/InputTables.h"
#include "rm/Frame.h"
#include "rm/Viewport.h"
#include "scene/Selection.h"
#include "scene/SkinMesh.h"
#include "scene/ViewCamera.h"
#include "ui/CommandIds.h"
#include "warp/EditCommands.h"

namespace {

using namespace warp_test;
using test::ExpectNear;

// Where the view is put: to a thousandth.
constexpr float kViewTolerance = 1e-3f;


class ViewCommands : public app_test::DispatchFixture {
protected:
    void SetUp() override {
        DispatchFixture::SetUp();
        Start();
        record = Load(Sample("head.skn"));
        ASSERT_NE(record, nullptr);
        session.window.animateViews = false;
    }
    scene::ViewPose Pose() const { return scene::CurrentPose(*app.scene, *app.pivot, *app.camera); }
    rm::Box SkinBox() const {
        rm::Box box;
        EXPECT_TRUE(scene::SceneBoxOf(*app.scene, *stage.picked.frame, *stage.picked.visual, &box));
        return box;
    }
    // Where the viewport draws a point of the scene, in pixels from the middle of the view.
    rm::Vector3 FromMiddle(rm::Vector3 p) const {
        const rm::Vector4 q = app.viewport->Transform(math::TransformPoint(p, app.scene->GetWorldTransform()));
        return {q.x / q.w - float(app.viewport->GetWidth()) / 2, q.y / q.w - float(app.viewport->GetHeight()) / 2, 0};
    }
    skin::SkinRecord* record = nullptr;
};

// Frame Selected looks at the selected skin's middle and brings it to most of the view; Reset View goes
// back to the start camera; with the animation on, the camera gets there in its time, not at once.
TEST_F(ViewCommands, FrameSelectedAndResetView) {
    const rm::Box box = SkinBox();
    const rm::Vector3 middle = (box.min + box.max) * 0.5f;
    Run(ui::kCmdFrameSelected);
    ExpectNear(Pose().centre, middle, kViewTolerance);
    const scene::ViewShape shape{app.viewport->GetField(), float(app.viewport->GetWidth()) / float(app.viewport->GetHeight())};
    EXPECT_NEAR(scene::ScreenShare(Pose(), box, shape), scene::kFrameShare, 0.01f);
    ExpectNear(FromMiddle(middle), {}, 1.0f);

    Run(ui::kCmdResetView);
    ExpectNear(Pose().centre, scene::kHomePose.centre, kViewTolerance);
    EXPECT_NEAR(Pose().distance, scene::kHomePose.distance, 1e-4f);
    EXPECT_EQ(app.viewport->GetFront(), 1.0f) << "the usual front plane at the start distance";

    session.window.animateViews = true;
    app::RunViewCommand(session, ui::kCmdFrameSelected, 1000);
    EXPECT_NEAR(Pose().distance, scene::kHomePose.distance, 1e-4f) << "not at once";
    EXPECT_TRUE(app::StepViewMotion(session, 1000 + scene::kViewMotionMs / 2));
    EXPECT_LT(Pose().distance, scene::kHomePose.distance);
    EXPECT_GT(Pose().distance, app::ViewTarget(session).distance);
    EXPECT_TRUE(app::StepViewMotion(session, 1000 + scene::kViewMotionMs));
    EXPECT_FALSE(app::StepViewMotion(session, 1000 + scene::kViewMotionMs + 16));
    ExpectNear(Pose().centre, middle, kViewTolerance);
}

// Each side view turns the camera about the selection's centre at the distance it had; nothing selected,
// about the skins' centre.
TEST_F(ViewCommands, SideViewsTurnAboutTheSelectionsCentre) {
    const rm::Box box = SkinBox();
    const rm::Vector3 middle = (box.min + box.max) * 0.5f;
    struct Case {
        int command;
        rm::Vector3 forward;
    };
    const Case cases[] = {{ui::kCmdViewRight, {-1, 0, 0}}, {ui::kCmdViewLeft, {1, 0, 0}}, {ui::kCmdViewBack, {0, 0, -1}},
                          {ui::kCmdViewTop, {0, -1, 0}},   {ui::kCmdViewFront, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const float distance = Pose().distance;
        Run(c.command);
        ExpectNear(Pose().centre, middle, kViewTolerance);
        ExpectNear(Pose().forward, c.forward, kViewTolerance);
        EXPECT_NEAR(Pose().distance, distance, 1e-3f);
        ExpectNear(FromMiddle(middle), {}, 1.0f);
    }
    scene::ClearSelection(stage);
    Run(ui::kCmdViewRight);
    ExpectNear(Pose().centre, middle, kViewTolerance);  // the only skin's
}

// With nothing selected, Ctrl and a left drag orbit about the framed centre: it stays in the middle of
// the view at the same distance while the camera goes round it.
TEST_F(ViewCommands, TheOrbitTurnsAboutTheFramedCentre) {
    Run(ui::kCmdFrameSelected);
    const rm::Vector3 centre = Pose().centre;
    ASSERT_GT(rm::Modulus(centre), 0.1f) << "the case would not tell the framed centre from the origin";
    const rm::Vector3 eye = app.camera->GetPosition(app.scene.get());
    scene::ClearSelection(stage);
    session.window.leftDragging = true;
    session.window.lastMouseX = 100;
    session.window.lastMouseY = 100;
    app::MouseMove(session, 160, 120, true, false, true);
    const rm::Vector3 moved = app.camera->GetPosition(app.scene.get());
    EXPECT_GT(rm::Modulus(moved - eye), 0.01f) << "the camera went round";
    EXPECT_NEAR(rm::Modulus(moved - centre), rm::Modulus(eye - centre), 1e-3f);
    ExpectNear(FromMiddle(centre), {}, 1.0f);
}

// With a bone chosen, Frame Selected frames that bone's vertices (linked, with its counterpart's) at 70 to
// 90 % of the smaller side, in the middle; with "All", the whole skin.
TEST_F(ViewCommands, FrameSelectedFramesTheChosenBoneAlone) {
    record = Load(Sample("adult-body.skn"));
    ASSERT_NE(record, nullptr);
    const math::Matrix4 toScene = stage.picked.frame->GetWorldTransform() * math::Inverse(app.scene->GetWorldTransform());
    const auto boneBox = [&](std::initializer_list<const skin::SkinBone*> bones) {
        std::vector<rm::Vector3> points;
        for (const skin::SkinBone* b : bones)
            for (std::uint32_t i = b->firstVertex; i < b->firstVertex + b->vertexCount; ++i)
                points.push_back(math::TransformPoint(record->vertices[i].position, toScene));
        rm::Box box{points.front(), points.front()};
        for (const rm::Vector3& p : points) {
            box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
            box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
        }
        return box;
    };
    // The share of the smaller side the box's corners take, and their middle's distance from the view's.
    const auto measure = [&](const rm::Box& box, float* share, rm::Vector3* middle) {
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (int corner = 0; corner < 8; ++corner) {
            const rm::Vector3 p = FromMiddle({corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                                              corner & 4 ? box.max.z : box.min.z});
            left = std::min(left, p.x), right = std::max(right, p.x), top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
        *share = std::max(right - left, bottom - top) / float(std::min(app.viewport->GetWidth(), app.viewport->GetHeight()));
        *middle = {(left + right) / 2, (top + bottom) / 2, 0};
    };
    const auto bone = [&](const char* name) {
        for (std::uint32_t k = 0; k < record->boneCount; ++k)
            if (record->bones[k].name == name) return k;
        ADD_FAILURE() << name;
        return 0u;
    };
    struct Case {
        const char* bone;
        bool linked;
    };
    for (const Case c : {Case{"L_ARM2", false}, Case{"R_FOOT", false}, Case{"PELVIS", false}, Case{"L_LEG", true},
                         Case{"All", false}}) {
        SCOPED_TRACE(c.bone);
        const bool all = std::string(c.bone) == "All";
        warp::SelectBone(scene::PickedSkin(stage), int(all ? record->boneCount : bone(c.bone)));
        if (c.linked) Run(ui::kCmdLinkBonePairs);
        ASSERT_EQ(record->linkPairs != 0, c.linked);
        Run(ui::kCmdResetView);
        Run(ui::kCmdFrameSelected);
        const skin::SkinBone* chosen = all ? nullptr : &record->bones[record->selection];
        const rm::Box box = all ? SkinBox() : c.linked ? boneBox({chosen, chosen->counterpart}) : boneBox({chosen});
        float share = 0;
        rm::Vector3 middle;
        measure(box, &share, &middle);
        EXPECT_GE(share, 0.7f);
        EXPECT_LE(share, 0.9f);
        EXPECT_LT(std::fabs(middle.x), app.viewport->GetWidth() * 0.05f);
        EXPECT_LT(std::fabs(middle.y), app.viewport->GetHeight() * 0.05f);
        measure(SkinBox(), &share, &middle);
        if (!all) {
            EXPECT_GT(share, 1.0f) << "the whole figure is far larger than the view";
        }
        if (c.linked) Run(ui::kCmdLinkBonePairs);
    }
}

// A skin opened by the menu opens framed.
TEST_F(ViewCommands, ASkinOpensFramed) {
    Run(ui::kCmdResetView);
    answers = {Sample("hands.skn"), std::nullopt};
    Run(ui::kCmdLoadSkin);
    ASSERT_NE(stage.picked.visual, nullptr);
    const rm::Box box = SkinBox();
    ExpectNear(Pose().centre, (box.min + box.max) * 0.5f, kViewTolerance);
    EXPECT_LT(Pose().distance, 7.0f);
}

// The keys: F and the numpad's period frame the selection, Shift+F everything; the numpad's 1 and Ctrl
// with it turn to the front and the back (the digit above the letters as the numpad's).
TEST_F(ViewCommands, TheViewKeysRunTheirCommands) {
    ASSERT_NE(QApplication::instance(), nullptr);
    QWidget client;
    QWidget view(&client);
    app::InputRouter router(session, view, client, [] {});
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&view, &event);
    };
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        rm::Vector3 forward;
        bool framed;
    };
    const Case cases[] = {
        {Qt::Key_1, Qt::KeypadModifier | Qt::ControlModifier, {0, 0, -1}, false},
        {Qt::Key_F, Qt::NoModifier, {0, 0, -1}, true},
        {Qt::Key_3, Qt::KeypadModifier, {-1, 0, 0}, false},
        {Qt::Key_Period, Qt::KeypadModifier, {-1, 0, 0}, true},
        {Qt::Key_1, Qt::NoModifier, {0, 0, 1}, false},
        {Qt::Key_F, Qt::ShiftModifier, {0, 0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers);
        Run(ui::kCmdResetView);
        if (!c.framed) {
            ASSERT_EQ(app.pivot->SetOrientation(app.scene.get(), {0, 1, 0}, {0, 0, 1}), D3DRM_OK);
        } else {
            ASSERT_EQ(app.pivot->SetOrientation(app.scene.get(), c.forward, {0, 1, 0}), D3DRM_OK);
        }
        press(c.key, c.modifiers);
        ExpectNear(Pose().forward, c.forward, kViewTolerance);
        if (c.framed) {
            EXPECT_LT(Pose().distance, 2.0f) << "framed close";
        }
    }
    EXPECT_FALSE(Checked(ui::kPopupRenderer, ui::kCmdFlat)) << "F alone is no Ctrl+F";
}

// View > Bone Colours off shows "All" untinted on every skin, a skin opened then too; on again, in the
// bones' colours; a chosen bone stays red either way.
TEST_F(ViewCommands, BoneColoursOffLeavesAllUntinted) {
    // The colours the mesh of the selected skin shows.
    const auto colours = [this](const skin::SkinRecord& r) {
        std::set<std::uint32_t> seen;
        for (const D3DRMVERTEX& v : Shown(r)) seen.insert(v.color);
        return seen;
    };
    const std::set<std::uint32_t> untinted{0xFFFFFFFFu};
    rm::Visual* head = stage.picked.visual;
    rm::Frame* headFrame = stage.picked.frame;
    ASSERT_EQ(colours(*record), (std::set<std::uint32_t>{0xFFFF8C00u})) << "HEAD in orange, not the chosen red";
    Run(ui::kCmdBoneColors);
    EXPECT_FALSE(Checked(ui::kPopupView, ui::kCmdBoneColors));
    EXPECT_EQ(colours(*record), untinted);
    answers = {Sample("adult-body.skn"), std::nullopt};
    Run(ui::kCmdLoadSkin);
    skin::SkinRecord* body = scene::SkinRecordOf(stage, stage.picked.visual);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(colours(*body), untinted) << "opened with the setting";
    Run(ui::kCmdBoneColors);
    EXPECT_TRUE(Checked(ui::kPopupView, ui::kCmdBoneColors));
    EXPECT_GT(colours(*body).size(), 3u) << "the bones' colours again";
    scene::SelectObject(stage, head, headFrame);
    EXPECT_EQ(colours(*record), (std::set<std::uint32_t>{0xFFFF8C00u}));
}

}  // namespace
