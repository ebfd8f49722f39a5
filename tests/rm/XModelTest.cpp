// The text model reader: our own marker files, the frames, normals and materials of the format's subset,
// and a refusal with its line for every damage a changed byte or a stray object makes.
#include "rm/XModel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/ExpectNear.h"
#include "../support/ScratchDir.h"
#include "rm/MeshBuilder.h"

namespace {

using rm::ReadXModel;
using rm::Vector3;

// The bytes are only lent for the call. Tests pass temporaries such as the string from Replaced
// and read the result afterwards, so nothing in the result may point into the text. The length
// goes along with the pointer, so a zero byte would not end the input.
rm::XReadResult Read(const std::string& text) {
    return ReadXModel({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

std::string Resource(const char* name) {
    std::ifstream in(std::string(PLINDRA_RESOURCES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}


// One triangle with its normals and a material, each part on its own line (line 2 is "Mesh tri {").
constexpr const char* kTriangle = "xof 0303txt 0032\n"
                                  "Mesh tri {\n"
                                  " 3;\n"
                                  " 0.0;0.0;0.0;,\n"
                                  " 1.0;0.0;0.0;,\n"
                                  " 0.0;1.0;0.0;;\n"
                                  " 1;\n"
                                  " 3;0,1,2;;\n"
                                  " MeshNormals {\n"
                                  "  1;\n"
                                  "  0.0;0.0;-1.0;;\n"
                                  "  1;\n"
                                  "  3;0,0,0;;\n"
                                  " }\n"
                                  " MeshMaterialList {\n"
                                  "  1;\n"
                                  "  1;\n"
                                  "  0;;\n"
                                  "  Material {\n"
                                  "   1.0;0.5;0.0;1.0;;\n"
                                  "   20.0;\n"
                                  "   0.3;0.3;0.3;;\n"
                                  "   0.0;0.0;0.0;;\n"
                                  "  }\n"
                                  " }\n"
                                  "}\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // A pattern that is not found fails the test here instead of letting an unchanged text through
    // as if it were damaged. It is EXPECT because ASSERT returns without a value and cannot stand
    // in a function that returns a string.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Reads the real marker files rather than text made here. The counts and colours in the table
// belong to those files, so they must be updated together with a changed model.
TEST(XModel, ReadsOurMarkersWithEveryCornersNormalAndOneColour) {
    const struct {
        const char* file;
        std::size_t vertices, faces;
        rm::Color color;
    } markers[] = {{"camera.x", 222, 204, 0xFF8C949Eu}, {"sphere2.x", 200, 396, 0xFFFFFFFFu}};
    for (const auto& m : markers) {
        SCOPED_TRACE(m.file);
        const rm::XReadResult read = Read(Resource(m.file));
        // An empty problem is how the reader reports success. This and the mesh count stop the
        // test, because the next lines index the first mesh.
        ASSERT_EQ(read.problem, "");
        ASSERT_EQ(read.meshes.size(), 1u);
        const rm::XMesh& mesh = read.meshes[0];
        EXPECT_EQ(mesh.positions.size(), m.vertices);
        EXPECT_EQ(mesh.normals.size(), m.vertices);
        ASSERT_EQ(mesh.faces.size(), m.faces);
        for (const rm::XFace& face : mesh.faces) {
            ASSERT_EQ(face.vertices.size(), 3u);
            // Compares index lists, not vectors: normal i belongs to vertex i, so a face must name
            // the same numbers in both lists.
            ASSERT_EQ(face.normals, face.vertices) << "the files give each vertex its normal";
            EXPECT_EQ(face.color, mesh.faces[0].color);
        }
        EXPECT_EQ(mesh.faces[0].color, m.color);
    }
}

TEST(XModel, ReadsTheTriangleAsWrittenSkippingTemplatesAndComments) {
    // The template goes before the mesh with its GUID and "[...]" part, which are not mesh data.
    // The first comment holds a brace that is never closed and the second a semicolon, so a reader
    // that took either for a token would lose its place and refuse the file.
    const std::string text = Replaced(kTriangle, "Mesh tri {\n",
                                      "template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; [...] }\n"
                                      "// a comment { with braces\n# and another ; one\nMesh tri {\n");
    const rm::XReadResult read = Read(text);
    ASSERT_EQ(read.problem, "");
    ASSERT_EQ(read.meshes.size(), 1u);
    const rm::XMesh& mesh = read.meshes[0];
    EXPECT_EQ(mesh.positions, (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(mesh.normals, (std::vector<Vector3>{{0, 0, -1}}));
    ASSERT_EQ(mesh.faces.size(), 1u);
    EXPECT_EQ(mesh.faces[0].vertices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.faces[0].normals, (std::vector<std::uint32_t>{0, 0, 0}));
    // The file gives red, green, blue, alpha, and the colour packs alpha first. From
    // 1.0;0.5;0.0;1.0 come alpha FF, red FF, green 0.5 * 255 = 127.5 rounded up to 80 in hex, and
    // blue 00.
    EXPECT_EQ(mesh.faces[0].color, 0xFFFF8000u);
}

// Frames place their meshes: a child's matrix first, then its parent's; normals go by the inverse
// transpose, so a stretched face keeps its normal square to it. A mesh after a frame is the file's own.
TEST(XModel, FramesPlaceTheirMeshesAndTurnTheirNormals) {
    // Matrices are written row by row for row vectors, with the move in the fourth row. Three
    // meshes sit at different depths: one inside B inside A, one in A after B has closed, and one
    // outside, so a transform that leaked past its closing brace would show.
    const std::string text = "xof 0303txt 0032\n"
                             "Frame A { FrameTransformMatrix { 0.0,1.0,0.0,0.0, -1.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, "
                             "1.0,2.0,3.0,1.0;; }\n"
                             " Frame B { FrameTransformMatrix { 2.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,0.5,0.0, "
                             "0.0,0.0,-1.0,1.0;; }\n"
                             "  Mesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;1.0;; 1; 3;0,1,2;;\n"
                             "   MeshNormals { 1; 0.6;0.0;0.8;; 1; 3;0,0,0;; } }\n"
                             " }\n"
                             " Mesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,2,1;; }\n"
                             "}\n"
                             "Mesh top { 3; 5.0;5.0;5.0;, 6.0;5.0;5.0;, 5.0;6.0;5.0;; 1; 3;0,1,2;; }\n";
    const rm::XReadResult read = Read(text);
    ASSERT_EQ(read.problem, "");
    // Meshes come in the order the file holds them: B's mesh, then A's own, then the one named
    // top.
    ASSERT_EQ(read.meshes.size(), 3u);
    // B stretches x by 2 and z by a half and moves z by -1; A turns x onto y and moves by (1, 2, 3).
    const rm::XMesh& inner = read.meshes[0];
    // The origin goes to (0, 0, -1) by B. A's turn leaves that as it is, and its move gives (1, 2,
    // 2).
    test::ExpectNear(inner.positions[0], {1, 2, 2}, 1e-5f);
    // (1, 0, 0) becomes (2, 0, -1) by B, then A turns it to (0, 2, -1) and moves it to (1, 4, 2).
    // With A applied before B the result would differ, so this point fixes the order.
    test::ExpectNear(inner.positions[1], {1, 4, 2}, 1e-5f);
    test::ExpectNear(inner.positions[2], {0, 2, 2.5f}, 1e-5f);
    // The inverse transpose halves x and doubles z where B does the opposite: (0.6, 0, 0.8)
    // becomes (0.3, 0, 1.6), and A turns it to (0, 0.3, 1.6). Both sides are made unit because
    // only the direction matters here.
    const Vector3 n = rm::Normalize(inner.normals[0]);
    test::ExpectNear(n, rm::Normalize(Vector3{0, 0.3f, 1.6f}), 1e-5f);
    // This mesh has A's matrix alone: (0, 1, 0) turns to (-1, 0, 0) and moves to (0, 2, 3).
    test::ExpectNear(read.meshes[1].positions[2], {0, 2, 3}, 1e-5f);
    EXPECT_EQ(read.meshes[2].positions[0], (Vector3{5, 5, 5})) << "outside every frame";
    EXPECT_EQ(read.meshes[1].faces[0].vertices, (std::vector<std::uint32_t>{0, 2, 1})) << "the winding as written";
}

TEST(XModel, EachFaceTakesItsMaterialOrTheOneForAll) {
    const std::string two = "xof 0303txt 0032\n"
                            "Mesh { 4; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;, 0.0;0.0;1.0;; 3; 3;0,1,2;, 3;0,2,3;, 3;1,2,3;;\n"
                            " MeshMaterialList { 2; 3; 1, 0, 1;;\n"
                            "  Material { 1.0;0.0;0.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
                            "  Material mat2 { 0.0;0.25;1.0;0.5;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; } } }\n";
    const rm::XReadResult read = Read(two);
    ASSERT_EQ(read.problem, "");
    std::vector<rm::Color> colors;
    for (const rm::XFace& f : read.meshes[0].faces) colors.push_back(f.color);
    // The list 1, 0, 1 gives the first and last face the second material. Its 0.0;0.25;1.0;0.5
    // packs to alpha 80, red 00, green 40 (63.75 rounded up) and blue FF.
    EXPECT_EQ(colors, (std::vector<rm::Color>{0x800040FFu, 0xFFFF0000u, 0x800040FFu})) << "in the file's face order";

    // A list with a single entry stands for all faces, though the mesh has three. The entry is 1,
    // not 0, so the result also shows that the index is followed and the first material is not
    // simply taken.
    const rm::XReadResult one = Read(Replaced(two, "3; 1, 0, 1;;", "1; 1;;"));
    ASSERT_EQ(one.problem, "");
    for (const rm::XFace& f : one.meshes[0].faces) EXPECT_EQ(f.color, 0x800040FFu);
    // Cuts everything from the material list to the end and puts back the one brace that closes
    // the mesh.
    const rm::XReadResult none = Read(Replaced(kTriangle, std::string(kTriangle).substr(std::string(kTriangle).find(" MeshMaterialList")), "}\n"));
    ASSERT_EQ(none.problem, "");
    EXPECT_EQ(none.meshes[0].faces[0].color, 0xFFFFFFFFu) << "white without a material";
}

TEST(XModel, RefusesEachDamageNamingItsLine) {
    // A string copy, so that cases can cut it by position. In the cases substr(17) drops the
    // header line, 16 characters and its line end, to put the mesh inside a frame under a header
    // of its own.
    const std::string tri = kTriangle;
    // The triangle without its normals block, which lets a case raise the face count to two
    // without the normals being refused first for their own count.
    const std::string noNormals = tri.substr(0, tri.find(" MeshNormals")) + tri.substr(tri.find(" MeshMaterialList"));
    std::string deep = "xof 0303txt 0032\n";
    for (int i = 0; i < 40; ++i) deep += "Frame {\n";
    const struct {
        const char* what;
        // Holds its own copy, because most texts are built from temporaries that are gone once the
        // table is filled.
        std::string text;
        std::string problem;  // the start of the refusal
    } cases[] = {
        {"empty", "", "line 1: not a DirectX model file"},
        {"not a model", "hello, this is not a model\n", "line 1: not a DirectX model file"},
        {"binary", Replaced(tri, "txt ", "bin "), "line 1: a binary or compressed model (\"bin \")"},
        {"compressed", Replaced(tri, "txt ", "tzip"), "line 1: a binary or compressed model (\"tzip\")"},
        {"no mesh", "xof 0303txt 0032\n// nothing\n", "line 3: the file holds no mesh with faces"},
        {"Material misspelt", Replaced(tri, "  Material {", "  Matrial {"),
         "line 19: expected a material or \"}\", found \"Matrial\""},
        {"an object of another kind", tri + "Extra { 1; }\n", "line 27: \"Extra\" is not a part of the model files read here"},
        {"a mesh's object of another kind", Replaced(tri, " MeshNormals {", " VertexDuplicationIndices {"),
         "line 9: expected the mesh's normals, materials, texture coordinates or \"}\""},
        {"a second normals list", Replaced(tri, " MeshMaterialList {", " MeshNormals { 1; 0.0;0.0;1.0;; 1; 3;0,0,0;; }\n MeshMaterialList {"),
         "line 15: the mesh has a second MeshNormals"},
        {"more vertices claimed than given", Replaced(tri, " 3;\n", " 4;\n"), "line 8: a face has fewer than three corners"},
        {"a vertex index past the vertices", Replaced(tri, "3;0,1,2;;", "3;0,1,3;;"), "line 8: a face names a vertex the mesh does not have"},
        {"a negative index", Replaced(tri, "3;0,1,2;;", "3;0,-1,2;;"), "line 8: a face's vertex must be a whole number, not \"-1\""},
        {"a face of two corners", Replaced(tri, "3;0,1,2;;", "2;0,1;;"), "line 8: a face has fewer than three corners"},
        {"a real for a count", Replaced(tri, " 1;\n 3;0", " 1.5;\n 3;0"), "line 7: the face count must be a whole number"},
        {"a count past the file", Replaced(tri, " 3;\n", " 4000000000;\n"), "line 3: the vertex count 4000000000 is more than the file can hold"},
        {"no faces", Replaced(tri, " 1;\n 3;0,1,2;;\n", " 0;\n"), "line 2: the mesh has no faces"},
        {"a normal index past the normals", Replaced(tri, "3;0,0,0;;", "3;0,1,0;;"), "line 13: a face names a normal the mesh does not have"},
        {"normals for another number of faces", Replaced(tri, "  1;\n  3;0,0,0;;", "  2;\n  3;0,0,0;,\n  3;0,0,0;;"),
         "line 12: the normals have another number of faces than the mesh"},
        {"normals for other corners", Replaced(tri, "3;0,0,0;;", "4;0,0,0,0;;"), "line 13: a face's normals have another number of corners"},
        {"a material past the list", Replaced(tri, "  0;;\n", "  1;;\n"), "line 18: a face names a material the list does not have"},
        {"materials for some faces", Replaced(Replaced(noNormals, " 1;\n 3;0,1,2;;", " 2;\n 3;0,1,2;,\n 3;0,2,1;;"), "  1;\n  0;;", "  0;\n  0;;"),
         "line 12: the material list names materials for 0 faces; the mesh has 2"},
        {"fewer materials than counted", Replaced(tri, "  1;\n  1;\n", "  2;\n  1;\n"), "line 17: the list counts 2 materials and holds 1"},
        {"a texture file name", Replaced(tri, "   0.0;0.0;0.0;;\n  }", "   0.0;0.0;0.0;;\n   TextureFilename { \"a.bmp\"; }\n  }"),
         "line 24: expected \"}\" after the material's colours (texture file names are not read)"},
        {"a reference", Replaced(tri, "  Material {", "  { mat }\n  Material {"), "line 19: expected a material or \"}\", found \"{\""},
        {"two numbers without a separator", Replaced(tri, "1.0;0.0;0.0;,", "1.0 0.0;0.0;,"), "line 5: expected \";\" or \",\" after a vertex"},
        {"a number too large for a real", Replaced(tri, "1.0;0.0;0.0;,", "1e999;0.0;0.0;,"), "line 5: a vertex must be a finite number"},
        {"a number of two points", Replaced(tri, "1.0;0.0;0.0;,", "1.0.0;0.0;0.0;,"), "line 5: a vertex must be a finite number"},
        {"a stray byte", Replaced(tri, " 1;\n 3;0", std::string(" 1;\n \x01 3;0", 10)), "line 8: byte 1 has no place in a text model here"},
        {"cut short", tri.substr(0, tri.find(" MeshNormals")), "line 9: expected the mesh's normals, materials, texture coordinates or \"}\", found the end of the file"},
        {"an unclosed template", "xof 0303txt 0032\ntemplate Mesh {\n <3D82AB44-6276-11cf-AB39-0020AF71E433>\n", "line 2: the template is not closed"},
        {"frames too deep", deep, "line 34: frames nest deeper than 32"},
        {"a frame that flattens", "xof 0303txt 0032\nFrame { FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,0.0,0.0, "
                                  "0.0,0.0,0.0,1.0;; }\n" + tri.substr(17) + "}\n",
         "line 3: the frames around the mesh flatten it"},
        {"a transform after a mesh", "xof 0303txt 0032\nFrame {\n" + tri.substr(17) + " FrameTransformMatrix { 1.0,0.0,0.0,0.0, "
                                     "0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }\n}\n",
         "line 28: a frame's transform must come before its frames and meshes"},
        {"texture coordinates not one per vertex", Replaced(tri, " MeshNormals {", " MeshTextureCoords { 2; 0.0;0.0;, 1.0;0.0;; }\n MeshNormals {"),
         "line 9: the texture coordinates are not one per vertex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rm::XReadResult read = Read(c.text);
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix. Details that follow the expected words may change without breaking a case.
        EXPECT_EQ(read.problem.rfind(c.problem, 0), 0u) << read.problem;
        // A refusal returns no meshes at all, even when a complete one came before the damage, as
        // with the stray object after the whole triangle.
        EXPECT_TRUE(read.meshes.empty());
    }
}

// Three pairs match the three vertices, where two are refused in the cases above. The block stands
// before the normals, so the reader must also end it at the right brace to go on.
TEST(XModel, TextureCoordinatesAreCheckedAndPassed) {
    const rm::XReadResult read =
        Read(Replaced(kTriangle, " MeshNormals {", " MeshTextureCoords { 3; 0.0;0.0;, 1.0;0.0;, 0.0;1.0;; }\n MeshNormals {"));
    ASSERT_EQ(read.problem, "");
    EXPECT_EQ(read.meshes[0].faces.size(), 1u);
}

// What the builder keeps of a model: corners agreeing in place and normal share a vertex, a corner that
// repeats its face's place is dropped (and a face left with two), and a face without normals takes its
// plane's.
TEST(XModelInTheBuilder, SharesCornersDropsFacesWithoutAreaAndLeavesMissingNormalsToThePlane) {
    const test::ScratchDir scratch("plindra-xmodel");
    const std::string dir = scratch.String();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Load opens the file.
    std::ofstream(dir + "/m.x") << "xof 0303txt 0032\n"
                                   "Mesh { 4; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;, 0.0;0.0;0.0;;\n"
                                   " 4; 3;0,1,2;, 3;3,2,1;, 3;0,0,1;, 4;0,1,3,2;;\n"
                                   " MeshNormals { 1; 0.0;0.0;-2.0;; 4; 3;0,0,0;, 3;0,0,0;, 3;0,0,0;, 4;0,0,0,0;; } }\n"
                                   "Mesh { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }\n";
    auto builder = rm::MeshBuilder::Create();
    std::string problem;
    ASSERT_EQ(builder->Load(dir + "/m.x", &problem), D3DRM_OK) << problem;
    // The file has five faces in two meshes. The third, 0,0,1, has only two places and goes, so
    // later faces move up: the quad becomes face 2 and the second mesh's triangle face 3.
    ASSERT_EQ(builder->GetFaceCount(), 4u) << "the face of two places is dropped";
    // The second mesh lies on the same three places as the first, but its corners have no normal,
    // so they do not agree with the first mesh's corners and are kept apart.
    EXPECT_EQ(builder->GetVertexCount(), 6u) << "three shared with their normal, three without";
    const auto second = builder->GetFaceCorners(1), quad = builder->GetFaceCorners(2);
    EXPECT_EQ(second[0].vertex, builder->GetFaceCorners(0)[0].vertex) << "vertex 3 lies on vertex 0";
    EXPECT_EQ(builder->GetNormal(second[0].normal), (Vector3{0, 0, -1})) << "made unit";
    // The quad is 0,1,3,2, and vertex 3 has the same place as vertex 0. Dropping it leaves a
    // triangle, which is still enough for a face.
    EXPECT_EQ(quad.size(), 3u) << "the corner on the first one's place is dropped";
    for (const auto& corner : builder->GetFaceCorners(3)) EXPECT_EQ(corner.normal, rm::MeshBuilder::kNoNormal);
}

}  // namespace
