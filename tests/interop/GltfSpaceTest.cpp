// Where an exported skin stands in glTF: the program's own placement mirrored and scaled, its left arm on
// its left (+X) facing +Z, faces wound as glTF wants, and a skeleton whose rest pose undoes its inverse
// bind matrices.
#include <gtest/gtest.h>

#include "GltfFixtures.h"
#include "interop/GltfSpace.h"

namespace interop::test {
namespace {

struct Exported {
    std::unique_ptr<skin::SkinRecord> record;
    tinygltf::Model model;
    AccessorValues positions, normals, indices;
};

Exported ExportSample(const char* name) {
    Exported e;
    e.record = ReadSkin(SamplePath(name));
    e.model = Parse(Export(*e.record).bytes);
    const tinygltf::Primitive& p = e.model.meshes[0].primitives[0];
    e.positions = ReadAccessor(e.model, p.attributes.at("POSITION"), 3);
    e.normals = ReadAccessor(e.model, p.attributes.at("NORMAL"), 3);
    e.indices = ReadAccessor(e.model, p.indices, 1);
    return e;
}

double Lift(const tinygltf::Model& m) { return m.asset.extras.Get(kExtrasKey).Get("lift").GetNumberAsDouble(); }

// The exported positions are the program's own placed vertices with z mirrored, divided by the scale and
// lifted: the same figure, not one rebuilt by other means.
TEST(GltfSpace, PositionsAreTheProgramsPlacementMirroredAndScaled) {
    for (const char* name : {"adult-body.skn", "hands.skn", "head.skn"}) {
        Exported e = ExportSample(name);
        skin::SkinRecord& r = *e.record;
        skin::SkinVertices(r, true);
        std::vector<bool> pulled(r.vertexCount, false);
        for (std::uint32_t t : r.blendTargets) pulled[t] = true;
        const double lift = Lift(e.model);
        for (std::size_t i = 0; i < r.vertexCount; ++i) {
            if (pulled[i]) continue;  // the display pulls these towards their blends
            const rm::Vector3& p = r.vertices[i].position;
            ASSERT_NEAR(e.positions.At(i, 0), p.x / kUnitsPerMetre, 1e-5) << name << " " << i;
            ASSERT_NEAR(e.positions.At(i, 1), p.y / kUnitsPerMetre + lift, 1e-5) << name << " " << i;
            ASSERT_NEAR(e.positions.At(i, 2), -p.z / kUnitsPerMetre, 1e-5) << name << " " << i;
        }
    }
}

// The Sim's left arm ends on glTF's +X, its toes point to +Z (glTF's front) and it stands about 1.8 m tall
// from about y = 0.
TEST(GltfSpace, TheFigureFacesPlusZWithItsLeftOnPlusX) {
    Exported body = ExportSample("adult-body.skn");
    const skin::SkinRecord& r = *body.record;
    auto mean = [&](const char* bone, std::size_t axis) {
        double sum = 0;
        for (std::uint32_t k = 0; k < r.boneCount; ++k)
            if (r.bones[k].name == bone) {
                for (std::uint32_t i = r.bones[k].firstVertex; i < r.bones[k].firstVertex + r.bones[k].vertexCount; ++i)
                    sum += body.positions.At(i, axis);
                return sum / r.bones[k].vertexCount;
            }
        ADD_FAILURE() << bone;
        return 0.0;
    };
    EXPECT_GT(mean("L_ARM2", 0), 0.2);
    EXPECT_LT(mean("R_ARM2", 0), -0.2);
    EXPECT_GT(mean("L_TOE0", 2), mean("L_FOOT", 2));
    EXPECT_GT(mean("L_LEG", 0), 0);
    double low = 1e9, high = -1e9;
    for (std::size_t i = 0; i < body.positions.count; ++i) {
        low = std::min(low, body.positions.At(i, 1));
        high = std::max(high, body.positions.At(i, 1));
    }
    EXPECT_NEAR(low, 0, 0.05);
    Exported head = ExportSample("head.skn");
    for (std::size_t i = 0; i < head.positions.count; ++i) high = std::max(high, head.positions.At(i, 1));
    EXPECT_NEAR(high, 1.85, 0.1);
}

// glTF's front faces wind counter-clockwise: the faces' own normals agree with the vertex normals.
TEST(GltfSpace, FacesWindCounterClockwiseAboutTheirNormals) {
    for (const char* name : {"adult-body.skn", "hands.skn", "head.skn"}) {
        const Exported e = ExportSample(name);
        std::size_t agree = 0, triangles = e.indices.count / 3;
        for (std::size_t t = 0; t < triangles; ++t) {
            Vec3d p[3], n{0, 0, 0};
            for (std::size_t c = 0; c < 3; ++c) {
                const auto v = static_cast<std::size_t>(e.indices.At(t * 3 + c, 0));
                p[c] = {e.positions.At(v, 0), e.positions.At(v, 1), e.positions.At(v, 2)};
                for (std::size_t k = 0; k < 3; ++k) n[k] += e.normals.At(v, k);
            }
            const Vec3d a{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const Vec3d b{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            const Vec3d face{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            agree += face[0] * n[0] + face[1] * n[1] + face[2] * n[2] > 0;
        }
        EXPECT_GT(double(agree), 0.95 * double(triangles)) << name;
    }
}

// Each joint's world at rest, from the nodes' own rotations and translations, times its inverse bind
// matrix is the identity: a viewer shows the mesh at rest exactly where its positions put it.
TEST(GltfSpace, RestPoseUndoesTheInverseBindMatrices) {
    for (bool adult : {true, false}) {
        auto r = ReadSkin(SamplePath("hands.skn"));
        skin::UseStandardSkeleton(*r, adult);
        const tinygltf::Model m = Parse(Export(*r).bytes);
        const AccessorValues ibm = ReadAccessor(m, m.skins[0].inverseBindMatrices, 16);
        std::vector<Rigid> world(m.nodes.size());
        std::vector<int> parent(m.nodes.size(), -1);
        for (std::size_t n = 0; n < m.nodes.size(); ++n)
            for (int c : m.nodes[n].children) parent[static_cast<std::size_t>(c)] = static_cast<int>(n);
        for (std::size_t j = 0; j < m.skins[0].joints.size(); ++j) {
            const auto node = static_cast<std::size_t>(m.skins[0].joints[j]);
            const tinygltf::Node& n = m.nodes[node];
            const Rigid local = RigidOf({n.rotation[0], n.rotation[1], n.rotation[2], n.rotation[3]},
                                        {n.translation[0], n.translation[1], n.translation[2]});
            // Parents come before children in the skeleton's order.
            world[node] = parent[node] < 0 ? local : world[static_cast<std::size_t>(parent[node])].Then(local);
            Rigid inverse;
            for (std::size_t c = 0; c < 3; ++c)
                for (std::size_t k = 0; k < 3; ++k) inverse.r[k][c] = ibm.At(j, c * 4 + k);
            for (std::size_t k = 0; k < 3; ++k) inverse.t[k] = ibm.At(j, 12 + k);
            const Rigid product = world[node].Then(inverse);
            for (std::size_t a = 0; a < 3; ++a) {
                for (std::size_t b = 0; b < 3; ++b) EXPECT_NEAR(product.r[a][b], a == b ? 1 : 0, 1e-5) << n.name;
                EXPECT_NEAR(product.t[a], 0, 1e-5) << n.name;
            }
        }
    }
}

}  // namespace
}  // namespace interop::test
