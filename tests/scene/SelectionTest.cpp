/*
 * Checks selection in the default scene, by click and by direct call, and then the geometry of the
 * box drawn round a selected object. A click goes from a scene point through the viewport to a
 * pixel and on to PickAt, which fills the stage's picked visual, frame, light and box. The stage
 * holds these as plain pointers while the scene's frames own the objects, so several tests use
 * weak pointers to see what was really freed. The later tests need no scene: they build rods,
 * cones and a whole box visual and compare vertices, faces and winding with worked-out values.
 */
#include "scene/Selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "rm/Root.h"
#include "scene/DefaultScene.h"
#include "SceneFixture.h"
#include "state/AppState.h"

namespace {

using scene_test::ExpectNear;

// Averages a run of vertices; count must not be zero. For a ring of eight evenly spaced corners
// the result is the point on the axis, which is how the box test finds the ends of its rods.
rm::Vector3 Centre(const rm::MeshBuilder& builder, std::uint32_t first, std::uint32_t count) {
    rm::Vector3 sum;
    for (std::uint32_t i = first; i < first + count; ++i) sum = sum + builder.GetVertex(i);
    return sum * (1.0f / float(count));
}

// The default scene on an 800 x 800 view, with a 2 x 2 square skin mesh at the origin in a frame of its own.
class SelectionScene : public scene_test::DefaultSceneFixture {
protected:
    void SetUp() override {
        DefaultSceneFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the set-up would go on with a scene that wasn't built.
        if (HasFatalFailure()) return;
        scene::ViewSettings settings;
        settings.width = settings.height = 800;
        settings.threads = 1;
        ASSERT_FALSE(scene::CreateDefaultView(*root, s.camera, settings, &view).Failed());

        ASSERT_EQ(root->CreateFrame(s.scene.get(), &skinFrame), D3DRM_OK);
        ASSERT_EQ(root->CreateMesh(&skin), D3DRM_OK);
        // The front normal is (b - a) x (c - a). For 0, 2, 1 that is (2, 2, 0) x (2, 0, 0) = (0,
        // 0, -4), which points along -z like the vertex normals below.
        const std::uint32_t faces[] = {0, 2, 1, 0, 3, 2};  // facing the camera
        rm::GroupIndex group = 0;
        // Four vertices, two faces and three corners to a face, so the index list needs no counts
        // in it.
        ASSERT_EQ(skin->AddGroup(4, 2, 3, faces, &group), D3DRM_OK);
        const D3DRMVERTEX corners[] = {{{-1, -1, 0}, {0, 0, -1}, 0, 0, 0xFFFFFFFF},
                                       {{1, -1, 0}, {0, 0, -1}, 1, 0, 0xFFFFFFFF},
                                       {{1, 1, 0}, {0, 0, -1}, 1, 1, 0xFFFFFFFF},
                                       {{-1, 1, 0}, {0, 0, -1}, 0, 1, 0xFFFFFFFF}};
        ASSERT_EQ(skin->SetVertices(group, 0, 4, corners), D3DRM_OK);
        ASSERT_EQ(skinFrame->AddVisual(skin), D3DRM_OK);
        // This is an extra reference to the marker. A test that expects the marker to be freed has
        // to drop it first.
        marker = s.light->GetVisuals().at(0);
    }

    // The pixel that shows a point of the scene.
    std::pair<int, int> PixelOf(rm::Vector3 world) const {
        // Transform gives homogeneous coordinates, so x and y are divided by w to get pixels. The
        // point must lie in front of the camera.
        const rm::Vector4 p = view.viewport->Transform(world);
        return {int(std::floor(p.x / p.w)), int(std::floor(p.y / p.w))};
    }
    void PickAtPoint(rm::Vector3 world) {
        const auto [x, y] = PixelOf(world);
        scene::PickAt(stage, *view.viewport, x, y);
    }
    // The visual the view shows nearest at a point of the scene, box included.
    rm::Visual* NearestAt(rm::Vector3 world) const {
        // Asks the viewport directly and not PickAt, so the box isn't passed over. The raw pointer
        // outlives the pick list because the frame still owns the visual.
        const auto [x, y] = PixelOf(world);
        const auto picks = view.viewport->Pick(x, y);
        return picks.empty() ? nullptr : picks.front().visual.get();
    }

    scene::View view;
    std::shared_ptr<rm::Frame> skinFrame;
    std::shared_ptr<rm::Mesh> skin;
    std::shared_ptr<rm::Visual> marker;
};

TEST_F(SelectionScene, PickingASkinAMarkerAndEmptySpace) {
    // The point is inside the square but off the line y = x, the edge its two triangles share, so
    // the hit doesn't depend on how an edge is settled.
    PickAtPoint({0.5f, 0.25f, 0});
    EXPECT_EQ(stage.picked.visual, skin.get());
    EXPECT_EQ(stage.picked.frame, skinFrame.get());
    EXPECT_EQ(stage.picked.light, nullptr) << "a skin's frame has no light";

    // The marker sits round its frame's origin; its light comes with it.
    PickAtPoint(math::TransformPoint(Centre(*marker->AsMeshBuilder(), 0, marker->AsMeshBuilder()->GetVertexCount()),
                                   s.light->GetWorldTransform()));
    EXPECT_EQ(stage.picked.visual, marker.get());
    EXPECT_EQ(stage.picked.frame, s.light.get());
    EXPECT_EQ(stage.picked.light, s.light->GetLights().at(0).get());

    // A pixel in the bottom left corner of the 800 x 800 view, where nothing is drawn. The marker
    // was selected just before, so its light has to be cleared too.
    scene::PickAt(stage, *view.viewport, 2, 797);
    EXPECT_EQ(stage.picked.visual, nullptr);
    EXPECT_EQ(stage.picked.frame, nullptr);
    EXPECT_EQ(stage.picked.light, nullptr);
    EXPECT_EQ(stage.picked.box, nullptr);
}

// Where the box's rod covers the skin's edge, the box is what the view shows nearest; a click there still
// selects the skin, and a click on empty space takes the box away.
TEST_F(SelectionScene, TheBoxIsNeverPickedAndEmptySpaceRemovesIt) {
    EXPECT_TRUE(scene::ToggleBoundingBoxes(stage));
    // The box's edge along x = -1 is a rod of radius 0.02, covering x from -1.02 to -0.98 and
    // standing out in front of the flat skin, so it hides the skin at x = -0.99.
    const rm::Vector3 edge{-0.99f, 0.3f, 0};
    // The first click finds no box in the scene and makes one; the second has to look through that
    // box. The count of two visuals also shows that boxes don't pile up.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        PickAtPoint(edge);
        EXPECT_EQ(stage.picked.visual, skin.get());
        ASSERT_NE(stage.picked.box, nullptr);
        ASSERT_EQ(skinFrame->GetVisuals().size(), 2u);
        EXPECT_EQ(skinFrame->GetVisuals()[1].get(), stage.picked.box);
        EXPECT_EQ(NearestAt(edge), stage.picked.box) << "the case would show nothing";
    }
    // A weak pointer taken from the frame's own reference, so the test itself doesn't keep the box
    // alive.
    std::weak_ptr<rm::Visual> box = skinFrame->GetVisuals()[1];
    scene::PickAt(stage, *view.viewport, 2, 797);
    EXPECT_EQ(stage.picked.frame, nullptr);
    EXPECT_EQ(stage.picked.box, nullptr);
    EXPECT_EQ(skinFrame->GetVisuals().size(), 1u);
    EXPECT_TRUE(box.expired()) << "the frame held the box's only reference";
}

TEST_F(SelectionScene, BoundingBoxesComeAndGoWithTheToggle) {
    scene::SelectObject(stage, skin.get(), skinFrame.get());
    EXPECT_EQ(stage.picked.box, nullptr) << "boxes start off";
    EXPECT_EQ(skinFrame->GetVisuals().size(), 1u);

    // The toggle returns the new state, and an object that is already selected gets its box at
    // once, without being selected again.
    EXPECT_TRUE(scene::ToggleBoundingBoxes(stage));
    ASSERT_NE(stage.picked.box, nullptr);
    EXPECT_EQ(stage.picked.visual, skin.get());
    EXPECT_EQ(stage.picked.frame, skinFrame.get());
    ASSERT_EQ(skinFrame->GetVisuals().size(), 2u);
    EXPECT_EQ(skinFrame->GetVisuals()[1].get(), stage.picked.box);
    std::vector<rm::VisualBatch> batches;
    stage.picked.box->GetBatches(batches);
    ASSERT_FALSE(batches.empty());
    for (const auto& b : batches)
        for (std::uint32_t i = 0; i < b.vertexCount; ++i) ASSERT_EQ(b.vertices[i].color, 0xFFFFFFFFu) << i;
    // The skin's box (the square, flat in z) and the spike to z = 0.5, thickened by the rods.
    rm::Box box;
    ASSERT_EQ(stage.picked.box->GetBox(&box), D3DRM_OK);
    // The rods have their flats towards the axes, so each adds just its radius: -1 - 0.02 = -1.02.
    // In z the skin ends at 0 and the spike's tip is half a unit beyond.
    ExpectNear(box.min, {-1.02f, -1.02f, -0.02f}, 0.01f);
    ExpectNear(box.max, {1.02f, 1.02f, 0.5f}, 0.01f);

    EXPECT_FALSE(scene::ToggleBoundingBoxes(stage));
    EXPECT_EQ(stage.picked.box, nullptr);
    EXPECT_EQ(stage.picked.visual, skin.get()) << "the selection stays";
    EXPECT_EQ(skinFrame->GetVisuals().size(), 1u);

    // With nothing selected the toggle only flips the flag.
    scene::ClearSelection(stage);
    EXPECT_TRUE(scene::ToggleBoundingBoxes(stage));
    EXPECT_EQ(stage.picked.box, nullptr);
    EXPECT_EQ(stage.showBoundingBoxes, 1);
}

// Deleting the default light's frame takes the directional light and its marker out of the scene, and the
// selection, light included, points at nothing that was freed.
TEST_F(SelectionScene, DeletingTheDefaultLightFrame) {
    stage.showBoundingBoxes = 1;
    std::weak_ptr<rm::Light> light = s.light->GetLights().at(0);
    std::weak_ptr<rm::Visual> markerLeft = marker;
    std::weak_ptr<rm::Frame> frame = s.light;
    scene::SelectObject(stage, marker.get(), s.light.get());
    ASSERT_EQ(stage.picked.light, light.lock().get());
    ASSERT_NE(stage.picked.box, nullptr);
    // The fixture's own references to the marker and the light's frame must go before the
    // deletion. Otherwise the weak pointers could not expire, even with both out of the scene.
    marker.reset();
    s.light.reset();

    scene::DeleteSelected(stage);
    EXPECT_TRUE(frame.expired());
    EXPECT_TRUE(light.expired());
    EXPECT_TRUE(markerLeft.expired());
    EXPECT_EQ(stage.picked.frame, nullptr);
    EXPECT_EQ(stage.picked.visual, nullptr);
    EXPECT_EQ(stage.picked.light, nullptr);
    EXPECT_EQ(stage.picked.box, nullptr);
    const auto& left = s.scene->GetChildren();
    EXPECT_EQ(left.size(), 2u) << "pivot and the skin stay";
    // The ambient light hangs on the scene root and not on a child, so no light is expected on the
    // remaining frames.
    for (const auto& child : left) EXPECT_TRUE(child->GetLights().empty());

    // Nothing selected: nothing happens.
    scene::DeleteSelected(stage);
    EXPECT_EQ(s.scene->GetChildren().size(), 2u);
}

// With the root frame selected, deleting only clears the selection: the light, pivot and skin
// frames stay, and so does the visual added to the root.
TEST_F(SelectionScene, ASceneRootIsNeverDeleted) {
    std::shared_ptr<rm::MeshBuilder> onRoot;
    ASSERT_EQ(root->CreateMeshBuilder(&onRoot), D3DRM_OK);
    ASSERT_EQ(s.scene->AddVisual(onRoot), D3DRM_OK);
    scene::SelectObject(stage, onRoot.get(), s.scene.get());
    EXPECT_EQ(stage.picked.light, s.scene->GetLights().at(0).get()) << "the ambient light";
    scene::DeleteSelected(stage);
    EXPECT_EQ(stage.picked.frame, nullptr);
    EXPECT_EQ(s.scene->GetChildren().size(), 3u);
    EXPECT_EQ(s.scene->GetVisuals().size(), 1u);
}

// A box that can't be made does not stop the selection: the visual and frame are still picked and
// no box is added to the frame. First the builder's creation fails, then the stage has no root at
// all.
TEST_F(SelectionScene, WithoutARootOrMemoryTheSelectionHasNoBox) {
    stage.showBoundingBoxes = 1;
    root->FailNext(rm::RootCall::CreateMeshBuilder, E_OUTOFMEMORY);
    scene::SelectObject(stage, skin.get(), skinFrame.get());
    EXPECT_EQ(stage.picked.visual, skin.get());
    EXPECT_EQ(stage.picked.box, nullptr);
    EXPECT_EQ(skinFrame->GetVisuals().size(), 1u);
    // Only the stage's reference goes; the fixture's root member keeps the root itself alive for
    // the objects made from it.
    stage.root.reset();
    scene::SelectObject(stage, skin.get(), skinFrame.get());
    EXPECT_EQ(stage.picked.frame, skinFrame.get());
    EXPECT_EQ(stage.picked.box, nullptr);
}

// --- the box's pieces

struct RodCase {
    const char* name;
    rm::Vector3 a, b;
    // A unit vector at right angles to b - a. AddRod isn't given it, so the table states which
    // direction it must choose for each axis.
    rm::Vector3 side;  // the first side direction
};

// Every face of a prism or cone faces out: its front normal, (b - a) x (c - a), points away from the axis,
// or along it past the ends.
void ExpectFacesOut(const rm::MeshBuilder& builder, rm::Vector3 a, rm::Vector3 b) {
    // The ends must differ, or there is no axis direction to normalize.
    const rm::Vector3 d = rm::Normalize(b - a);
    for (std::uint32_t f = 0; f < builder.GetFaceCount(); ++f) {
        const auto corners = builder.GetFaceCorners(f);
        ASSERT_GE(corners.size(), 3u);
        const rm::Vector3 p0 = builder.GetVertex(corners[0].vertex), p1 = builder.GetVertex(corners[1].vertex),
                          p2 = builder.GetVertex(corners[2].vertex);
        rm::Vector3 centre;
        for (const auto& c : corners) centre = centre + builder.GetVertex(c.vertex);
        centre = centre * (1.0f / float(corners.size()));
        // Taking away the part along the axis leaves the offset straight out from it, which is the
        // outward direction for a side face.
        const rm::Vector3 fromAxis = centre - (a + d * rm::Dot(centre - a, d));
        const bool nearerB = rm::Dot(centre - a, d) > rm::Modulus(b - a) / 2;
        // A cap's centre lies on the axis, so its offset is nearly zero and the axis direction is
        // used instead. On the rod from x = 0 to 2, the cap at 2 is past the middle, so out is +x;
        // the cap at 0 gets -x.
        const rm::Vector3 out = rm::Modulus(fromAxis) > 1e-4f ? fromAxis : (nearerB ? d : -d);
        // Strictly greater than zero, so a face with no area fails as well as one wound the wrong
        // way.
        EXPECT_GT(rm::Dot(rm::Cross(p1 - p0, p2 - p0), out), 0) << "face " << f;
    }
}

// Both directions along each axis, then two slanted rods. Rods along x or y start from +z and rods
// along z from +y, while the slanted ones show the choice away from the axes.
const RodCase kRods[] = {
    {"along +x", {0, 0, 0}, {2, 0, 0}, {0, 0, 1}},
    {"along -x", {1, 2, 3}, {-1, 2, 3}, {0, 0, 1}},
    {"along +y", {0, -1, 0}, {0, 1, 0}, {0, 0, 1}},
    {"along -y", {1, 1, 1}, {1, -1, 1}, {0, 0, 1}},
    {"along +z", {0, 0, 0}, {0, 0, 2}, {0, 1, 0}},
    {"along -z", {0, 0, 1}, {0, 0, -2}, {0, 1, 0}},
    {"in y and z", {0, 0, 0}, {0, 3, 4}, {0, -0.8f, 0.6f}},
    {"in x and z", {0, 0, 0}, {3, 0, 4}, {0, 1, 0}},
};

TEST(BoxPieces, RodsAreEightSidedPrismsRoundTheirAxis) {
    const float r = 0.5f;
    // The tangent of 22.5 degrees, about 0.4142: how far a corner of an octagon lies sideways for
    // each unit of distance to the flat.
    const float k = std::sqrt(2.0f) - 1;
    // The radius is measured to the flats, so corners lie further out: 0.5 / cos(22.5 degrees) is
    // about 0.5412.
    const float reach = r / std::cos(std::acos(-1.0f) / 8);
    for (const RodCase& c : kRods) {
        SCOPED_TRACE(c.name);
        const auto made = rm::MeshBuilder::Create();
        rm::MeshBuilder& rod = *made;
        ASSERT_EQ(scene::AddRod(rod, r, c.a, c.b), D3DRM_OK);
        ASSERT_EQ(rod.GetVertexCount(), 16u);
        ASSERT_EQ(rod.GetFaceCount(), 10u);
        const rm::Vector3 d = rm::Normalize(c.b - c.a);
        // With side, this spans the plane of the ring. For the rod along +x it is x cross z = -y,
        // so the first corner is at (0, -0.2071, 0.5) from a.
        const rm::Vector3 other = rm::Cross(d, c.side);
        // The first corner lies at 22.5 degrees from the side direction towards d x side.
        ExpectNear(rod.GetVertex(0) - c.a, (c.side + other * k) * r);
        ExpectNear(rod.GetVertex(8) - c.b, (c.side + other * k) * r);
        // Two corners on is a quarter turn, which takes side to other and other to -side. This
        // fixes the direction in which the ring runs.
        ExpectNear(rod.GetVertex(2) - c.a, (other - c.side * k) * r);
        for (std::uint32_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const rm::Vector3 offset = rod.GetVertex(i) - c.a;
            ExpectNear(rod.GetVertex(8 + i) - c.b, offset);
            EXPECT_NEAR(rm::Dot(offset, d), 0, 1e-5f);
            EXPECT_NEAR(rm::Modulus(offset), reach, 1e-5f);
            ExpectNear(rod.GetNormal(i), rm::Normalize(offset));
        }
        // Cap at a backwards, eight sides, cap at b.
        const auto capA = rod.GetFaceCorners(0);
        ASSERT_EQ(capA.size(), 8u);
        // The ring runs so that its forward order faces towards b; the cap at a must face the
        // other way and is listed from 7 down to 0.
        for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(capA[i].vertex, 7 - i);
        for (std::uint32_t i = 0; i < 8; ++i) {
            const auto side = rod.GetFaceCorners(1 + i);
            // The last side wraps round to the first corner: for i = 7 its vertices are 7, 0, 8
            // and 15.
            const std::uint32_t j = (i + 1) % 8;
            ASSERT_EQ(side.size(), 4u);
            EXPECT_EQ(side[0].vertex, i);
            EXPECT_EQ(side[1].vertex, j);
            EXPECT_EQ(side[2].vertex, 8 + j);
            EXPECT_EQ(side[3].vertex, 8 + i);
            // The far ring uses the same eight normals as the near one, so the normal index stays
            // below 8 where the vertex index is 8 + j.
            EXPECT_EQ(side[2].normal, j);
            EXPECT_EQ(side[3].normal, i);
        }
        const auto capB = rod.GetFaceCorners(9);
        ASSERT_EQ(capB.size(), 8u);
        for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(capB[i].vertex, 8 + i);
        ExpectFacesOut(rod, c.a, c.b);
    }
}

// A cone is the rod's ring at a plus one apex at b: nine vertices, and nine faces counting the
// base. The apex corner of each side uses normal 1, whichever side it belongs to.
TEST(BoxPieces, ConesShareTheRodsRingAndTheApexTakesNormalOne) {
    for (const RodCase& c : kRods) {
        SCOPED_TRACE(c.name);
        auto cone = rm::MeshBuilder::Create();
        auto rod = rm::MeshBuilder::Create();
        ASSERT_EQ(scene::AddCone(*cone, 0.08f, c.a, c.b), D3DRM_OK);
        ASSERT_EQ(scene::AddRod(*rod, 0.08f, c.a, c.b), D3DRM_OK);
        ASSERT_EQ(cone->GetVertexCount(), 9u);
        ASSERT_EQ(cone->GetFaceCount(), 9u);
        for (std::uint32_t i = 0; i < 8; ++i) ExpectNear(cone->GetVertex(i), rod->GetVertex(i));
        ExpectNear(cone->GetVertex(8), c.b);
        const auto base = cone->GetFaceCorners(0);
        ASSERT_EQ(base.size(), 8u);
        for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(base[i].vertex, 7 - i);
        for (std::uint32_t i = 0; i < 8; ++i) {
            const auto side = cone->GetFaceCorners(1 + i);
            ASSERT_EQ(side.size(), 3u);
            EXPECT_EQ(side[0].vertex, i);
            EXPECT_EQ(side[1].vertex, (i + 1) % 8);
            EXPECT_EQ(side[2].vertex, 8u);
            EXPECT_EQ(side[2].normal, 1u);
        }
        ExpectFacesOut(*cone, c.a, c.b);
    }
}

// The spike from the frame's origin (outside this box), its arrowhead, then the twelve edges in order.
TEST(BoxPieces, TheBoxVisualIsTheSpikeTheArrowAndTwelveEdges) {
    const auto root = rm::Root::Create();
    // The sides are 3, 4 and 2 long and no corner is at the origin, so swapped axes or a spike
    // starting from the box would show up.
    const rm::Box box{{1, 2, 3}, {4, 6, 5}};
    const auto builder = scene::MakeBoxVisual(root.get(), box);
    ASSERT_NE(builder, nullptr);
    // The pieces share no vertices, so the counts simply add up: 16 + 9 + 192 = 217 vertices and
    // 10 + 9 + 120 = 139 faces.
    ASSERT_EQ(builder->GetVertexCount(), 16u + 9u + 12u * 16u);
    ASSERT_EQ(builder->GetFaceCount(), 10u + 9u + 12u * 10u);
    for (std::uint32_t f = 0; f < builder->GetFaceCount(); ++f)
        ASSERT_EQ(builder->GetFaceColor(f), rm::CreateColorRGB(1, 1, 1)) << f;

    // Vertices 0 to 15 are the spike's two rings, 16 to 23 the arrowhead's ring and 24 its tip.
    // The box ends at z = 5, so the shaft stops at 5.3 and the tip is at 5.5.
    ExpectNear(Centre(*builder, 0, 8), {0, 0, 0});
    ExpectNear(Centre(*builder, 8, 8), {0, 0, 5.3f});
    ExpectNear(Centre(*builder, 16, 8), {0, 0, 5.3f});
    ExpectNear(builder->GetVertex(24), {0, 0, 5.5f});
    EXPECT_NEAR(rm::Modulus(builder->GetVertex(16) - rm::Vector3{0, 0, 5.3f}),
                0.08f / std::cos(std::acos(-1.0f) / 8), 1e-5f);

    const float x0 = 1, y0 = 2, z0 = 3, x1 = 4, y1 = 6, z1 = 5;
    // Four edges round the z0 face, one up to z1, four round the z1 face, then the three remaining
    // uprights from z1 down. The direction matters, as each edge's first ring must lie at its
    // first end.
    const rm::Vector3 ends[12][2] = {
        {{x0, y0, z0}, {x0, y1, z0}}, {{x0, y1, z0}, {x1, y1, z0}}, {{x1, y1, z0}, {x1, y0, z0}},
        {{x1, y0, z0}, {x0, y0, z0}}, {{x0, y0, z0}, {x0, y0, z1}}, {{x0, y0, z1}, {x1, y0, z1}},
        {{x1, y0, z1}, {x1, y1, z1}}, {{x1, y1, z1}, {x0, y1, z1}}, {{x0, y1, z1}, {x0, y0, z1}},
        {{x0, y1, z1}, {x0, y1, z0}}, {{x1, y1, z1}, {x1, y1, z0}}, {{x1, y0, z1}, {x1, y0, z0}},
    };
    for (std::uint32_t e = 0; e < 12; ++e) {
        SCOPED_TRACE(e);
        // The edges follow the 16 vertices of the spike and the 9 of the arrowhead. Edge 11 starts
        // at 201 and ends at 216, the last vertex.
        const std::uint32_t first = 25 + 16 * e;
        ExpectNear(Centre(*builder, first, 8), ends[e][0], 1e-4f);
        ExpectNear(Centre(*builder, first + 8, 8), ends[e][1], 1e-4f);
        EXPECT_NEAR(rm::Modulus(builder->GetVertex(first) - ends[e][0]), 0.02f / std::cos(std::acos(-1.0f) / 8),
                    1e-5f);
    }
}

}  // namespace
