// Face splitting on the skin record: the longest-edge choice and its ties, the three passes, shared and
// crossing edges, the renumbering of later bones, the vertex limit of "All", linked pairs, degenerate
// edges, bones without vertices, refused records, the progress lines, and the sample skins.
#include "skin/FaceSplit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "../support/ScriptedProgress.h"
#include "SkinBuilder.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/SknWriter.h"
#include "skin/SkinReading.h"

namespace skin {
namespace {

using test::BuiltBone;
using test::BuiltVertex;
using test::SkinBuilder;
using Faces = std::vector<Face>;

Faces FacesOf(const SkinRecord& r) { return Faces(r.faces.begin(), r.faces.begin() + r.faceCount); }

// One bone holding one triangle (0, 1, 2) of the given corners.
SkinBuilder OneTriangle(BuiltVertex p, BuiltVertex q, BuiltVertex r) {
    SkinBuilder b;
    b.bones = {{"PELVIS", {p, q, r}}};
    b.faces = {{0, 1, 2}};
    return b;
}

void ExpectNear(rm::Vector3 a, rm::Vector3 e) {
    EXPECT_NEAR(a.x, e.x, 1e-5f);
    EXPECT_NEAR(a.y, e.y, 1e-5f);
    EXPECT_NEAR(a.z, e.z, 1e-5f);
}

rm::Vector3 Mid(const BuiltVertex& a, const BuiltVertex& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

TEST(FaceSplit, OneTriangleBecomesTwoWithTheNewVertexAfterTheBone) {
    skel::buildSkeletons();
    const BuiltVertex p{0, 0, 0, 0, 0, 1, 0, 0}, q{4, 0, 0, 1, 0, 0, 1, 0.5f}, r{1, 1, 0, 0, 1, 0, 0, 1};
    auto rec = OneTriangle(p, q, r).Record();
    ASSERT_TRUE(rec);
    std::vector<std::string> shown;
    ASSERT_EQ(SplitBoneFaces(*rec, 0, [&](SplitStage s, std::uint32_t n) { shown.push_back(SplitProgressText(s, n)); }),
              "");

    // The longest edge is (0, 1); m = first + count = 3.
    EXPECT_EQ(FacesOf(*rec), (Faces{{0, 3, 2}, {3, 1, 2}}));
    EXPECT_EQ(rec->faceCount, 2u);
    EXPECT_EQ(rec->vertexCount, 4u);
    EXPECT_EQ(rec->uvCount, 4u);
    EXPECT_EQ(rec->bones[0].vertexCount, 4u);
    ASSERT_EQ(rec->positions.size(), 4u);
    ExpectNear(rec->positions[3], Mid(p, q));
    ExpectNear(rec->normals[3], {0.5f, 0, 0.5f});  // the mean, not made unit length
    EXPECT_FLOAT_EQ(rec->texU[3], 0.5f);
    EXPECT_FLOAT_EQ(rec->texV[3], 0.25f);
    const D3DRMVERTEX& d = rec->vertices[3];
    ExpectNear(d.position, Mid(p, q));
    ExpectNear(d.normal, {0.5f, 0, 0.5f});
    EXPECT_FLOAT_EQ(d.tu, 0.5f);
    EXPECT_FLOAT_EQ(d.tv, 0.75f);
    EXPECT_EQ(d.color, PackBoneColor(rec->bones[0].color));
    // The old vertices are where they were.
    ExpectNear(rec->positions[1], {4, 0, 0});
    EXPECT_FLOAT_EQ(rec->texV[2], 1);

    // Every item of every stage, in order.
    EXPECT_EQ(shown, (std::vector<std::string>{"Counting Edges: 0", "Counting Edges: 1", "Spliting Faces: 0",
                                               "Spliting Faces: 1", "FaceIdx PASS1: 2", "FaceIdx PASS2: 1",
                                               "FaceIdx PASS2: 2", "FaceIdx PASS3: 1", "FaceIdx PASS3: 2",
                                               "Face Set: 0", "Face Set: 1", "UV Set: 1", "UV Set: 2", "UV Set: 3",
                                               "UV Set: 4", "Vertex Set: 1", "Vertex Set: 2", "Vertex Set: 3",
                                               "Vertex Set: 4"}));
}

// Which edge is cut, by the strict comparisons: ties between (P, Q) and (Q, R) go on, ties with (R, P)
// go to (R, P). The faces show the cut edge; the new vertex sits in its middle.
TEST(FaceSplit, TheLongestEdgeAndItsTies) {
    skel::buildSkeletons();
    enum Edge { PQ, QR, RP };
    struct Case {
        const char* what;
        BuiltVertex p, q, r;
        Edge cut;
    };
    const Case cases[] = {
        {"(P, Q) longest", {0, 0, 0}, {4, 0, 0}, {1, 1, 0}, PQ},
        {"(Q, R) longest", {1, 1, 0}, {0, 0, 0}, {4, 0, 0}, QR},
        {"(R, P) longest", {4, 0, 0}, {1, 1, 0}, {0, 0, 0}, RP},
        {"(P, Q) ties (Q, R)", {-1, 0, 0}, {0, 2, 0}, {1, 0, 0}, QR},
        {"(P, Q) ties (R, P)", {0, 2, 0}, {-1, 0, 0}, {1, 0, 0}, RP},
        {"(Q, R) ties (R, P)", {-1, 0, 0}, {1, 0, 0}, {0, 2, 0}, RP},
        {"equilateral", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, RP},
    };
    const Faces expected[] = {{{0, 3, 2}, {3, 1, 2}}, {{0, 1, 3}, {0, 3, 2}}, {{3, 1, 2}, {0, 1, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rec = OneTriangle(c.p, c.q, c.r).Record();
        ASSERT_TRUE(rec);
        ASSERT_EQ(SplitBoneFaces(*rec, 0), "");
        EXPECT_EQ(FacesOf(*rec), expected[c.cut]);
        const BuiltVertex* ends[3][2] = {{&c.p, &c.q}, {&c.q, &c.r}, {&c.r, &c.p}};
        ExpectNear(rec->positions[3], Mid(*ends[c.cut][0], *ends[c.cut][1]));
    }
}

// Two triangles with the same longest edge make one vertex between them, and both are cut at it.
TEST(FaceSplit, ASharedLongestEdgeGivesOneVertex) {
    skel::buildSkeletons();
    SkinBuilder b;
    b.bones = {{"PELVIS", {{0, 0, 0}, {2, 0, 0}, {1, 0.5f, 0}, {1, -0.5f, 0}}}};
    b.faces = {{0, 1, 2}, {1, 0, 3}};
    auto rec = b.Record();
    ASSERT_TRUE(rec);
    ASSERT_EQ(SplitBoneFaces(*rec, 0), "");
    EXPECT_EQ(rec->vertexCount, 5u);
    EXPECT_EQ(FacesOf(*rec), (Faces{{0, 4, 2}, {4, 1, 2}, {1, 4, 3}, {4, 0, 3}}));
    ExpectNear(rec->positions[4], {1, 0, 0});
}

// Bones A (0-2) and B (3-5): a face of A, a face across both that shares A's cut edge, a face across
// both that shares no cut edge, and a face of B. Splitting A cuts the shared edge in both faces, moves
// B's vertices, faces, blends and first vertex on by one; splitting B leaves A's numbers alone.
TEST(FaceSplit, FacesAcrossBonesAndTheBonesAfter) {
    skel::buildSkeletons();
    SkinBuilder b;
    b.bones = {{"PELVIS", {{0, 0, 0, 0, 0, 1, 0.1f, 0.2f}, {2, 0, 0, 0, 0, 1, 0.3f, 0.4f}, {1, 0.5f, 0}}},
               {"HEAD", {{1, -0.5f, 0, 0, 0, 1, 0.7f, 0.8f}, {5, 5, 0}, {6, 5, 0}}}};
    b.faces = {{0, 1, 2}, {1, 0, 3}, {3, 4, 5}, {2, 3, 4}};
    b.blends = {{1, 100}, {4, 200}};
    auto a = b.Record();
    ASSERT_TRUE(a);
    auto untouched = b.Record();

    ASSERT_EQ(SplitBoneFaces(*a, 0), "");
    EXPECT_EQ(FacesOf(*a), (Faces{{0, 3, 2}, {3, 1, 2}, {1, 3, 4}, {3, 0, 4}, {4, 5, 6}, {2, 4, 5}}));
    EXPECT_EQ(a->bones[0].firstVertex, 0u);
    EXPECT_EQ(a->bones[0].vertexCount, 4u);
    EXPECT_EQ(a->bones[1].firstVertex, 4u);
    EXPECT_EQ(a->bones[1].vertexCount, 3u);
    EXPECT_EQ(a->blendTargets, (std::vector<std::uint32_t>{1, 5}));
    EXPECT_EQ(a->texU, (std::vector<float>{0.1f, 0.3f, 0, 0.2f, 0.7f, 0, 0}));
    ExpectNear(a->positions[4], {1, -0.5f, 0});
    ExpectNear(a->positions[6], {6, 5, 0});
    EXPECT_EQ(a->vertices[4].color, PackBoneColor(a->bones[1].color));
    // The new vertex takes its own bone's colour.
    EXPECT_EQ(a->vertices[3].color, PackBoneColor(a->bones[0].color));

    ASSERT_EQ(SplitBoneFaces(*untouched, 1), "");
    const Faces afterB = FacesOf(*untouched);
    ASSERT_EQ(afterB.size(), 5u);
    EXPECT_EQ(Faces(afterB.begin(), afterB.begin() + 2), (Faces{{0, 1, 2}, {1, 0, 3}}));
    EXPECT_EQ(untouched->bones[1].firstVertex, 3u);
    EXPECT_EQ(untouched->bones[1].vertexCount, 4u);
    EXPECT_EQ(untouched->blendTargets, (std::vector<std::uint32_t>{1, 4}));
}

TEST(FaceSplit, AZeroLengthEdgePutsTheVertexOnItsFirstEnd) {
    skel::buildSkeletons();
    const BuiltVertex p{1, 2, 3, 0, 0, 1, 0, 0}, q{1, 2, 3, 0, 0, 1, 0.5f, 0}, r{1, 2, 3, 0, 0, 1, 1, 1};
    auto rec = OneTriangle(p, q, r).Record();
    ASSERT_TRUE(rec);
    ASSERT_EQ(SplitBoneFaces(*rec, 0), "");
    // Every length is zero, so the edge is (R, P).
    EXPECT_EQ(FacesOf(*rec), (Faces{{3, 1, 2}, {0, 1, 3}}));
    EXPECT_EQ(rec->positions[3], (rm::Vector3{1, 2, 3}));
    EXPECT_FLOAT_EQ(rec->texU[3], 0.5f);
    EXPECT_FLOAT_EQ(rec->texV[3], 0.5f);
}

// Bones of 1 and 0 vertices between two strips: the empty bone and the lone vertex have no face of their
// own, so splitting them changes nothing; under "All" they only move on.
TEST(FaceSplit, BonesWithoutFacesChangeNothing) {
    skel::buildSkeletons();
    SkinBuilder b;
    Faces faces;
    b.bones.push_back(test::Strip("PELVIS", 4, 0, 0, faces));
    b.bones.push_back({"NECK", {}});
    b.bones.push_back({"SPINE", {{9, 9, 9}}});
    b.bones.push_back(test::Strip("HEAD", 3, 1, 5, faces));
    faces.push_back({3, 4, 5});  // across, with no two corners in one bone
    b.faces = faces;
    for (std::uint32_t bone : {1u, 2u}) {
        SCOPED_TRACE(bone);
        auto rec = b.Record();
        ASSERT_TRUE(rec);
        const SkinRecord before = *rec;
        ASSERT_EQ(SplitBoneFaces(*rec, bone), "");
        EXPECT_EQ(FacesOf(*rec), FacesOf(before));
        EXPECT_EQ(rec->vertexCount, before.vertexCount);
        EXPECT_EQ(rec->texU, before.texU);
        EXPECT_EQ(rec->bones[bone].vertexCount, before.bones[bone].vertexCount);
    }
    auto all = b.Record();
    ASSERT_TRUE(all);
    ASSERT_EQ(SplitChosenFaces(*all).status, SplitStatus::Done);
    const std::uint32_t counts[] = {6, 0, 1, 4}, firsts[] = {0, 6, 6, 7};
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(all->bones[k].vertexCount, counts[k]) << k;
        EXPECT_EQ(all->bones[k].firstVertex, firsts[k]) << k;
    }
    EXPECT_EQ(all->vertexCount, 11u);
    ExpectNear(all->positions[6], {9, 9, 9});
}

// "All" splits bone after bone until the skin has 2000 vertices or more; a skin that has them already is
// not split at all.
TEST(FaceSplit, AllStopsAtTheVertexLimit) {
    skel::buildSkeletons();
    struct Case {
        std::vector<std::size_t> strips;  // vertices of each bone's strip
        std::vector<std::uint32_t> after;  // each bone's vertex count afterwards
        SplitStatus status;
    };
    const Case cases[] = {
        {{500, 500, 500, 498}, {998, 500, 500, 498}, SplitStatus::Done},
        {{10, 10, 1000, 10}, {18, 18, 1998, 10}, SplitStatus::Done},
        {{10, 10, 10}, {18, 18, 18}, SplitStatus::Done},
        {{1000, 999}, {1998, 999}, SplitStatus::Done},
        {{1000, 1000}, {1000, 1000}, SplitStatus::TooManyVertices},
    };
    const char* names[] = {"PELVIS", "SPINE", "HEAD", "NECK"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strips.size() << " bones, first " << c.strips[0]);
        SkinBuilder b;
        Faces faces;
        std::uint32_t base = 0;
        for (std::size_t k = 0; k < c.strips.size(); ++k) {
            b.bones.push_back(test::Strip(names[k], c.strips[k], static_cast<float>(k), base, faces));
            base += static_cast<std::uint32_t>(c.strips[k]);
        }
        b.faces = faces;
        auto rec = b.Record();
        ASSERT_TRUE(rec);
        ASSERT_EQ(rec->selection, rec->boneCount);  // "All"
        EXPECT_EQ(SplitChosenFaces(*rec).status, c.status);
        for (std::size_t k = 0; k < c.after.size(); ++k) EXPECT_EQ(rec->bones[k].vertexCount, c.after[k]) << k;
    }
}

// With linking on, the chosen bone's counterpart is split too: found among the bindings, whose order need
// not follow the names (here L_ARM is bound second but named third).
TEST(FaceSplit, LinkingSplitsTheCounterpart) {
    skel::buildSkeletons();
    SkinBuilder b;
    Faces faces;
    b.bones.push_back(test::Strip("PELVIS", 3, 0, 0, faces));
    b.bones.push_back(test::Strip("L_ARM", 3, 1, 3, faces));
    b.bones.push_back(test::Strip("R_ARM", 4, 2, 6, faces));
    b.faces = faces;
    b.names = {"PELVIS", "R_ARM", "L_ARM"};
    struct Case {
        std::uint32_t chosen, linkPairs;
        std::vector<std::uint32_t> after;
    };
    const Case cases[] = {
        {1, 1, {3, 4, 6}},
        {2, 1, {3, 4, 6}},
        {1, 0, {3, 4, 4}},
        {2, 0, {3, 3, 6}},
        {0, 1, {4, 3, 4}},  // PELVIS has no counterpart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bone " << c.chosen << " linkPairs " << c.linkPairs);
        auto rec = b.Record();
        ASSERT_TRUE(rec);
        ASSERT_EQ(rec->bones[1].nameIndex, 2u);
        rec->selection = c.chosen;
        rec->linkPairs = c.linkPairs;
        EXPECT_EQ(SplitChosenFaces(*rec).status, SplitStatus::Done);
        for (std::uint32_t k = 0; k < 3; ++k) EXPECT_EQ(rec->bones[k].vertexCount, c.after[k]) << k;
    }
    auto none = b.Record();
    ASSERT_TRUE(none);
    none->selection = none->boneCount + 1;
    EXPECT_EQ(SplitChosenFaces(*none).status, SplitStatus::NothingChosen);
    EXPECT_EQ(none->vertexCount, 10u);
}

// Records whose numbers do not hold together are refused, and left as they were.
TEST(FaceSplit, RefusesARecordThatDoesNotHoldTogether) {
    skel::buildSkeletons();
    SkinBuilder b;
    Faces faces;
    b.bones.push_back(test::Strip("PELVIS", 3, 0, 0, faces));
    b.bones.push_back(test::Strip("HEAD", 4, 1, 3, faces));
    b.faces = faces;
    b.blends = {{6, 100}};
    struct Case {
        const char* what;
        void (*spoil)(SkinRecord&);
        const char* refusal;
    };
    const Case cases[] = {
        {"a bone starting past the one before", [](SkinRecord& r) { r.bones[1].firstVertex = 4; },
         "Can't Split Faces: bone HEAD starts at vertex 4, but the bones before it end at vertex 3"},
        {"a bone overlapping the one before", [](SkinRecord& r) { r.bones[1].firstVertex = 2; },
         "Can't Split Faces: bone HEAD starts at vertex 2, but the bones before it end at vertex 3"},
        {"the -1 pattern", [](SkinRecord& r) { r.bones[0].firstVertex = 0xFFFFFFFFu; },
         "Can't Split Faces: bone PELVIS starts at vertex 4294967295, but the bones before it end at vertex 0"},
        {"a range past the vertices", [](SkinRecord& r) { r.bones[1].vertexCount = 5; },
         "Can't Split Faces: bone HEAD holds vertices 3 to 7, but the skin has only 7"},
        {"a face past the vertices", [](SkinRecord& r) { r.faces[2][1] = 7; },
         "Can't Split Faces: face 2 uses vertex 7, but the skin has 7 vertices"},
        {"a negative face corner", [](SkinRecord& r) { r.faces[0][2] = -1; },
         "Can't Split Faces: face 0 uses vertex -1, but the skin has 7 vertices"},
        {"a blend past the vertices", [](SkinRecord& r) { r.blendTargets[0] = 9; },
         "Can't Split Faces: blend 0 pulls vertex 9, but the skin has 7 vertices"},
        {"too few texture coordinates", [](SkinRecord& r) { r.uvCount = 6; },
         "Can't Split Faces: 6 texture coordinates for 7 vertices"},
        {"arrays short of their counts", [](SkinRecord& r) { r.positions.pop_back(); },
         "Can't Split Faces: the Skin structure holds less than its counts say"},
        {"no bones", [](SkinRecord& r) { r.boneCount = r.selection = 0; }, "Can't Split Faces: the skin has 0 bones"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rec = b.Record();
        ASSERT_TRUE(rec);
        c.spoil(*rec);
        const SkinRecord before = *rec;
        EXPECT_EQ(SplitBoneFaces(*rec, 1), c.refusal);
        EXPECT_EQ(SplitRefusal(*rec), c.refusal);
        const SplitOutcome o = SplitChosenFaces(*rec);
        EXPECT_EQ(o.status, SplitStatus::Refused);
        EXPECT_EQ(o.refusal, c.refusal);
        EXPECT_EQ(rec->faces, before.faces);
        EXPECT_EQ(rec->vertexCount, before.vertexCount);
        EXPECT_EQ(rec->bones[1].vertexCount, before.bones[1].vertexCount);
    }
    auto rec = b.Record();
    ASSERT_TRUE(rec);
    EXPECT_EQ(SplitBoneFaces(*rec, 2), "Can't Split Faces: the skin has no bone 2");
    EXPECT_EQ(rec->vertexCount, 7u);
}

// A skin past the new-vertex mark (possible after one split of a big bone) still tells its old vertices
// from the new ones: the later bone's faces and the new vertex keep their right numbers.
TEST(FaceSplit, ASkinPastTheMarkKeepsItsNumbers) {
    skel::buildSkeletons();
    SkinBuilder b;
    Faces faces;
    b.bones.push_back(test::Strip("PELVIS", 3, 0, 0, faces));
    b.bones.push_back(test::Strip("HEAD", 5200, 1, 3, faces));
    b.faces = faces;
    auto rec = b.Record();
    ASSERT_TRUE(rec);
    ASSERT_EQ(SplitBoneFaces(*rec, 0), "");
    const Faces after = FacesOf(*rec);
    ASSERT_EQ(after.size(), faces.size() + 1);
    EXPECT_EQ(after[0], (Face{3, 1, 2}));
    EXPECT_EQ(after[1], (Face{0, 1, 3}));
    // HEAD's strip moved on by one, all of it.
    for (std::size_t i = 2; i < after.size(); ++i) {
        const auto v = static_cast<std::int32_t>(i + 2);
        ASSERT_EQ(after[i], (Face{v, v + 1, v + 2})) << i;
    }
}

// The sum of the faces' area vectors (in source positions) stays what it was: every triangle is cut into
// pieces that cover it exactly and keep its winding. Checked for "All" on each sample skin, with the new
// vertices numbered as the bones say.
TEST(FaceSplit, TheSamplesKeepTheirSurface) {
    skel::buildSkeletons();
    for (const char* name : {"adult-body", "hands", "head"}) {
        SCOPED_TRACE(name);
        ParsedSkin parsed = TryParseSkin(std::string(PLINDRA_SAMPLES_DIR) + "/" + name + ".skn");
        ASSERT_TRUE(parsed.record) << parsed.refusal;
        SkinRecord& r = *parsed.record;
        // The area vectors' sum, and the whole area.
        auto surface = [&] {
            std::array<double, 4> s{};
            for (const Face& f : FacesOf(r)) {
                const rm::Vector3 c = rm::Cross(r.positions[std::size_t(f[1])] - r.positions[std::size_t(f[0])],
                                                r.positions[std::size_t(f[2])] - r.positions[std::size_t(f[0])]);
                s[0] += c.x, s[1] += c.y, s[2] += c.z, s[3] += rm::Modulus(c);
            }
            return s;
        };
        const std::array<double, 4> before = surface();
        const std::uint32_t faceCount = r.faceCount, vertexCount = r.vertexCount;
        const SplitOutcome o = SplitChosenFaces(r);
        ASSERT_EQ(o.status, SplitStatus::Done) << o.refusal;
        EXPECT_GT(r.faceCount, faceCount);
        EXPECT_GT(r.vertexCount, vertexCount);
        const std::array<double, 4> after = surface();
        // One face turned over would move the sum by twice its area, far more than this.
        const double tolerance = 1e-5 * before[3];
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(after[c], before[c], tolerance) << c;
        EXPECT_EQ(SplitRefusal(r), "");  // still a sound record: ranges follow one another
        EXPECT_EQ(r.uvCount, r.vertexCount);
    }
}

// A split skin saved by the skin writer reads back as it was split: the sample hands, with blends, after
// "All" (every bone split).
TEST(FaceSplit, ASplitSkinSavesAndReadsBack) {
    skel::buildSkeletons();
    ParsedSkin parsed = TryParseSkin(std::string(PLINDRA_SAMPLES_DIR) + "/hands.skn");
    ASSERT_TRUE(parsed.record) << parsed.refusal;
    SkinRecord& r = *parsed.record;
    ASSERT_GT(r.blendCount, 0u);
    ASSERT_EQ(SplitChosenFaces(r).status, SplitStatus::Done);
    const ::test::ScratchDir scratch("plindra-split-save");
    const std::string dir = scratch.String();
    const SkinSaveOutcome saved = SaveSkin(r, dir + "/hands2.skn", false);
    ASSERT_TRUE(saved) << saved.error;
    ParsedSkin back = TryParseSkin(saved.path);
    ASSERT_TRUE(back.record) << back.refusal;
    const SkinRecord& b = *back.record;
    EXPECT_EQ(b.faces, r.faces);
    EXPECT_EQ(b.blendTargets, r.blendTargets);
    EXPECT_EQ(b.vertexCount, r.vertexCount);
    EXPECT_EQ(b.uvCount, r.uvCount);
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        EXPECT_EQ(b.bones[k].firstVertex, r.bones[k].firstVertex) << k;
        EXPECT_EQ(b.bones[k].vertexCount, r.bones[k].vertexCount) << k;
    }
    ASSERT_EQ(b.positions.size(), r.positions.size());
    for (std::size_t i = 0; i < r.positions.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(b.positions[i], r.positions[i]);
        EXPECT_NEAR(b.texU[i], r.texU[i], 1e-6f);
        EXPECT_NEAR(b.texV[i], r.texV[i], 1e-6f);
    }
    EXPECT_EQ(SplitRefusal(b), "");
}

}  // namespace
}  // namespace skin

namespace skin {
namespace {

// The parts of a record a split rewrites.
struct SplitShape {
    Faces faces;
    std::vector<float> texU;
    std::vector<std::uint32_t> vertexCounts, firstVertices;
    bool operator==(const SplitShape&) const = default;
};

SplitShape ShapeOf(const SkinRecord& r) {
    SplitShape s{FacesOf(r), r.texU, {}, {}};
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        s.vertexCounts.push_back(r.bones[k].vertexCount);
        s.firstVertices.push_back(r.bones[k].firstVertex);
    }
    return s;
}

// A stop asked for at any call leaves a whole record: the one of the bones before the stopped one split,
// the stopped bone and those after it as they were; the watch learns of the bones done of the bones to
// split. Without a stop the outcome is that of an unwatched split, and the last call is the whole count.
TEST(FaceSplit, AStopLeavesTheBonesSplitBeforeItAndTheRestWhole) {
    skel::buildSkeletons();
    SkinBuilder b;
    Faces faces;
    b.bones.push_back(test::Strip("PELVIS", 4, 0, 0, faces));
    b.bones.push_back(test::Strip("SPINE", 5, 1, 4, faces));
    b.bones.push_back(test::Strip("HEAD", 3, 2, 9, faces));
    b.faces = faces;
    std::vector<SplitShape> prefix;  // prefix[j]: the first j bones split
    {
        auto rec = b.Record();
        ASSERT_TRUE(rec);
        prefix.push_back(ShapeOf(*rec));
        for (std::uint32_t k = 0; k < 3; ++k) {
            ASSERT_EQ(SplitBoneFaces(*rec, k), "");
            prefix.push_back(ShapeOf(*rec));
        }
    }
    auto full = b.Record();
    ASSERT_TRUE(full);
    ::test::ScriptedProgress watch;
    ASSERT_EQ(SplitChosenFaces(*full, {}, &watch).status, SplitStatus::Done);
    EXPECT_EQ(ShapeOf(*full), prefix[3]);
    // Six questions a bone with faces, then the last word.
    ASSERT_EQ(watch.calls.size(), 19u);
    for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(watch.calls[i], std::make_pair(std::uint64_t{i / 6}, std::uint64_t{3})) << i;
    EXPECT_EQ(watch.calls.back(), std::make_pair(std::uint64_t{3}, std::uint64_t{3}));

    for (std::size_t stop = 1; stop <= watch.calls.size(); ++stop) {
        SCOPED_TRACE(stop);
        auto rec = b.Record();
        ASSERT_TRUE(rec);
        ::test::ScriptedProgress stopping(stop);
        EXPECT_EQ(SplitChosenFaces(*rec, {}, &stopping).status, SplitStatus::Cancelled);
        EXPECT_EQ(stopping.calls.size(), stop);
        EXPECT_EQ(ShapeOf(*rec), prefix[std::min<std::size_t>((stop - 1) / 6, 3)]);
        EXPECT_EQ(SplitRefusal(*rec), "");
    }
}

// One chosen bone with its counterpart: two bones to split, each asked about; a stop in the counterpart
// keeps the chosen bone split.
TEST(FaceSplit, AStopInTheCounterpartKeepsTheChosenBoneSplit) {
    skel::buildSkeletons();
    SkinBuilder b;
    Faces faces;
    b.bones.push_back(test::Strip("L_ARM", 3, 0, 0, faces));
    b.bones.push_back(test::Strip("R_ARM", 4, 1, 3, faces));
    b.faces = faces;
    struct Case {
        std::size_t stop;
        SplitStatus status;
        std::vector<std::uint32_t> after;
    };
    const Case cases[] = {
        {1, SplitStatus::Cancelled, {3, 4}},
        {6, SplitStatus::Cancelled, {3, 4}},
        {7, SplitStatus::Cancelled, {4, 4}},
        {13, SplitStatus::Cancelled, {4, 6}},  // the last word: both split, still cancelled
        {0, SplitStatus::Done, {4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        auto rec = b.Record();
        ASSERT_TRUE(rec);
        rec->selection = 0;
        rec->linkPairs = 1;
        ::test::ScriptedProgress watch(c.stop);
        EXPECT_EQ(SplitChosenFaces(*rec, {}, &watch).status, c.status);
        for (std::uint32_t k = 0; k < 2; ++k) EXPECT_EQ(rec->bones[k].vertexCount, c.after[k]) << k;
        EXPECT_EQ(watch.calls.back().second, 2u);
    }
}

}  // namespace
}  // namespace skin
