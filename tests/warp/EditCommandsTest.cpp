/*
 * Runs the edit commands on loaded skins and checks what each one leaves behind: the warp values
 * in the record, the vertices uploaded to the mesh, the status pane, the window title and the
 * error messages. The record's selection decides which bones take a step, linkPairs whether the
 * counterpart follows, and poseMode where a rotation is stored. A freshly loaded skin has "All"
 * selected, so tests that step without calling SelectBone first work on the whole skin. The
 * fixture's Shown() reads the mesh back, and comparing it with the record's vertices tells whether
 * an upload took place.
 */
#include "warp/EditCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "../support/ExpectNear.h"
#include "WarpFixture.h"
#include "rm/Frame.h"
#include "rm/MeshBuilder.h"
#include "ui/CommandIds.h"
#include "warp/StatusReadouts.h"

namespace {

using namespace warp_test;

// Vertices of a chosen bone are shown red and the others white; only with "All" do the bones show
// colours of their own.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Every warp value of every bone and of the skin, to see that nothing moved.
std::vector<float> Warps(const skin::SkinRecord& r) {
    // Flattened so that two states compare with one ==, exactly and without tolerance. The
    // selection, linkPairs and modified are not in it, so tests check those apart.
    std::vector<float> out;
    auto add = [&out](const rm::Vector3& v) { out.insert(out.end(), {v.x, v.y, v.z}); };
    for (const skin::SkinBone& b : r.bones)
        for (const rm::Vector3* v : {&b.warp.offset, &b.warp.scale, &b.warp.rotation, &b.warp.poseRotation, &b.warp.shownOffset,
                                     &b.warp.shownScale, &b.warp.shownRotation, &b.warp.shownPoseRotation})
            add(*v);
    for (const rm::Vector3* v : {&r.allRotation, &r.allPoseRotation, &r.allScale, &r.allOffset}) add(*v);
    for (const skel::PoseTriple& p : r.poseRotations) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Keeps the vertex order, so an expected list can be read index by index.
std::vector<std::uint32_t> Colors(const std::vector<D3DRMVERTEX>& vertices) {
    std::vector<std::uint32_t> out;
    for (const D3DRMVERTEX& v : vertices) out.push_back(v.color);
    return out;
}

// The step commands with axis locks of the test's own.
class EditCommands : public WarpFixture {
protected:
    // Takes the stage's pick at the moment of the call, so after another object is selected the
    // same helper steps that object.
    void Step(int command) {
        warp::StepCommand(stage.ui, locks, StepOf(command), stage.picked.frame, stage.picked.visual, Skin());
    }
    // True holds an axis still: its part of the step becomes 0.
    void Lock(bool x, bool y, bool z) { locks = {x, y, z}; }

    warp::AxisLocks locks;
};

// Scale never reaches zero: Scale Down stops at the smallest positive step, on a chosen bone with its
// linked counterpart and on "All", with a note in the scale pane; Scale Up then goes on from there.
TEST_F(EditCommands, ScaleDownStopsAtTheSmallestStepAboveZero) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    struct Case {
        const char* what;
        std::uint32_t selection;
        bool link;
    };
    for (const Case& c : {Case{"a bone", kLArm, false}, Case{"a linked pair", kLArm, true}, Case{"All", kAll, false}}) {
        SCOPED_TRACE(c.what);
        r = LoadText("pairs", kPairsSkin);
        warp::SelectBone(Skin(), int(c.selection));
        r->linkPairs = c.link ? 1 : 0;
        // From 1 in steps of 0.05, 19 steps reach 0.05. The other 11 push against the stop and
        // must not change the value.
        for (int i = 0; i < 30; ++i) {
            Step(ui::kCmdScaleDown);
            // Looks at all bones after each step, so a counterpart that slipped through to zero
            // would be caught too.
            for (const skin::SkinBone& b : r->bones)
                ASSERT_GT(std::min({b.warp.shownScale.x, b.warp.shownScale.y, b.warp.shownScale.z}), 0.0f) << b.name << " at step " << i;
        }
        // kAll is a selection value and not a row of a bone, so the PELVIS stands for the whole
        // skin there.
        const skin::SkinBone& chosen = r->bones[c.selection == kAll ? kPelvis : c.selection];
        EXPECT_NEAR(chosen.warp.shownScale.x, 0.05f, 1e-5f);
        const float counterpart = r->bones[kRArm].warp.shownScale.x;
        EXPECT_NEAR(counterpart, c.link || c.selection == kAll ? 0.05f : 1.0f, 1e-5f) << "the counterpart as linked";
        EXPECT_NEAR(r->allScale.x, c.selection == kAll ? 0.05f : 1.0f, 1e-5f);
        EXPECT_EQ(statusBar.PaneText(2), std::string("Scale X Y Z: 0.05  0.05  0.05") + warp::kScaleStopNote);
        const std::vector<D3DRMVERTEX> shown = Shown(*r);
        for (const D3DRMVERTEX& v : shown) ASSERT_TRUE(std::isfinite(v.position.x));
        // One step up gives 0.10 at once: the refused steps were not saved up to be paid back
        // first.
        Step(ui::kCmdScaleUp);
        EXPECT_NEAR(chosen.warp.shownScale.x, 0.10f, 1e-5f);
        EXPECT_EQ(statusBar.PaneText(2), "Scale X Y Z: 0.10  0.10  0.10") << "the note goes with the stop";
    }
}

TEST_F(EditCommands, TenRotateOutStepsOnlyYUnlockedTurnOneArm) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    warp::SelectBone(Skin(), kLArm);
    const std::vector<D3DRMVERTEX> before = Shown(*r);
    // Only y is free, and L_ARM keeps the screen's y on its own y axis, so ten steps of 1 give 10
    // in both triples.
    Lock(true, false, true);
    for (int i = 0; i < 10; ++i) Step(ui::kCmdRotateOut);
    EXPECT_EQ(statusBar.PaneText(1), "Rotation X Y Z: 0.00  10.00  0.00");
    test::ExpectNear(r->bones[kLArm].warp.shownRotation, {0, 10, 0});
    test::ExpectNear(r->bones[kLArm].warp.rotation, {0, 10, 0});
    test::ExpectNear(r->bones[kRArm].warp.shownRotation, {0, 0, 0});
    test::ExpectNear(r->allRotation, {0, 0, 0});
    // A completed step marks the skin as modified, and the star in the title goes with that mark.
    EXPECT_EQ(r->modified, 1u);
    EXPECT_EQ(mainWindow.Title(), "Plindra - [pairs *]  Viewing with Adult Bones.");
    const std::vector<D3DRMVERTEX> after = Shown(*r);
    EXPECT_TRUE(SamePositions(after, r->vertices)) << "the placed vertices are uploaded";
    EXPECT_FALSE(SamePositions(after, before));
    // Vertex 0 is bound to the PELVIS, which is not selected, so it must keep its place exactly.
    EXPECT_EQ(after[0].position.x, before[0].position.x) << "the PELVIS stays";
    EXPECT_TRUE(errors.Messages().empty());
}

// Each command's step lands on the unlocked axes of the all-triple, for every set of locks; with every axis
// locked a step still places, uploads, shows and marks the skin.
TEST_F(EditCommands, StepsOfEachCommandHonourTheLocks) {
    struct Case {
        int command;
        // Points to the record's triple that the command should change, so one loop can serve
        // rotation, scale and offset.
        rm::Vector3 skin::SkinRecord::*all;
        float step;
        int pane;
    };
    const Case cases[] = {
        {ui::kCmdRotateOut, &skin::SkinRecord::allRotation, 1, 1},
        {ui::kCmdRotateIn, &skin::SkinRecord::allRotation, -1, 1},
        {ui::kCmdScaleUp, &skin::SkinRecord::allScale, 0.05f, 2},
        {ui::kCmdScaleDown, &skin::SkinRecord::allScale, -0.05f, 2},
        {ui::kCmdMoveOut, &skin::SkinRecord::allOffset, 0.01f, 3},
        {ui::kCmdMoveIn, &skin::SkinRecord::allOffset, -0.01f, 3},
    };
    for (const Case& c : cases) {
        for (int locks = 0; locks < 8; ++locks) {
            skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
            ASSERT_NE(r, nullptr);
            // The counter's bits are the locks: 1 for x, 2 for y, 4 for z. With locks = 5, x and z
            // are held and only y moves; 7 holds all three.
            const bool x = locks & 1, y = locks & 2, z = locks & 4;
            Lock(x, y, z);
            const rm::Vector3 start = r->*c.all;
            const std::vector<float> warps = Warps(*r);
            // No such mesh group exists, so SetVertices fails and leaves one message per step.
            // That message proves that an upload was tried, even with every axis locked and no
            // value changed.
            r->groupId = 99;  // the upload is seen failing
            Step(c.command);
            const rm::Vector3 end = r->*c.all;
            const std::string what = std::to_string(c.command) + " locks " + std::to_string(locks);
            // The new value is kept although the upload failed: a step is not rolled back.
            EXPECT_EQ(end.x, start.x + (x ? 0 : c.step)) << what;
            EXPECT_EQ(end.y, start.y + (y ? 0 : c.step)) << what;
            EXPECT_EQ(end.z, start.z + (z ? 0 : c.step)) << what;
            // The values may stay the same only when all axes are locked; for any other set of
            // locks they must differ.
            EXPECT_EQ(Warps(*r) == warps, locks == 7) << what;
            ASSERT_EQ(errors.Messages().size(), 1u) << what;
            // rfind with position 0 finds the text only at the very start, so this is a "starts
            // with" test that leaves the rest of the message open.
            EXPECT_EQ(errors.Messages()[0].rfind("Failed to SetVertices().\n", 0), 0u) << what;
            // A failed rotation stops before the read-out; scale and offset go on.
            const bool shown = c.pane != 1;
            EXPECT_EQ(statusBar.PaneText(c.pane).empty(), !shown) << what;
            EXPECT_EQ(r->modified, shown ? 1u : 0u) << what;
            EXPECT_EQ(mainWindow.Calls().size(), shown ? 1u : 0u) << what;
            // Emptied by hand, since a text left from this round would pass for the next round's
            // read-out. The skin is deleted for the same reason: each round starts from unwarped
            // values.
            statusBar.SetPaneText(c.pane, "");
            scene::DeleteSelected(stage);
            scene::ClearSelection(stage);
        }
    }
}

TEST_F(EditCommands, AllAccumulatesWithoutWrapWhileEveryBoneWraps) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(warp::RotateSelectedBones(stage.ui, Skin(), 1, 1, 1));
    test::ExpectNear(r->allRotation, {200, 200, 200});
    EXPECT_EQ(statusBar.PaneText(1), "Rotation X Y Z: 200.00  200.00  200.00");
    for (std::uint32_t k = 0; k < r->boneCount; ++k) {
        // The 181st step takes a bone from 180 to -180, and the 19 steps left bring it to -161.
        // The all-triple just counts on to 200, and that is what the pane shows.
        test::ExpectNear(r->bones[k].warp.shownRotation, {-161, -161, -161});
        // The sign of a bone's row decides which way its local angle runs, so it can end at 161 as
        // well as -161. Only the range is checked.
        for (float c : {r->bones[k].warp.rotation.x, r->bones[k].warp.rotation.y, r->bones[k].warp.rotation.z}) {
            EXPECT_GE(c, -180);
            EXPECT_LE(c, 180);
        }
    }
    EXPECT_TRUE(SamePositions(Shown(*r), r->vertices));
}

TEST_F(EditCommands, NoneChosenChangesNothing) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    warp::SelectBone(Skin(), kNone);
    const std::vector<float> warps = Warps(*r);
    const std::vector<D3DRMVERTEX> shown = Shown(*r);
    ClearLogs();
    // All three calls refuse with the same message, but only the rotation returns false. True from
    // the scale or offset call does not mean that something changed.
    EXPECT_FALSE(warp::RotateSelectedBones(stage.ui, Skin(), 1, 1, 1));
    EXPECT_TRUE(warp::ScaleSelectedBones(stage.ui, Skin(), 0.05f, 0.05f, 0.05f));
    EXPECT_TRUE(warp::OffsetSelectedBones(stage.ui, Skin(), 0.01f, 0.01f, 0.01f));
    ASSERT_EQ(errors.Messages().size(), 3u);
    for (const std::string& m : errors.Messages())
        EXPECT_EQ(m, "No Mesh Parts are currently Selected\nPlease select a body part, or \"All\"\r\n");
    EXPECT_EQ(Warps(*r), warps);
    EXPECT_TRUE(SamePositions(Shown(*r), shown));
    EXPECT_EQ(r->modified, 0u);
    EXPECT_TRUE(statusBar.Calls().empty());
    EXPECT_TRUE(mainWindow.Calls().empty());
}

// The counterpart takes the same screen step through its own row (R_ARM: +dX, +dY, +dZ; L_ARM: z negated).
TEST_F(EditCommands, ALinkedStepGoesToTheCounterpartToo) {
    struct Case {
        std::uint32_t chosen, other;
        bool link;
        rm::Vector3 chosenWarp, otherWarp;
    };
    // The first two cases show that the link works from either side. kTail has no counterpart, so
    // even with linking on it turns alone.
    const Case cases[] = {
        {kLArm, kRArm, true, {1, 2, -4}, {1, 2, 4}},
        {kRArm, kLArm, true, {1, 2, 4}, {1, 2, -4}},
        {kLArm, kRArm, false, {1, 2, -4}, {0, 0, 0}},
        {kTail, kLArm, true, {2, 1, 4}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
        ASSERT_NE(r, nullptr);
        r->linkPairs = c.link;
        warp::SelectBone(Skin(), int(c.chosen));
        ASSERT_TRUE(warp::RotateSelectedBones(stage.ui, Skin(), 1, 2, 4));
        test::ExpectNear(r->bones[c.chosen].warp.rotation, c.chosenWarp);
        test::ExpectNear(r->bones[c.other].warp.rotation, c.otherWarp);
        // A zero otherWarp marks the cases where the other bone must stay still. Where it follows,
        // it shows the raw screen step, whatever signs its row applies to the local values.
        test::ExpectNear(r->bones[c.other].warp.shownRotation, c.otherWarp.y == 0 ? rm::Vector3{0, 0, 0} : rm::Vector3{1, 2, 4});
        EXPECT_EQ(statusBar.PaneText(1), "Rotation X Y Z: 1.00  2.00  4.00");
        for (std::uint32_t k : {kPelvis, kLLeg, kRLeg}) test::ExpectNear(r->bones[k].warp.rotation, {0, 0, 0});
    }
}

TEST_F(EditCommands, PoseRotationsLeaveThePelvisAlone) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    r->poseMode = 1;
    ASSERT_TRUE(warp::RotateSelectedBones(stage.ui, Skin(), 1, 1, 1));
    // The leading star tells a pose rotation's read-out from an ordinary one.
    EXPECT_EQ(statusBar.PaneText(1), "*Rotation X Y Z: 1.00  1.00  1.00");
    test::ExpectNear(r->allPoseRotation, {1, 1, 1});
    test::ExpectNear(r->allRotation, {0, 0, 0});
    for (std::uint32_t k = 0; k < r->boneCount; ++k) {
        // With "All" the PELVIS is skipped without a refusal, and the step still counts in
        // allPoseRotation.
        const rm::Vector3 expected = k == kPelvis ? rm::Vector3{0, 0, 0} : rm::Vector3{1, 1, 1};
        test::ExpectNear(r->bones[k].warp.shownPoseRotation, expected);
        test::ExpectNear(r->bones[k].warp.rotation, {0, 0, 0});
    }

    warp::SelectBone(Skin(), kPelvis);
    const std::vector<float> warps = Warps(*r);
    const std::vector<D3DRMVERTEX> shown = Shown(*r);
    errors.Clear();
    ClearLogs();
    // Chosen alone, the PELVIS makes the whole step fail: a message and false, with no change, no
    // upload and no read-out.
    EXPECT_FALSE(warp::RotateSelectedBones(stage.ui, Skin(), 1, 1, 1));
    EXPECT_EQ(errors.Last(), "Pose Rotations are not applied to the PELVIS");
    EXPECT_EQ(Warps(*r), warps);
    EXPECT_TRUE(SamePositions(Shown(*r), shown));
    EXPECT_TRUE(statusBar.Calls().empty());
    // Only rotation is refused: the PELVIS still scales in pose mode, and rotates out of it.
    EXPECT_TRUE(warp::ScaleSelectedBones(stage.ui, Skin(), 0.05f, 0, 0));
    test::ExpectNear(r->bones[kPelvis].warp.shownScale, {1.05f, 1, 1});
    r->poseMode = 0;
    EXPECT_TRUE(warp::RotateSelectedBones(stage.ui, Skin(), 1, 0, 0));
    test::ExpectNear(r->bones[kPelvis].warp.shownRotation, {1, 0, 0});
    // Still only the message of the refused step, so the scale and the ordinary rotation went
    // through without one.
    EXPECT_EQ(errors.Messages().size(), 1u);
}

// The sample body: "All" in pose mode bends every bone but the PELVIS, and the body moves.
TEST_F(EditCommands, PoseStepOnAllOfTheSampleBody) {
    skin::SkinRecord* r = Load(Sample("adult-body.skn"));
    ASSERT_NE(r, nullptr);
    r->poseMode = 1;
    const std::vector<D3DRMVERTEX> before = Shown(*r);
    Step(ui::kCmdRotateOut);
    int pelvises = 0;
    for (std::uint32_t k = 0; k < r->boneCount; ++k) {
        // Row 1 of the standard skeleton is the PELVIS. Testing the mask finds it wherever the
        // file lists it.
        const bool pelvis = r->bones[k].boneMask & skel::StandardBoneMask(1);
        pelvises += pelvis;
        // The pose table goes by standard row, not by the bone's place in the file, so it has to
        // be read through boneIndex and not k.
        const skel::PoseTriple& p = r->poseRotations[r->bones[k].boneIndex];
        EXPECT_EQ(p == skel::PoseTriple{}, pelvis) << r->bones[k].name;
    }
    // Without this the loop would also pass for a body that has no PELVIS at all.
    EXPECT_EQ(pelvises, 1);
    EXPECT_FALSE(SamePositions(Shown(*r), before));
    EXPECT_TRUE(SamePositions(Shown(*r), r->vertices));
}

TEST_F(EditCommands, StepCommandsNeedAStatusBarAMeshAndAStepId) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    const std::vector<float> warps = Warps(*r);
    // Without a status bar the step is dropped entirely, not just its read-out: the warps compared
    // below stay the same.
    stage.ui.statusBar = nullptr;
    Step(ui::kCmdRotateOut);
    stage.ui.statusBar = &statusBar;
    warp::StepCommand(stage.ui, locks, StepOf(ui::kCmdRotateOut), stage.picked.frame, nullptr, Skin());
    // An id that is no step command gives null, which callers must check before they use the
    // result.
    EXPECT_EQ(warp::FindStepCommand(ui::kCmdLockX), nullptr);
    EXPECT_EQ(Warps(*r), warps);
    EXPECT_TRUE(mainWindow.Calls().empty());
    // A plain step at the end does change the skin, so the unchanged values above come from what
    // was missing and not from the setup.
    Step(ui::kCmdMoveOut);
    EXPECT_NE(Warps(*r), warps);
}

// A mesh that is no skin scales by 1 +- the step (1 on a locked axis) and does not turn or move; a light's
// marker, a builder, is left alone.
TEST_F(EditCommands, ScaleStepsOnOtherObjectsScaleTheirFrames) {
    std::shared_ptr<rm::Frame> frame;
    ASSERT_EQ(Root().CreateFrame(app.scene.get(), &frame), D3DRM_OK);
    const std::shared_ptr<rm::Mesh> mesh = rm::Mesh::Create();
    ASSERT_EQ(frame->AddVisual(mesh), D3DRM_OK);
    scene::SelectObject(stage, mesh.get(), frame.get());
    Lock(false, true, false);
    // z is unlocked here, so a move would show in m[3][2], the z of the frame's translation, and a
    // turn would change m[0][0].
    for (int command : {ui::kCmdRotateOut, ui::kCmdMoveIn}) {
        Step(command);
        EXPECT_EQ(frame->GetTransform().m[0][0], 1.0f) << command;
        EXPECT_EQ(frame->GetTransform().m[3][2], 0.0f) << command;
    }
    Step(ui::kCmdScaleUp);
    Step(ui::kCmdScaleUp);
    Step(ui::kCmdScaleDown);
    const math::Matrix4& m = frame->GetTransform();
    // The steps multiply here, unlike the added steps of a skin, so a step down does not undo a
    // step up: 1.05 * 1.05 * 0.95 is about 1.047, not 1.05.
    EXPECT_FLOAT_EQ(m.m[0][0], 1.05f * 1.05f * 0.95f);
    EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
    EXPECT_FLOAT_EQ(m.m[2][2], 1.05f * 1.05f * 0.95f);
    EXPECT_EQ(mainWindow.Title(), warp::kNoMeshTitle);
    EXPECT_TRUE(errors.Messages().empty());

    std::shared_ptr<rm::Frame> markerFrame;
    ASSERT_EQ(Root().CreateFrame(app.scene.get(), &markerFrame), D3DRM_OK);
    const std::shared_ptr<rm::MeshBuilder> marker = rm::MeshBuilder::Create();
    ASSERT_EQ(markerFrame->AddVisual(marker), D3DRM_OK);
    scene::SelectObject(stage, marker.get(), markerFrame.get());
    // The steps on the mesh have already set the title; without this the check for no calls below
    // would see them.
    mainWindow.ClearCalls();
    Step(ui::kCmdScaleUp);
    EXPECT_EQ(markerFrame->GetTransform().m[0][0], 1.0f);
    EXPECT_TRUE(mainWindow.Calls().empty());
}

TEST_F(EditCommands, SelectBoneColoursTheChoice) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    const std::uint32_t pelvis = skin::PackBoneColor(r->bones[kPelvis].color);
    const std::uint32_t lArm = skin::PackBoneColor(r->bones[kLArm].color);
    const std::uint32_t tail = skin::PackBoneColor(r->bones[kTail].color);
    struct Case {
        std::uint32_t choice;
        bool link;
        std::vector<std::uint32_t> colors;
    };
    // Vertices 0 and 1 belong to the PELVIS, 2 and 3 to L_ARM, 4 and 5 to R_ARM, and 8 to the
    // tail. With "All", vertices 4 to 7 are only compared with the record's own colours.
    const std::uint32_t w = kWhite, R = kRed;
    const std::vector<Case> cases = {
        {kLArm, false, {w, w, R, R, w, w, w, w, w}},
        {kRArm, true, {w, w, R, R, R, R, w, w, w}},
        {kTail, true, {w, w, w, w, w, w, w, w, R}},
        {kNone, false, {w, w, w, w, w, w, w, w, w}},
        {kAll, false, {pelvis, pelvis, lArm, lArm, Colors(r->vertices)[4], Colors(r->vertices)[5],
                       Colors(r->vertices)[6], Colors(r->vertices)[7], tail}},
    };
    for (const Case& c : cases) {
        // Set before the selection, because SelectBone reads the flag to decide whether the
        // counterpart turns red as well.
        r->linkPairs = c.link;
        warp::SelectBone(Skin(), int(c.choice));
        EXPECT_EQ(r->selection, c.choice);
        EXPECT_EQ(Colors(Shown(*r)), c.colors) << c.choice;
    }
    // If the tail's own colour were white, its vertex could not tell "All" from "None".
    EXPECT_NE(tail, kWhite);
    EXPECT_TRUE(errors.Messages().empty());

    // Outside the list, and the same choice again, change nothing: not even an upload is tried.
    r->groupId = 99;
    // kNone is the last valid index, so kNone + 1 is just outside. kAll is the choice left by the
    // last case, which makes it the repeated one. With the bad group id, any upload would have
    // left a message.
    for (int index : {-1, int(kNone) + 1, int(kAll)}) warp::SelectBone(Skin(), index);
    EXPECT_EQ(r->selection, kAll);
    EXPECT_TRUE(errors.Messages().empty());
    warp::SelectBone(Skin(), kLArm);
    // The new selection stays even though its upload failed, so the record can be ahead of what
    // the mesh shows.
    EXPECT_EQ(r->selection, kLArm);
    EXPECT_EQ(errors.Messages().size(), 1u) << "a failed upload is shown";
    warp::SelectBone(nullptr, kPelvis);
}

// The reader does not check firstVertex: the highlight still stays within the vertices there are.
TEST_F(EditCommands, AHighlightNeverRunsPastTheVertices) {
    struct Case {
        const char* binding;  // L_ARM's
        std::vector<std::uint32_t> red;
    };
    // The second number is the first vertex and the third the count. There are nine vertices, so 8
    // with a count of 2 leaves only vertex 8. 4294967295 + 2 wraps to 1 in 32 bits, so a test of
    // the end alone would take that range for a valid one.
    const Case cases[] = {
        {"1 8 2 -1 0", {8}},
        {"1 4000000000 2 -1 0", {}},
        {"1 4294967295 2 -1 0", {}},
    };
    for (const Case& c : cases) {
        std::string text = kPairsSkin;
        // 10 is the length of the text being replaced. If the sample skin no longer holds that
        // binding, find gives npos and replace throws, so the test cannot go on with an unchanged
        // skin.
        text.replace(text.find("1 2 2 -1 0"), 10, c.binding);
        skin::SkinRecord* r = LoadText("far", text);
        ASSERT_NE(r, nullptr) << c.binding;
        warp::SelectBone(Skin(), kLArm);
        std::vector<std::uint32_t> red;
        const std::vector<D3DRMVERTEX> shown = Shown(*r);
        for (std::uint32_t i = 0; i < shown.size(); ++i)
            if (shown[i].color == kRed) red.push_back(i);
        EXPECT_EQ(red, c.red) << c.binding;
    }
}

TEST_F(EditCommands, LinkingAllClonesLeftBonesOntoRightOnes) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    warp::SelectBone(Skin(), kLArm);
    ASSERT_TRUE(warp::RotateSelectedBones(stage.ui, Skin(), 10, 20, 30));
    warp::SelectBone(Skin(), kRLeg);
    // R_LEG gets a warp of its own while linking is still off, so L_LEG stays at zero and the
    // clone below has something to overwrite.
    ASSERT_TRUE(warp::OffsetSelectedBones(stage.ui, Skin(), 0.5f, 0, 0));
    warp::SelectBone(Skin(), kAll);
    const std::vector<D3DRMVERTEX> before = Shown(*r);
    ClearLogs();
    EXPECT_TRUE(warp::LinkBonePairs(Skin()));
    EXPECT_EQ(r->linkPairs, 1u);
    const skin::SkinBone& lArm = r->bones[kLArm];
    const skin::SkinBone& rArm = r->bones[kRArm];
    test::ExpectNear(rArm.warp.shownRotation, lArm.warp.shownRotation);
    // L_ARM holds (10, 20, -30) after its row's signs, so the mirrored R_ARM gets (-10, 20, 30),
    // while both show the same screen angles.
    test::ExpectNear(rArm.warp.rotation, {-lArm.warp.rotation.x, lArm.warp.rotation.y, -lArm.warp.rotation.z});
    // R_LEG is only a target: it takes L_LEG's warp, which is none.
    test::ExpectNear(r->bones[kRLeg].warp.shownOffset, {0, 0, 0});
    test::ExpectNear(r->bones[kLLeg].warp.shownOffset, {0, 0, 0});
    test::ExpectNear(lArm.warp.shownRotation, {10, 20, 30});
    const std::vector<D3DRMVERTEX> after = Shown(*r);
    EXPECT_TRUE(SamePositions(after, r->vertices));
    EXPECT_FALSE(SamePositions(after, before));
    EXPECT_TRUE(mainWindow.Calls().empty()) << "linking leaves the title";
    EXPECT_TRUE(statusBar.Calls().empty());

    // Off again: nothing cloned back, and the highlight follows.
    warp::SelectBone(Skin(), kLArm);
    EXPECT_EQ(Colors(Shown(*r))[4], kRed);
    // The call is a toggle: with linking on it only switches it off and recolours. R_ARM's vertex
    // 4 goes white again, and the warp it was given stays.
    EXPECT_TRUE(warp::LinkBonePairs(Skin()));
    EXPECT_EQ(r->linkPairs, 0u);
    EXPECT_EQ(Colors(Shown(*r))[4], kWhite);
    EXPECT_EQ(Colors(Shown(*r))[2], kRed);
    test::ExpectNear(rArm.warp.shownRotation, {10, 20, 30});
    EXPECT_TRUE(errors.Messages().empty());
}

// With the right bone first in the file, a left bone is still the one that leads.
TEST_F(EditCommands, LinkingAllNeverClonesARightBone) {
    std::string text = kPairsSkin;
    text.replace(text.find("L_ARM\nR_ARM"), 11, "R_ARM\nL_ARM");
    skin::SkinRecord* r = LoadText("swapped", text);
    ASSERT_NE(r, nullptr);
    constexpr std::uint32_t right = kLArm, left = kRArm;  // rows of the swapped file
    ASSERT_EQ(r->bones[right].name, "R_ARM");
    warp::SelectBone(Skin(), int(left));
    // Only the left bone is turned. A clone that simply followed the file's order would copy the
    // right bone's zeros over it first, and both would end at zero.
    ASSERT_TRUE(warp::RotateSelectedBones(stage.ui, Skin(), 10, 20, 30));
    warp::SelectBone(Skin(), kAll);
    EXPECT_TRUE(warp::LinkBonePairs(Skin()));
    test::ExpectNear(r->bones[left].warp.shownRotation, {10, 20, 30});
    test::ExpectNear(r->bones[right].warp.shownRotation, {10, 20, 30});
}

TEST_F(EditCommands, LinkingOneBone) {
    skin::SkinRecord* r = LoadText("pairs", kPairsSkin);
    ASSERT_NE(r, nullptr);
    warp::SelectBone(Skin(), kRArm);
    ASSERT_TRUE(warp::ScaleSelectedBones(stage.ui, Skin(), 0.05f, 0.1f, 0));
    EXPECT_TRUE(warp::LinkBonePairs(Skin()));
    // With a single bone chosen, that bone is the source, so here the right arm is cloned onto the
    // left one. The rule that left bones lead holds for "All" only.
    test::ExpectNear(r->bones[kLArm].warp.shownScale, {1.05f, 1.1f, 1});
    EXPECT_EQ(Colors(Shown(*r)), (std::vector<std::uint32_t>{kWhite, kWhite, kRed, kRed, kRed, kRed, kWhite,
                                                                kWhite, kWhite}));
    EXPECT_TRUE(errors.Messages().empty());

    // A bone without a counterpart: linking is on, nothing else.
    r->linkPairs = 0;
    warp::SelectBone(Skin(), kTail);
    const std::vector<float> warps = Warps(*r);
    const std::vector<D3DRMVERTEX> shown = Shown(*r);
    // False does not mean that linking stayed off: the flag is set all the same, and the message
    // only says that there was nothing to clone.
    EXPECT_FALSE(warp::LinkBonePairs(Skin()));
    EXPECT_EQ(errors.Last(), "This bone has no counterpart to Link to");
    EXPECT_EQ(r->linkPairs, 1u);
    EXPECT_EQ(Warps(*r), warps);
    EXPECT_EQ(Colors(Shown(*r)), Colors(shown));

    // "None": refused, linking as it was.
    r->linkPairs = 0;
    warp::SelectBone(Skin(), kNone);
    // Here the refusal comes before the flag is touched, unlike for a bone without a counterpart.
    EXPECT_FALSE(warp::LinkBonePairs(Skin()));
    EXPECT_EQ(errors.Last(), "No Mesh Parts are currently Selected\nPlease select a body part, or \"All\"");
    EXPECT_EQ(r->linkPairs, 0u);
}

TEST_F(EditCommands, LinkingNeedsSeveralBonesAndAMesh) {
    skin::SkinRecord* hand = LoadText("hand", "hand\nxskin-hand\n1\nR_HAND\n1\n0 1 2\n1\n0 0 3 -1 0\n3\n0 0\n1 0\n"
                                              "0 1\n0\n3\n0 0 0 0 0 1\n0.1 0 0 0 0 1\n0 0.1 0 0 0 1\n");
    ASSERT_NE(hand, nullptr);
    // Returns true although nothing is linked: the single bone gets a message and the flag stays
    // 0. Callers have to read linkPairs to know the state.
    EXPECT_TRUE(warp::LinkBonePairs(Skin()));
    EXPECT_EQ(errors.Last(), "There is only one bone in this object, nothing to Clone");
    EXPECT_EQ(hand->linkPairs, 0u);

    errors.Clear();
    const std::shared_ptr<rm::Mesh> plain = rm::Mesh::Create();
    EXPECT_FALSE(warp::LinkBonePairs(nullptr));
    EXPECT_TRUE(errors.Messages().empty()) << "no skin, no word";
    const std::shared_ptr<rm::MeshBuilder> marker = rm::MeshBuilder::Create();
    // The command asks for a mesh before it looks at the skin, so a builder and a null visual both
    // give the message, which makes two.
    warp::LinkBonePairsCommand(marker.get(), nullptr);
    warp::LinkBonePairsCommand(nullptr, nullptr);
    EXPECT_EQ(errors.Messages(), (std::vector<std::string>(2, "No Mesh Selected - Can't Link Bone Pairs\r\n")));
    // A plain mesh passes that check, and its missing skin is then passed over in silence, so the
    // count stays at two.
    warp::LinkBonePairsCommand(plain.get(), nullptr);
    EXPECT_EQ(errors.Messages().size(), 2u);
}

}  // namespace
