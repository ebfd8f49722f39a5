// The data files the program finds through its search path: marker models read back with the file's
// own left-handed coordinates and winding, and bitmaps that Qt reads.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "rm/MeshBuilder.h"
#include "rm/Vector.h"

namespace {

std::string Resource(const char* name) { return std::string(PLINDRA_RESOURCES_DIR) + "/" + name; }
std::string Sample(const char* name) { return std::string(PLINDRA_SAMPLES_DIR) + "/" + name; }

// Corner places with the normal the file gives each corner: na goes with a, and so on. They are
// kept apart from the plane's normal so that the two can be compared.
struct Triangle {
    rm::Vector3 a, b, c, na, nb, nc;
};

// Every face of the model as the program loads it, fanned into triangles.
std::vector<Triangle> LoadTriangles(const std::string& path) {
    auto builder = rm::MeshBuilder::Create();
    std::string problem;
    EXPECT_EQ(builder->Load(path, &problem), D3DRM_OK) << problem;
    std::vector<Triangle> out;
    for (std::uint32_t f = 0; f < builder->GetFaceCount(); ++f) {
        const auto corners = builder->GetFaceCorners(f);
        // A face of n corners gives n - 2 triangles around its first corner and keeps the winding:
        // 0,1,2,3 becomes 0,1,2 and 0,2,3. Writing k + 1 < size avoids subtracting from an
        // unsigned size, so a face with fewer than three corners gives none.
        for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
            const rm::MeshBuilder::Corner c[3] = {corners[0], corners[k], corners[k + 1]};
            for (const auto& corner : c) EXPECT_NE(corner.normal, rm::MeshBuilder::kNoNormal) << "the file has its normals";
            out.push_back({builder->GetVertex(c[0].vertex), builder->GetVertex(c[1].vertex), builder->GetVertex(c[2].vertex),
                           builder->GetNormal(c[0].normal), builder->GetNormal(c[1].normal), builder->GetNormal(c[2].normal)});
        }
    }
    return out;
}

// Compares the plane's normal that follows from the winding with the sum of the three corner
// normals. Zero counts as inward too, so a triangle without area is also reported.
int InwardFaces(const std::vector<Triangle>& triangles) {
    int inward = 0;
    for (const auto& t : triangles)
        if (rm::Dot(rm::Cross(t.b - t.a, t.c - t.a), t.na + t.nb + t.nc) <= 0) ++inward;
    return inward;
}

TEST(MarkerModels, CameraPointsItsLensAlongPlusZ) {
    const auto triangles = LoadTriangles(Resource("camera.x"));
    ASSERT_FALSE(triangles.empty());
    EXPECT_EQ(InwardFaces(triangles), 0);
    // Each bound starts at the far end so the first point replaces it. It has to be lowest(),
    // since min() of a float is the smallest positive value, not the most negative.
    float zLo = std::numeric_limits<float>::max(), zHi = std::numeric_limits<float>::lowest();
    for (const auto& t : triangles)
        for (const rm::Vector3& p : {t.a, t.b, t.c}) {
            zLo = std::min(zLo, p.z);
            zHi = std::max(zHi, p.z);
        }
    EXPECT_NEAR(zHi - zLo, 0.4f, 0.02f);
    // The lens is the one round part at the front: everything in the front tenth of the marker lies
    // within the lens radius of its axis, and its glass at the very front looks forward.
    int glass = 0;
    for (const auto& t : triangles)
        for (const auto& [p, n] : {std::pair{t.a, t.na}, std::pair{t.b, t.nb}, std::pair{t.c, t.nc}}) {
            // 0.04 is a tenth of the length of 0.4 checked above. The lens axis runs at y = -0.01,
            // hence the 0.01 added to y in the distance.
            if (p.z > zHi - 0.04f) {
                EXPECT_LT(std::hypot(p.x, p.y + 0.01f), 0.065f);
            }
            // Counts triangle corners, not distinct vertices, so a shared vertex counts once for
            // each triangle. More than 16 needs at least six triangles.
            if (p.z > zHi - 1e-4f && n.z > 0.99f) ++glass;
        }
    EXPECT_GT(glass, 16);
    EXPECT_GT(zHi, 0.15f) << "the lens end must be +z, as written";
}

TEST(MarkerModels, SphereHasUnitRadiusAndOutwardFaces) {
    const auto triangles = LoadTriangles(Resource("sphere2.x"));
    ASSERT_GT(triangles.size(), 100u);
    EXPECT_EQ(InwardFaces(triangles), 0);
    for (const auto& t : triangles) {
        for (const rm::Vector3& p : {t.a, t.b, t.c}) ASSERT_NEAR(rm::Modulus(p), 1.0f, 1e-4f);
        // On a sphere around the origin the sum of the corners points outward, so this checks the
        // winding without relying on the file's normals, which InwardFaces does.
        EXPECT_GT(rm::Dot(rm::Cross(t.b - t.a, t.c - t.a), t.a + t.b + t.c), 0.0f);
        // The place itself is the true outward direction. A cosine above 0.99 allows about 8
        // degrees.
        EXPECT_GT(rm::Dot(rm::Normalize(t.na), t.a), 0.99f);
    }
}

struct BitmapCase {
    std::string path;
    int width, height, bits;
    float minMean, maxMean;  // mean grey level the picture must keep
};

class Bitmaps : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(Bitmaps, ReadAsWindowsBitmaps) {
    const BitmapCase& c = GetParam();
    std::ifstream in(c.path, std::ios::binary);
    // The 14-byte file header and the 40-byte info header. A shorter file fails the read and stops
    // the test before the bytes are used.
    std::vector<unsigned char> header(54);
    in.read(reinterpret_cast<char*>(header.data()), 54);
    ASSERT_TRUE(in) << c.path;
    // Bitmap fields are little-endian, so the low byte comes first. Joining them by hand does not
    // depend on the machine's byte order or on alignment.
    auto u16 = [&](int at) { return header[at] | header[at + 1] << 8; };
    auto u32 = [&](int at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
    // The letters "BM": B is 42 and M is 4D in hex, with the first byte low.
    EXPECT_EQ(u16(0), 0x4D42);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u16(28), c.bits);
    EXPECT_EQ(u32(30), 0u) << "uncompressed";
    // Where the pixels start. With 8 bits, 256 palette entries of 4 bytes follow the headers: 54 +
    // 1024 = 1078. With 24 bits there is no palette.
    EXPECT_EQ(u32(10), c.bits == 8 ? 1078u : 54u);

    QImage image(QString::fromStdString(c.path));
    ASSERT_FALSE(image.isNull()) << c.path;
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);
    if (c.bits == 8) {
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_EQ(image.colorCount(), 256);
    }
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
    const double mean = sum / (image.width() * image.height());
    EXPECT_GE(mean, c.minMean);
    EXPECT_LE(mean, c.maxMean);
}

INSTANTIATE_TEST_SUITE_P(DataFiles, Bitmaps,
                         ::testing::Values(BitmapCase{Resource("talvex.bmp"), 256, 256, 24, 15, 70},  // quiet and dark
                                           BitmapCase{Resource("skinblank.bmp"), 128, 128, 24, 190,
                                                      235},  // plain and light
                                           BitmapCase{Sample("adult-body.bmp"), 256, 256, 8, 40, 200},
                                           BitmapCase{Sample("child-body.bmp"), 256, 256, 8, 40, 200},
                                           BitmapCase{Sample("head.bmp"), 256, 256, 8, 40, 200},
                                           BitmapCase{Sample("hands.bmp"), 256, 256, 8, 40, 200}));

// The backdrop stays quiet: no pixel strays far from its neighbours' level.
TEST(Backdrop, HasNoHardEdges) {
    QImage image(QString::fromStdString(Resource("talvex.bmp")));
    ASSERT_FALSE(image.isNull());
    int worst = 0;
    // Each pixel is compared with the one above it, so the first row has no partner and y starts
    // at 1.
    for (int y = 1; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            worst = std::max(worst, std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x, y - 1))));
    EXPECT_LT(worst, 12);
}

}  // namespace
