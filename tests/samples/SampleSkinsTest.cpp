// The checked-in sample skins: they load, stand as upright figures with their parts joined, carry the
// blends of their joints and are wound outwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "skeleton/BoneTransforms.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"
#include "ui/ErrorBox.h"

namespace {

// One row of the table that drives the parameterised tests. A row names a sample file and the
// facts that file must meet once its vertices are placed.
struct SampleCase {
    const char* file;
    // Picks the skeleton: Load passes the negated value to UseStandardSkeleton, so a child row is
    // measured against shorter bones.
    bool child;
    std::vector<std::string> bones;                           // exactly these, in any order
    std::vector<std::pair<std::string, std::string>> joints;  // (bone that pulls, bone pulled) blends
    float bottom, top;                                        // expected placed height range (+-0.15)
    // For a bone without children the segment shrinks to a point, so this becomes the plain
    // distance from the bone's origin.
    float reach;  // no vertex further than this from the segment from its bone's origin to its child's
};

const std::vector<std::string> kBodyBones = {"PELVIS", "SPINE",  "SPINE1", "SPINE2",  "NECK",    "L_ARM",
                                             "L_ARM1", "L_ARM2", "R_ARM",  "R_ARM1",  "R_ARM2",  "L_LEG",
                                             "L_LEG1", "L_FOOT", "L_TOE0", "L_TOE01", "L_TOE02", "R_LEG",
                                             "R_LEG1", "R_FOOT", "R_TOE0", "R_TOE01", "R_TOE02"};
// The first name owns the blend and the second owns the vertex it pulls: {"L_LEG", "PELVIS"} asks
// for blends of L_LEG on vertices of PELVIS. Blends between other pairs are allowed.
const std::vector<std::pair<std::string, std::string>> kBodyJoints = {
    {"L_LEG", "PELVIS"}, {"R_LEG", "PELVIS"}, {"L_LEG1", "L_LEG"},  {"R_LEG1", "R_LEG"},
    {"L_ARM1", "L_ARM"}, {"R_ARM1", "R_ARM"}, {"L_ARM2", "L_ARM1"}, {"R_ARM2", "R_ARM1"}};

const SampleCase kSamples[] = {
    {"adult-body.skn", false, kBodyBones, kBodyJoints, -3.09f, 2.0f, 0.6f},
    {"child-body.skn", true, kBodyBones, kBodyJoints, -2.31f, 1.55f, 0.48f},
    // One bone: shown without translations, about the origin.
    {"head.skn", false, {"HEAD"}, {}, -0.14f, 0.52f, 0.6f},
    {"hands.skn",
     false,
     {"L_HAND", "L_FINGER0", "R_HAND", "R_FINGER0"},
     {{"L_FINGER0", "L_HAND"}, {"R_FINGER0", "R_HAND"}},
     -0.75f,
     -0.05f,
     0.35f},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SampleCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.file; }

std::string SamplePath(const char* file) { return std::string(PLINDRA_SAMPLES_DIR) + "/" + file; }

// A placed skin with the owner of each vertex spelled out. boneOf runs parallel to
// record->vertices and blendBone to record->blendVertices; both stay empty when the record is
// null.
struct Placed {
    std::unique_ptr<skin::SkinRecord> record;
    std::vector<int> boneOf;  // standard bone of each regular vertex
    std::vector<int> blendBone;
};

// Parses the sample, chooses its skeleton, places the vertices and then unrolls the counts per
// bone into one entry per vertex. Bones 5 and 7 with 3 and 2 vertices give boneOf = 5, 5, 5, 7, 7.
Placed Load(const SampleCase& c) {
    // Created before the parse, so that messages raised by it can be checked right after.
    ui::ErrorRecorder errors;
    Placed p;
    p.record = skin::ParseSkin(SamplePath(c.file));
    EXPECT_TRUE(errors.Messages().empty()) << c.file << ": " << errors.Last();
    // EXPECT lets the helper go on after a failure, so a null record has to leave here. The
    // callers stop on it with ASSERT_TRUE.
    if (!p.record) return p;
    skin::UseStandardSkeleton(*p.record, !c.child);
    skin::SkinVertices(*p.record, skin::SkinUsesTranslations(*p.record));
    // The unrolling relies on vertices and blends being stored bone by bone, in the order of the
    // bone table.
    for (std::uint32_t k = 0; k < p.record->boneCount; ++k) {
        const auto& bone = p.record->bones[k];
        p.boneOf.insert(p.boneOf.end(), bone.vertexCount, static_cast<int>(bone.boneIndex));
        p.blendBone.insert(p.blendBone.end(), bone.blendCount, static_cast<int>(bone.boneIndex));
    }
    return p;
}

// The name must be a standard one, because the optional result is dereferenced unchecked. The
// adult table serves child skins too: LoadsWhole holds the bone indices of both to it.
int StandardBone(const std::string& name) { return *skel::matchStandardBone(skel::AdultSkeleton, name); }

// Vectors are rows here, so the fourth row of the world matrix is where the bone's own (0, 0, 0)
// lands.
rm::Vector3 BoneOrigin(const skel::Skeleton& s, int bone, bool translations) {
    const math::Matrix4 m = skel::BoneWorldMatrix(s, bone, nullptr, translations);
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// Projects p onto the line through a and b and clamps the foot of the perpendicular to the
// segment. With a = (0,0,0), b = (0,2,0) and p = (1,3,0), t is 6/4, clamped to 1, so the distance
// is taken to b: about 1.41.
float DistanceToSegment(rm::Vector3 p, rm::Vector3 a, rm::Vector3 b) {
    const rm::Vector3 ab = b - a;
    const float len2 = rm::Dot(ab, ab);
    // A segment of no length would divide by zero; t = 0 then measures the distance to a.
    const float t = len2 > 0 ? std::clamp(rm::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return rm::Modulus(p - (a + ab * t));
}

// Holds no state of its own: the tests load their sample afresh, so they can run alone or in any
// order.
class SampleSkins : public ::testing::TestWithParam<SampleCase> {};

// Checks the tables the other tests index by: bone names, vertex runs, face indices and texture
// coordinates.
TEST_P(SampleSkins, LoadsWhole) {
    const SampleCase& c = GetParam();
    Placed p = Load(c);
    ASSERT_TRUE(p.record);
    const skin::SkinRecord& r = *p.record;

    std::vector<std::string> names;
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        names.push_back(r.bones[k].name);
        // Every bone is a standard one (an unmatched bone would show red at the root).
        EXPECT_EQ(skel::matchStandardBone(skel::AdultSkeleton, r.bones[k].name).value_or(-1),
                  static_cast<int>(r.bones[k].boneIndex));
    }
    // Sorted as a copy, since the row is const and the file may list its bones in another order.
    std::vector<std::string> expected = c.bones;
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // firstVertex must be the running sum: the selection display and face splitting rely on it.
    std::uint32_t first = 0;
    // Bones with 4, 3 and 5 vertices must start at 0, 4 and 7, and the total must be 12. A gap or
    // an overlap would assign vertices to the wrong bone.
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        EXPECT_EQ(r.bones[k].firstVertex, first) << r.bones[k].name;
        first += r.bones[k].vertexCount;
    }
    EXPECT_EQ(r.vertexCount, first);
    EXPECT_EQ(r.uvCount, r.vertexCount);
    EXPECT_GT(r.faceCount, 0u);
    EXPECT_LE(r.vertexCount + r.blendCount, 4000u) << "samples stay small";
    // The cast turns a negative index into a huge one, so a single comparison catches both ends of
    // the range.
    for (const auto& f : r.faces)
        for (auto i : f) ASSERT_LT(static_cast<std::uint32_t>(i), r.vertexCount);
    for (std::uint32_t i = 0; i < r.uvCount; ++i) {
        EXPECT_GE(r.texU[i], 0.0f);
        EXPECT_LE(r.texU[i], 1.0f);
        EXPECT_GE(r.texV[i], 0.0f);
        EXPECT_LE(r.texV[i], 1.0f);
    }
}

// Compares averages per bone instead of single vertices, so the shape of a part matters less than
// where it lies. The height range is taken over the regular vertices, without the blend vertices.
TEST_P(SampleSkins, StandsUprightFacingMinusZ) {
    const SampleCase& c = GetParam();
    Placed p = Load(c);
    ASSERT_TRUE(p.record);
    const skin::SkinRecord& r = *p.record;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    std::map<int, rm::Vector3> sum;
    std::map<int, int> count;
    for (std::uint32_t i = 0; i < r.vertexCount; ++i) {
        const rm::Vector3 v = r.vertices[i].position;
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
        sum[p.boneOf[i]] = sum[p.boneOf[i]] + v;
        ++count[p.boneOf[i]];
    }
    EXPECT_NEAR(lo, c.bottom, 0.15f);
    EXPECT_NEAR(hi, c.top, 0.15f);
    // Meant for bones that have vertices: for a missing one the count is 0, the division gives no
    // usable number, and the lookup itself adds the bone to both maps.
    auto mean = [&](const std::string& bone) { return sum[StandardBone(bone)] * (1.0f / count[StandardBone(bone)]); };
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        const std::string& name = r.bones[k].name;
        // Short names need no length check. Indexing a std::string at its size gives the null
        // character, and an empty name already fails the first comparison.
        if (name[0] == 'L' && name[1] == '_') {
            EXPECT_GT(mean(name).x, 0.1f) << name << " lies on the left, +x";
        }
        if (name[0] == 'R' && name[1] == '_') {
            EXPECT_LT(mean(name).x, -0.1f) << name << " lies on the right, -x";
        }
    }
    // PELVIS marks a body skin, so the head and the hands skip these checks. count() looks without
    // inserting, unlike the brackets used in mean.
    if (count.count(StandardBone("PELVIS"))) {
        EXPECT_LT(mean("L_FOOT").y, mean("PELVIS").y);
        EXPECT_LT(mean("PELVIS").y, mean("NECK").y);
        EXPECT_LT(mean("L_FOOT").y, mean("L_LEG1").y);
        EXPECT_LT(mean("L_ARM2").y, mean("L_ARM1").y);
        // Toes point to the front.
        EXPECT_LT(mean("L_TOE0").z, mean("L_FOOT").z - 0.2f);
        EXPECT_LT(mean("R_TOE0").z, mean("R_FOOT").z - 0.2f);
    }
}

// Finds vertices listed under the wrong bone or placed by the wrong transform: they would land far
// from the stretch their bone covers.
TEST_P(SampleSkins, EveryBoneKeepsItsVerticesNearIt) {
    const SampleCase& c = GetParam();
    Placed p = Load(c);
    ASSERT_TRUE(p.record);
    const skin::SkinRecord& r = *p.record;
    const skel::Skeleton& s = *r.skeleton;
    // Must be the same choice Load made when placing the vertices, otherwise bone origins and
    // vertices would be compared in two different placements.
    const bool translations = skin::SkinUsesTranslations(r);
    for (std::uint32_t i = 0; i < r.vertexCount; ++i) {
        const int bone = p.boneOf[i];
        const rm::Vector3 a = BoneOrigin(s, bone, translations);
        // The bone's longest reach to a child: PELVIS to SPINE, NECK to HEAD, a leaf to itself.
        rm::Vector3 b = a;
        // Starting after the bone itself relies on the skeleton listing parents before their
        // children.
        for (int child = bone + 1; child < skel::kStandardBoneCount; ++child) {
            const rm::Vector3 o = BoneOrigin(s, child, translations);
            if (s[child].parent == bone && rm::Modulus(o - a) > rm::Modulus(b - a)) b = o;
        }
        ASSERT_LT(DistanceToSegment(r.vertices[i].position, a, b), c.reach)
            << c.file << ": vertex " << i << " of " << s[bone].name;
    }
}

TEST_P(SampleSkins, PartsJoinTheirParents) {
    const SampleCase& c = GetParam();
    Placed p = Load(c);
    ASSERT_TRUE(p.record);
    const skin::SkinRecord& r = *p.record;
    const skel::Skeleton& s = *r.skeleton;
    // Every bone whose parent is in the skin shares a face with it, or (a part of its own tucked into
    // its parent, like a foot round the end of a leg) has a vertex close to one of the parent's.
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        const int bone = static_cast<int>(r.bones[k].boneIndex);
        const int parent = s[bone].parent;
        // Passes over bones whose parent has no vertices here, such as HEAD in a skin of its own.
        // It also keeps a parent index that is no bone from reaching s[parent] below.
        if (std::find(p.boneOf.begin(), p.boneOf.end(), parent) == p.boneOf.end()) continue;
        bool shared = false;
        // One corner of the bone and one of the parent are enough; the third may belong to either
        // or to another bone.
        for (const auto& f : r.faces) {
            bool hasBone = false, hasParent = false;
            for (auto i : f) {
                hasBone = hasBone || p.boneOf[i] == bone;
                hasParent = hasParent || p.boneOf[i] == parent;
            }
            shared = shared || (hasBone && hasParent);
        }
        if (shared) continue;
        // Compares the bone's vertices with the parent's pair by pair. The huge start value makes
        // the check fail if no pair is found. The work grows with the product of the counts, which
        // small samples keep cheap.
        float nearest = std::numeric_limits<float>::max();
        for (std::uint32_t i = 0; i < r.vertexCount; ++i) {
            if (p.boneOf[i] != bone) continue;
            for (std::uint32_t j = 0; j < r.vertexCount; ++j)
                if (p.boneOf[j] == parent)
                    nearest = std::min(nearest, rm::Modulus(r.vertices[i].position - r.vertices[j].position));
        }
        EXPECT_LT(nearest, 0.12f) << r.bones[k].name << " is cut off from " << s[parent].name;
    }
}

TEST_P(SampleSkins, JointsAreBlendedHalfWay) {
    const SampleCase& c = GetParam();
    Placed p = Load(c);
    ASSERT_TRUE(p.record);
    const skin::SkinRecord& r = *p.record;
    std::map<std::pair<int, int>, int> found;
    for (std::uint32_t w = 0; w < r.blendCount; ++w) {
        const std::uint32_t target = r.blendTargets[w];
        // Asserted before target is used as an index into boneOf and vertices.
        ASSERT_LT(target, r.vertexCount);
        // 0.5 has an exact binary form, so plain equality is enough.
        EXPECT_EQ(r.blendWeights[w], 0.5f);
        // Keyed by the blend's owner first and the target's owner second, the same order as the
        // joints of the table.
        ++found[{p.blendBone[w], p.boneOf[target]}];
        // At rest a blended vertex sits on its target, so the blend changes nothing until a bone moves.
        const rm::Vector3 d = r.blendVertices[w].position - r.vertices[target].position;
        EXPECT_LT(rm::Modulus(d), 1e-3f) << c.file << ": blend " << w;
    }
    // A pair never counted reads as 0 and fails. The extra parentheses below keep the macro from
    // splitting its arguments at the comma inside the braces.
    for (const auto& [pulling, pulled] : c.joints)
        EXPECT_GE((found[{StandardBone(pulling), StandardBone(pulled)}]), 8) << pulling << " pulls " << pulled;
}

// The corner order gives a face its geometric normal, which must point to the same side as the
// stored vertex normals. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1); swapping the last two
// gives (0,0,-1).
TEST_P(SampleSkins, FacesWindOutwards) {
    const SampleCase& c = GetParam();
    Placed p = Load(c);
    ASSERT_TRUE(p.record);
    const skin::SkinRecord& r = *p.record;
    int inward = 0;
    for (const auto& f : r.faces) {
        const D3DRMVERTEX &a = r.vertices[f[0]], &b = r.vertices[f[1]], &d = r.vertices[f[2]];
        const rm::Vector3 n = rm::Cross(b.position - a.position, d.position - a.position);
        // The length of n is twice the area of the triangle. A flat face has no side to judge, so
        // it fails here before it could be counted as inward.
        ASSERT_GT(rm::Modulus(n), 1e-7f) << "degenerate face";
        // The sum of the normals serves as well as their average, because just the sign of the
        // product counts.
        if (rm::Dot(n, a.normal + b.normal + d.normal) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << c.file;
}

TEST_P(SampleSkins, FileIsWrittenAsTheProgramWritesIt) {
    // Binary mode keeps the bytes as they are; a text stream on Windows would turn each \r\n into
    // \n before the check. A file that cannot be opened leaves the text empty.
    std::ifstream in(SamplePath(GetParam().file), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    ASSERT_FALSE(s.empty());
    // With fewer than two bytes, size() - 2 would wrap round and substr would throw.
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s.substr(s.size() - 2), "\r\n");
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n') {
            ASSERT_TRUE(i > 0 && s[i - 1] == '\r') << "lone line feed at byte " << i;
        }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique:
// "adult-body.skn" becomes "adult_body".
INSTANTIATE_TEST_SUITE_P(Samples, SampleSkins, ::testing::ValuesIn(kSamples), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace

namespace {

// Loaded together the skins make one figure: hands at the ends of the body's forearms, and the head
// (shown about the origin on its own) on the body's neck once its bone's translations apply.
TEST(SampleFigure, HeadAndHandsMeetTheBody) {
    ui::ErrorRecorder errors;
    auto body = skin::ParseSkin(SamplePath("adult-body.skn"));
    auto hands = skin::ParseSkin(SamplePath("hands.skn"));
    auto head = skin::ParseSkin(SamplePath("head.skn"));
    ASSERT_TRUE(body && hands && head) << errors.Last();
    // Translations are switched on outright for the three skins. Asking SkinUsesTranslations, as
    // Load does, would leave the head about the origin.
    skin::SkinVertices(*body, true);
    skin::SkinVertices(*hands, true);
    skin::SkinVertices(*head, true);

    // v runs on through the bones that do not match as well, so it stays the index into the whole
    // vertex list.
    auto verticesOf = [](const skin::SkinRecord& r, const std::string& name) {
        std::vector<rm::Vector3> out;
        std::uint32_t v = 0;
        for (std::uint32_t k = 0; k < r.boneCount; ++k)
            for (std::uint32_t i = 0; i < r.bones[k].vertexCount; ++i, ++v)
                if (r.bones[k].name == name) out.push_back(r.vertices[v].position);
        return out;
    };
    // Gives the distance of the closest pair, or the largest float when either list is empty.
    auto gap = [](const std::vector<rm::Vector3>& a, const std::vector<rm::Vector3>& b) {
        float nearest = std::numeric_limits<float>::max();
        for (const auto& p : a)
            for (const auto& q : b) nearest = std::min(nearest, rm::Modulus(p - q));
        return nearest;
    };
    // The pointers are borrowed from body, hands and head, which own the records until the test
    // ends.
    const std::pair<const skin::SkinRecord*, std::string> parts[][2] = {
        {{hands.get(), "L_HAND"}, {body.get(), "L_ARM2"}},
        {{hands.get(), "R_HAND"}, {body.get(), "R_ARM2"}},
        {{head.get(), "HEAD"}, {body.get(), "NECK"}},
    };
    for (const auto& [part, base] : parts) {
        const auto a = verticesOf(*part.first, part.second), b = verticesOf(*base.first, base.second);
        ASSERT_FALSE(a.empty() || b.empty());
        EXPECT_LT(gap(a, b), 0.08f) << part.second << " does not meet " << base.second;
    }
}

}  // namespace

namespace {

// The samples lay their textures out as the game's skins do: v counts from the top of the picture and
// each part lies upright in it, so the crown of the head has a small v and the part of a limb nearer the
// body a smaller v than the part further down.
TEST(SampleTextures, UpperPartsLieNearerThePicturesTop) {
    ui::ErrorRecorder errors;
    auto head = skin::ParseSkin(SamplePath("head.skn"));
    ASSERT_TRUE(head) << errors.Last();
    // The position of a vertex has to be set before crown and chin can be found by height. Without
    // translations the head stays about the origin, which does not change which vertex is highest.
    skin::SkinVertices(*head, false);
    std::uint32_t crown = 0, chin = 0;
    for (std::uint32_t i = 0; i < head->vertexCount; ++i) {
        if (head->vertices[i].position.y > head->vertices[crown].position.y) crown = i;
        if (head->vertices[i].position.y < head->vertices[chin].position.y) chin = i;
    }
    EXPECT_LT(head->texV[crown], 0.1f);
    EXPECT_GT(head->texV[chin], 0.9f);

    struct Case {
        const char* file;
        const char* upper;
        const char* lower;
    } cases[] = {{"adult-body.skn", "SPINE2", "SPINE"},  {"adult-body.skn", "L_LEG", "L_LEG1"},
                 {"adult-body.skn", "R_ARM1", "R_ARM2"}, {"child-body.skn", "SPINE2", "SPINE"},
                 {"child-body.skn", "R_LEG", "R_LEG1"},  {"child-body.skn", "L_ARM1", "L_ARM2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.upper + " above " + c.lower);
        auto r = skin::ParseSkin(SamplePath(c.file));
        ASSERT_TRUE(r) << errors.Last();
        // Averages v over the vertices of one bone. It reads no positions, so these skins need no
        // SkinVertices call, but it does rely on one texture coordinate per vertex. A bone without
        // vertices fails the check and yields 0 instead of dividing by zero.
        auto meanV = [&](const std::string& name) {
            double sum = 0;
            std::uint32_t v = 0, n = 0;
            for (std::uint32_t k = 0; k < r->boneCount; ++k)
                for (std::uint32_t i = 0; i < r->bones[k].vertexCount; ++i, ++v)
                    if (r->bones[k].name == name) sum += r->texV[v], ++n;
            EXPECT_GT(n, 0u) << name;
            return n ? sum / n : 0.0;
        };
        EXPECT_LT(meanV(c.upper), meanV(c.lower));
    }
}

}  // namespace
