#include "rm/MeshBuilder.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/ScratchDir.h"
#include "rm/Mesh.h"
#include "rm/SearchPath.h"

namespace {

namespace fs = std::filesystem;
using rm::MeshBuilder;
using rm::Vector3;

// Two faces wound as written, with a material and per-face normals, under a frame that moves them by
// (0, 0, 1).
constexpr const char* kModel = R"(xof 0303txt 0032
Frame Root {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,1.0,1.0;;
 }
 Mesh marker {
  4;
  0.0;0.0;0.0;,
  1.0;0.0;0.0;,
  0.0;1.0;0.0;,
  0.0;0.0;2.0;;
  2;
  3;0,1,2;,
  3;0,2,3;;
  MeshMaterialList {
   1; 2; 0, 0;;
   Material { 1.0;0.5;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
  }
  MeshNormals {
   2;
   0.0;0.0;-1.0;,
   -1.0;0.0;0.0;;
   2;
   3;0,0,0;,
   3;1,1,1;;
  }
 }
}
)";

class MeshBuilderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        rm::SearchPath::Reset();
        rm::SearchPath::SetStartDirectory(dir_);
    }
    void TearDown() override {
        rm::SearchPath::Reset();
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    const test::ScratchDir dir_{"plindra_builder"};
};

TEST_F(MeshBuilderFiles, LoadKeepsTheFilesCoordinatesAndWinding) {
    Write("marker.x", kModel);
    auto b = MeshBuilder::Create();
    ASSERT_EQ(b->Load("marker.x"), D3DRM_OK);  // bare name, through the search path
    ASSERT_EQ(b->GetFaceCount(), 2u);
    const std::vector<std::vector<Vector3>> expected = {{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                                                        {{0, 0, 1}, {0, 1, 1}, {0, 0, 3}}};
    const Vector3 normals[] = {{0, 0, -1}, {-1, 0, 0}};
    for (std::uint32_t f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        auto corners = b->GetFaceCorners(f);
        ASSERT_EQ(corners.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(b->GetVertex(corners[k].vertex), expected[f][k]);
            EXPECT_EQ(b->GetNormal(corners[k].normal), normals[f]);
        }
        EXPECT_EQ(b->GetFaceColor(f), 0xFFFF8000u);
    }
    rm::Box box;
    ASSERT_EQ(b->GetBox(&box), D3DRM_OK);
    EXPECT_EQ(box.min, (Vector3{0, 0, 1}));
    EXPECT_EQ(box.max, (Vector3{1, 1, 3}));
}

TEST_F(MeshBuilderFiles, LoadFailuresLeaveTheBuilderAsItWas) {
    Write("broken.x", std::string(kModel).substr(0, 120));
    Write("notamodel.x", "hello, this is not a model\n");
    auto b = MeshBuilder::Create();
    const std::uint32_t tri[] = {3, 0, 1, 2, 0};
    const Vector3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(b->AddFaces(3, v, 0, nullptr, tri), D3DRM_OK);
    struct Case {
        const char* name;
        rm::Result expected;
    } cases[] = {{"missing.x", D3DRMERR_FILENOTFOUND}, {"broken.x", D3DRMERR_BADFILE},
                 {"notamodel.x", D3DRMERR_BADFILE},    {"", D3DRMERR_FILENOTFOUND}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b->Load(c.name), c.expected);
        EXPECT_EQ(b->GetFaceCount(), 1u);
    }
}

// kModel with its format field replaced: "bin ", "tzip", ...
std::string WithFormat(const char* format, const std::string& body) {
    return "xof 0303" + std::string(format) + "0032" + body;
}

// kModel as a compressed text file: six bytes the loader skips, then one block of raw deflate data behind
// its length and the "CK" mark.
std::string CompressedModel() {
    const QByteArray zlib = qCompress(QByteArray(kModel + 16), 9);
    // qCompress gives a 4-byte length, the 2-byte zlib header, the deflate data and a 4-byte checksum.
    const QByteArray raw = zlib.mid(6, zlib.size() - 10);
    std::string out = WithFormat("tzip", std::string(6, '\0'));
    out += char(raw.size() & 0xFF);
    out += char(raw.size() >> 8);
    out += "CK";
    out.append(raw.constData(), std::size_t(raw.size()));
    return out;
}

// The triangle (0,0,0) (1,0,0) (0,1,0) in the binary form: tokens of two bytes, lists behind their counts.
std::string BinaryModel() {
    std::string out = WithFormat("bin ", "");
    auto word = [&](std::uint16_t w) { out.append(reinterpret_cast<const char*>(&w), 2); };
    auto dword = [&](std::uint32_t d) { out.append(reinterpret_cast<const char*>(&d), 4); };
    word(1), dword(4), out += "Mesh";
    word(0x0a);
    word(6), dword(1), dword(3);
    const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    word(7), dword(9), out.append(reinterpret_cast<const char*>(v), sizeof v);
    word(6), dword(5), dword(1), dword(3), dword(0), dword(1), dword(2);
    word(0x0b);
    return out;
}

// A file past the size limit, a binary or compressed one, and a count no file of its size could meet or
// a negative index are refused before anything is kept.
TEST_F(MeshBuilderFiles, RefusesFilesTheModelLoaderWouldSpendTooMuchOn) {
    const std::string model(kModel);
    std::string counts = model, negative = model;
    counts.replace(counts.find("  4;"), 4, "  99999999;");
    negative.replace(negative.find("3;0,2,3;"), 8, "3;0,-2,3;");
    // A template's declaration with its GUID and a comment pass.
    const std::string ordinary =
        std::string(kModel, 17) + "template Mesh { <3D82AB44-6276-11cf-AB39-0020AF71E433> DWORD nVertices; }\n" +
        "// made by hand, version 2\n" + (kModel + 17);
    auto padded = [&](std::size_t size) { return model + std::string(size - model.size(), ' '); };
    struct Case {
        const char* name;
        std::string bytes;
        rm::Result expected;
    } cases[] = {
        {"at the limit", padded(MeshBuilder::kMaxFileBytes), D3DRM_OK},
        {"past the limit", padded(MeshBuilder::kMaxFileBytes + 1), D3DRMERR_BADFILE},
        {"ordinary numbers", ordinary, D3DRM_OK},
        {"binary", BinaryModel(), D3DRMERR_BADFILE},
        {"compressed", CompressedModel(), D3DRMERR_BADFILE},
        {"number past the file", counts, D3DRMERR_BADFILE},
        {"negative number", negative, D3DRMERR_BADFILE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir_ / "case.x", std::ios::binary) << c.bytes;
        auto b = MeshBuilder::Create();
        EXPECT_EQ(b->Load("case.x"), c.expected);
        EXPECT_EQ(b->GetFaceCount(), c.expected == D3DRM_OK ? 2u : 0u);
    }
}

// A named pipe with no writer would block the model loader for ever: the search passes over it to the
// next folder, and a path to it is no file.
TEST_F(MeshBuilderFiles, PassesOverANamedPipe) {
    const fs::path other = dir_ / "other";
    fs::create_directories(other);
    std::ofstream(other / "marker.x") << kModel;
    ASSERT_EQ(::mkfifo((dir_ / "marker.x").c_str(), 0600), 0);
    rm::SearchPath::AddSearchPath(other);
    auto b = MeshBuilder::Create();
    EXPECT_EQ(b->Load((dir_ / "marker.x").string()), D3DRMERR_FILENOTFOUND);
    EXPECT_EQ(b->Load("marker.x"), D3DRM_OK);
    EXPECT_EQ(b->GetFaceCount(), 2u);
}

// A four-sided prism end cap and one side, in the (vertex, normal) pair form with counts and a closing 0.
TEST(MeshBuilder, AddFacesWithNormalPairs) {
    const Vector3 v[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vector3 n[] = {{0, 0, -2}, {0, -1, 0}};
    const std::uint32_t faces[] = {4, 3, 0, 2, 0, 1, 0, 0, 0, 3, 0, 1, 1, 1, 4, 1, 0};
    auto b = MeshBuilder::Create();
    ASSERT_EQ(b->AddFaces(5, v, 2, n, faces), D3DRM_OK);
    ASSERT_EQ(b->GetFaceCount(), 2u);
    auto cap = b->GetFaceCorners(0);
    ASSERT_EQ(cap.size(), 4u);
    EXPECT_EQ(b->GetVertex(cap[0].vertex), (Vector3{0, 1, 0}));
    EXPECT_EQ(b->GetNormal(cap[0].normal), (Vector3{0, 0, -1}));  // normals are made unit
    EXPECT_EQ(b->GetFaceColor(1), 0xFFFFFFFFu);

    // A second call appends; its indices count from its own arrays.
    const std::uint32_t again[] = {3, 0, 1, 1, 1, 2, 1, 0};
    ASSERT_EQ(b->AddFaces(5, v, 2, n, again), D3DRM_OK);
    auto last = b->GetFaceCorners(2);
    EXPECT_EQ(last[0].vertex, 5u);
    EXPECT_EQ(last[0].normal, 3u);

    struct Bad {
        const char* what;
        std::vector<std::uint32_t> list;
    } bad[] = {{"vertex out of range", {3, 0, 0, 1, 0, 5, 0, 0}},
               {"normal out of range", {3, 0, 0, 1, 0, 2, 2, 0}},
               {"two corners", {2, 0, 0, 1, 0, 0}}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(b->AddFaces(5, v, 2, n, c.list.data()), D3DRMERR_BADVALUE);
        EXPECT_EQ(b->GetFaceCount(), 3u);
        EXPECT_EQ(b->GetVertexCount(), 10u);
    }
}

TEST(MeshBuilder, ColourScaleQualityAndConversionToAMesh) {
    const Vector3 v[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 4}};
    const std::uint32_t faces[] = {4, 0, 1, 2, 3, 3, 0, 4, 1, 0};
    auto b = MeshBuilder::Create();
    ASSERT_EQ(b->AddFaces(5, v, 0, nullptr, faces), D3DRM_OK);
    EXPECT_EQ(b->SetFaceColor(0, 0xFF0000FFu), D3DRM_OK);
    ASSERT_EQ(b->SetColorRGB(1, 0, 0), D3DRM_OK);
    EXPECT_EQ(b->GetFaceColor(0), 0xFFFF0000u);
    EXPECT_EQ(b->GetFaceColor(1), 0xFFFF0000u);
    EXPECT_EQ(b->GetFaceColor(2), 0xFF000000u);  // no such face

    ASSERT_EQ(b->Scale(0.5f, 0.5f, 0.25f), D3DRM_OK);
    EXPECT_EQ(b->Scale(0, 1, 1), D3DRMERR_BADVALUE);
    rm::Box box;
    EXPECT_EQ(b->GetBox(&box), D3DRM_OK);
    EXPECT_EQ(box.max, (Vector3{1, 1, 1}));
    ASSERT_EQ(b->SetQuality(D3DRMRENDER_FLAT), D3DRM_OK);

    auto mesh = b->CreateMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetGroupCount(), 1u);
    EXPECT_EQ(mesh->GetGroupFaceCount(0), 3u);  // the quad as two triangles, and the triangle
    EXPECT_EQ(mesh->GetGroupQuality(0), D3DRMRENDER_FLAT);
    std::vector<D3DRMVERTEX> vs(mesh->GetGroupVertexCount(0));
    ASSERT_EQ(vs.size(), 7u);
    EXPECT_EQ(mesh->GetVertices(0, 0, 7, vs.data()), D3DRM_OK);
    for (const auto& x : vs) EXPECT_EQ(x.color, 0xFFFF0000u);
    // Faces without normals take their plane's, (b - a) x (c - a) of the corners as listed.
    EXPECT_EQ(vs[0].normal, (Vector3{0, 0, 1}));
    EXPECT_EQ(vs[4].normal, (Vector3{0, 1, 0}));
}

}  // namespace
