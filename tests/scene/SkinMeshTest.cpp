/*
 * Checks the steps that turn a skin record into something shown: making the frame and mesh,
 * filling the mesh's group, showing the mesh in its frame and handing all of it to a holder. The
 * record's arrays are the working copy and the mesh's group is the uploaded one, so many tests
 * change the record and then read the group back to see what was sent. The stage finds a shown
 * skin by its mesh, and that link must follow the skin when its holder moves and end when the
 * holder lets go. Copying a record, and refusing one whose counts and arrays disagree, are covered
 * too.
 */
#include "scene/SkinMesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SkinFixture.h"
#include "rm/ErrorText.h"

namespace {

// The buffer takes its size from the mesh, not from a record, so a group with the wrong number of
// vertices shows up in the caller's checks. EXPECT is used because ASSERT needs a function that
// returns void.
std::vector<D3DRMVERTEX> GroupVertices(const rm::Mesh& mesh, rm::GroupIndex group) {
    std::vector<D3DRMVERTEX> out(mesh.GetGroupVertexCount(group));
    EXPECT_EQ(mesh.GetVertices(group, 0, std::uint32_t(out.size()), out.data()), D3DRM_OK);
    return out;
}

// Adds a way to build a shown skin step by step without ReadSkin, so a test can reach the frame
// and mesh directly. Nothing is selected and the bone selector is not filled by these steps, and a
// test that needs a selection makes it itself.
class SkinMeshTest : public scene_test::SkinFixture {
protected:
    using SkinFrame = scene::SkinFrame;

    // A skin as loading makes it: frame, group, the mesh shown in its frame, kept by the test.
    SkinFrame Loaded(const std::string& name) {
        // The vertices must be placed before AddSkinGroup sends them, and the group must exist
        // before the record moves into its holder, because AddSkinGroup notes the group's id in
        // the record. The returned copy shares the frame and mesh with the holder, so a test that
        // watches them die has to drop its copy as well.
        SkinFrame s;
        auto record = Placed(name);
        EXPECT_TRUE(scene::CreateSkinFrame(stage, &s));
        EXPECT_TRUE(scene::AddSkinGroup(*s.mesh, *record));
        EXPECT_TRUE(scene::AddSkinVisual(*s.mesh, *s.frame));
        skins.emplace_back(stage, std::move(record), s);
        return s;
    }
};

// The mesh case matters most: the frame has already been created when the mesh fails, and it must
// neither stay in the scene nor be handed back to the caller.
TEST_F(SkinMeshTest, CreateSkinFrameLeavesNothingInTheSceneWhenAStepFails) {
    struct Case {
        const char* name;
        rm::RootCall failing;
        const char* message;
    } cases[] = {
        {"frame", rm::RootCall::CreateFrame, "Failed to create a parent frame"},
        {"mesh", rm::RootCall::CreateMesh, "Failed to create a mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.Clear();
        stage.root->FailNext(c.failing, D3DRMERR_BADALLOC);
        SkinFrame s;
        EXPECT_FALSE(scene::CreateSkinFrame(stage, &s));
        EXPECT_EQ(errors.Last(), c.message);
        EXPECT_TRUE(app.scene->GetChildren().empty());
        EXPECT_EQ(s.frame, nullptr);
    }
    // The injected failure hits one call only, so the same stage now succeeds and shows that the
    // refusals left nothing behind that blocks a later skin.
    SkinFrame s;
    ASSERT_TRUE(scene::CreateSkinFrame(stage, &s));
    ASSERT_EQ(app.scene->GetChildren().size(), 1u);
    EXPECT_EQ(app.scene->GetChildren()[0], s.frame);
    EXPECT_TRUE(s.frame->GetVisuals().empty()) << "the mesh joins its frame only with its record";
    EXPECT_EQ(s.mesh->GetGroupCount(), 0u);
}

// Compares the group with the record face by face and vertex by vertex, since the group is what
// gets drawn while later edits are made in the record.
TEST_F(SkinMeshTest, AddSkinGroupTakesTheFacesAndThePlacedVertices) {
    auto record = Placed("three-bones.skn");
    SkinFrame s;
    ASSERT_TRUE(scene::CreateSkinFrame(stage, &s));
    // A group made before moves the skin's group to id 1, which the record must remember.
    rm::GroupIndex other = 0;
    ASSERT_EQ(s.mesh->AddGroup(1, 0, 3, nullptr, &other), D3DRM_OK);
    ASSERT_TRUE(scene::AddSkinGroup(*s.mesh, *record));
    EXPECT_EQ(record->groupId, 1u);
    EXPECT_EQ(s.mesh->GetGroupFaceCount(record->groupId), record->faceCount);
    std::vector<rm::VisualBatch> batches;
    s.mesh->GetBatches(batches);
    // The group made first has no faces and so yields no batch, which makes the single batch the
    // skin's.
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].triangleCount, record->faceCount);
    // Batch indices lie flat, three to a face: corner 2 of face 1 is at 1 * 3 + 2 = 5.
    for (std::uint32_t f = 0; f < record->faceCount; ++f)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(batches[0].indices[f * 3 + k], std::uint32_t(record->faces[f][k]));
    const auto uploaded = GroupVertices(*s.mesh, record->groupId);
    ASSERT_EQ(uploaded.size(), record->vertexCount);
    for (std::uint32_t i = 0; i < record->vertexCount; ++i) {
        EXPECT_EQ(uploaded[i].position.x, record->vertices[i].position.x);
        EXPECT_EQ(uploaded[i].position.y, record->vertices[i].position.y);
        EXPECT_EQ(uploaded[i].color, record->vertices[i].color);
    }
    EXPECT_TRUE(errors.Messages().empty());
}

// Records that the reader would never make must still be refused without reading past their arrays.
TEST_F(SkinMeshTest, AddSkinGroupRefusesFacesOutsideTheVerticesAndShortArrays) {
    // Each case breaks one rule: an index lies between 0 and vertexCount - 1, and each array holds
    // at least as many elements as its count says. An index equal to vertexCount is the smallest
    // one that is too large.
    struct Case {
        const char* name;
        void (*spoil)(skin::SkinRecord&);
    } cases[] = {
        {"index past the vertices", [](skin::SkinRecord& r) { r.faces[0][1] = std::int32_t(r.vertexCount); }},
        {"negative index", [](skin::SkinRecord& r) { r.faces[0][2] = -1; }},
        {"fewer vertices than counted", [](skin::SkinRecord& r) { r.vertices.pop_back(); }},
        {"fewer faces than counted", [](skin::SkinRecord& r) { r.faceCount += 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.Clear();
        // A new record for every case keeps the damage of one from causing the refusal of the
        // next.
        auto record = Placed("three-bones.skn");
        c.spoil(*record);
        auto mesh = rm::Mesh::Create();
        EXPECT_FALSE(scene::AddSkinGroup(*mesh, *record));
        EXPECT_EQ(errors.Last(), std::string("Failed to AddGroup().\n") + rm::ErrorText(D3DRMERR_BADVALUE));
        // The check has to come before the group is added, or a refused record would leave an
        // empty group in the mesh.
        EXPECT_EQ(mesh->GetGroupCount(), 0u);
    }
}

TEST_F(SkinMeshTest, UploadVerticesSendsTheWholeGroupOrNothing) {
    SkinFrame s = Loaded("three-bones.skn");
    skin::SkinRecord* record = scene::SkinRecordOf(stage, s.mesh.get());
    ASSERT_NE(record, nullptr);
    // The shift is made in the record alone and reaches the mesh with the upload. The bound of 9
    // below leaves room for vertices that started as far left as -1, since -1 + 10 = 9.
    for (D3DRMVERTEX& v : record->vertices) v.position.x += 10;
    ASSERT_TRUE(scene::UploadVertices(*s.mesh, *record));
    for (const D3DRMVERTEX& v : GroupVertices(*s.mesh, record->groupId)) EXPECT_GE(v.position.x, 9.0f);

    // A count the array cannot back: refused, and the group keeps what it had.
    const auto before = GroupVertices(*s.mesh, record->groupId);
    // The first vertex is changed and the last one removed, so an upload that copied until the
    // array ran out would leave 500 in the group. The unchanged x below rules out such a partial
    // upload.
    record->vertices[0].position.x = 500;
    record->vertices.pop_back();
    EXPECT_FALSE(scene::UploadVertices(*s.mesh, *record));
    EXPECT_EQ(errors.Last(), std::string("Failed to SetVertices().\n") + rm::ErrorText(D3DRMERR_BADVALUE));
    EXPECT_EQ(GroupVertices(*s.mesh, record->groupId)[0].position.x, before[0].position.x);
}

// A shown skin is in the scene, and the stage finds it by its mesh, exactly as long as it is held; moving
// it to another holder keeps both; deleting the selection leaves a skin to its holder.
TEST_F(SkinMeshTest, AShownSkinStaysInTheSceneAndIsFoundWhileItIsHeld) {
    SkinFrame first = Loaded("three-bones.skn");
    SkinFrame second = Loaded("arms.skn");
    ASSERT_EQ(first.frame->GetVisuals().size(), 1u);
    EXPECT_EQ(first.frame->GetVisuals()[0], first.mesh);
    skin::SkinRecord* record = scene::SkinRecordOf(stage, first.mesh.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->skinName, "testskin");
    EXPECT_EQ(first.frame->GetParent(), app.scene.get());

    // A skin can be selected like any other object, but deleting the selection must not take it
    // out of the scene, because its holder would then own a skin that is no longer shown.
    scene::SelectObject(stage, first.mesh.get(), first.frame.get());
    scene::DeleteSelected(stage);
    EXPECT_EQ(first.frame->GetParent(), app.scene.get()) << "a skin is its holder's to let go";

    // The old holder is emptied by the move and then destroyed, which must not take the skin with
    // it. The record stays at its address, while the stage has to point to the new holder.
    scene::ShownSkin moved = std::move(skins.front());
    skins.pop_front();
    EXPECT_EQ(scene::SkinRecordOf(stage, first.mesh.get()), record);
    EXPECT_EQ(scene::PickedSkin(stage), &moved);

    // A weak pointer watches the mesh without keeping it alive. The test's own copy in first has
    // to go before the holder lets go, or the mesh would outlive the skin and the check would
    // fail.
    std::weak_ptr<rm::Mesh> watch = first.mesh;
    first = {};
    moved = {};
    EXPECT_TRUE(watch.expired()) << "let go, the skin left the scene";
    EXPECT_EQ(stage.picked.frame, nullptr) << "and the selection with it";
    EXPECT_EQ(app.scene->GetChildren().size(), 1u);
    EXPECT_NE(scene::SkinRecordOf(stage, second.mesh.get()), nullptr);
    EXPECT_EQ(stage.skins.size(), 1u);
}

// Only a shown skin's mesh finds a record: not another mesh, not a builder, not null.
TEST_F(SkinMeshTest, OnlyAShownSkinsMeshFindsItsRecord) {
    SkinFrame s = Loaded("arms.skn");
    auto mesh = rm::Mesh::Create();
    auto builder = rm::MeshBuilder::Create();
    EXPECT_NE(scene::SkinRecordOf(stage, s.mesh.get()), nullptr);
    EXPECT_EQ(scene::SkinRecordOf(stage, mesh.get()), nullptr);
    // A builder is a visual but no mesh, so the lookup has to cope with whatever kind of visual
    // happens to be picked.
    EXPECT_EQ(scene::SkinRecordOf(stage, builder.get()), nullptr);
    EXPECT_EQ(scene::SkinRecordOf(stage, nullptr), nullptr);
    EXPECT_EQ(scene::ShownSkinOf(stage, s.mesh.get()), &skins.back());
}

TEST_F(SkinMeshTest, QualitySettersReplaceTheirPartAndUploadAgain) {
    SkinFrame s = Loaded("three-bones.skn");
    skin::SkinRecord& record = *scene::SkinRecordOf(stage, s.mesh.get());
    EXPECT_EQ(s.mesh->GetGroupQuality(record.groupId), D3DRMRENDER_GOURAUD);
    // The steps build on each other: a setter replaces its own part of the quality and keeps the
    // other two. After wireframe fill, setting Phong shading must give wireframe, Phong and light
    // on, so the expected value of a step depends on those before it.
    struct Step {
        void (*set)(rm::Mesh&, skin::SkinRecord&, std::uint32_t);
        std::uint32_t value;
        std::uint32_t quality;
    } steps[] = {
        {scene::SetGroupFillMode, D3DRMFILL_WIREFRAME, D3DRMFILL_WIREFRAME | D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON},
        {scene::SetGroupShadeMode, D3DRMSHADE_PHONG, D3DRMFILL_WIREFRAME | D3DRMSHADE_PHONG | D3DRMLIGHT_ON},
        {scene::SetGroupLightMode, D3DRMLIGHT_OFF, D3DRMFILL_WIREFRAME | D3DRMSHADE_PHONG | D3DRMLIGHT_OFF},
        {scene::SetGroupShadeMode, D3DRMSHADE_FLAT, D3DRMFILL_WIREFRAME | D3DRMSHADE_FLAT | D3DRMLIGHT_OFF},
        {scene::SetGroupFillMode, D3DRMFILL_POINTS, D3DRMFILL_POINTS | D3DRMSHADE_FLAT | D3DRMLIGHT_OFF},
        {scene::SetGroupLightMode, D3DRMLIGHT_ON, D3DRMFILL_POINTS | D3DRMSHADE_FLAT | D3DRMLIGHT_ON},
        // The setting already in force is applied again.
        {scene::SetGroupLightMode, D3DRMLIGHT_ON, D3DRMFILL_POINTS | D3DRMSHADE_FLAT | D3DRMLIGHT_ON},
    };
    // Grows by 1 with each step, so the y found in the group tells which step sent it, and a
    // setter that skipped the upload would leave the value of the step before.
    float shift = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << step.quality);
        shift += 1;
        record.vertices[0].position.y = shift;  // not uploaded yet: the setter must send it
        step.set(*s.mesh, record, step.value);
        EXPECT_EQ(s.mesh->GetGroupQuality(record.groupId), step.quality);
        // The three modes are stored in the record with their bits in place, so joining them with
        // OR gives the group's quality without any shifting.
        EXPECT_EQ(record.fillMode | record.shadeMode | record.lightMode, step.quality);
        EXPECT_EQ(GroupVertices(*s.mesh, record.groupId)[0].position.y, shift);
    }

    EXPECT_TRUE(errors.Messages().empty());
}

// Counterparts are pointers into the record's own bone array, so copying them as they are would
// leave the copy pointing into its source. Bones 0 and 2 are a pair here and must find each other
// inside the copy.
TEST_F(SkinMeshTest, CloneSkinRecordIsIndependentOfItsSource) {
    auto source = Placed("arms.skn");
    skin::SkinRecord& r = *source;
    ASSERT_EQ(r.bones[0].name, "R_ARM");
    ASSERT_EQ(r.bones[0].counterpart, &r.bones[2]);
    ASSERT_EQ(r.blendCount, 0u);

    auto copy = scene::CloneSkinRecord(r);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->bones[0].counterpart, &copy->bones[2]);
    EXPECT_EQ(copy->bones[2].counterpart, &copy->bones[0]);
    EXPECT_TRUE(copy->blendVertices.empty() && copy->blendPositions.empty() && copy->blendWeights.empty());
    ASSERT_EQ(copy->vertices.size(), r.vertexCount);
    EXPECT_EQ(copy->vertices[1].position.x, r.vertices[1].position.x);
    EXPECT_NE(copy->vertices.data(), r.vertices.data());

    // Changing the copy (counts raised, arrays replaced) leaves the source as it was.
    const float x = r.vertices[1].position.x;
    copy->vertices[1].position.x = x + 7;
    copy->faceCount = 5;
    copy->faces.assign(5, {0, 1, 2});
    copy->bones[0].warp.scale = {2, 2, 2};
    EXPECT_EQ(r.vertices[1].position.x, x);
    EXPECT_EQ(r.faceCount, 1u);
    EXPECT_EQ(r.faces.size(), 1u);
    EXPECT_EQ(r.bones[0].warp.scale.x, 1.0f);
    // Destroying the copy first shows that the source's links never led into it.
    copy.reset();
    EXPECT_EQ(r.bones[0].counterpart, &r.bones[2]);
}

// The counts decide how large the copy's arrays become, even where the source's arrays are
// shorter. Here one blend vertex is counted but its array is empty, and two more texture
// coordinates are counted than exist.
TEST_F(SkinMeshTest, CloneSkinRecordSizesItsArraysByTheCounts) {
    auto source = Placed("three-bones.skn");
    skin::SkinRecord& r = *source;
    ASSERT_EQ(r.blendCount, 1u);
    r.blendVertices.clear();  // a work area that was never filled
    r.uvCount += 2;
    auto copy = scene::CloneSkinRecord(r);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->blendVertices.size(), 1u);
    EXPECT_EQ(copy->blendPositions.size(), 1u);
    ASSERT_EQ(copy->texU.size(), r.uvCount);
    EXPECT_EQ(copy->texU[1], r.texU[1]);
    // The copy takes over the values that exist and fills the rest with zero, so the last counted
    // coordinate, which the source does not have, reads 0 and not stray memory.
    EXPECT_EQ(copy->texU[r.uvCount - 1], 0.0f);
    EXPECT_EQ(copy->texture, r.texture);
}

}  // namespace
