#pragma once
// What the glTF tests share: skins to export (the samples and a generated one with blends of every kind),
// export and import in memory, the comparison of two records within a tolerance, and the validator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "interop/GltfExport.h"
#include "interop/GltfImport.h"
#include "skin/SkinReading.h"
#include "skin/SknReader.h"
#include "skin/VertexSkinning.h"
#include "../support/SkinCompare.h"

namespace interop::test {

inline std::string SamplePath(const std::string& name) { return std::string(PLINDRA_SAMPLES_DIR) + "/" + name; }

inline std::unique_ptr<skin::SkinRecord> ReadSkin(const std::string& path) {
    skin::ParsedSkin parsed = skin::TryParseSkin(path);
    EXPECT_TRUE(parsed.record) << path << ": " << parsed.refusal;
    return std::move(parsed.record);
}

// Three arm bones and a hand that only blends; the names section in another order than the bindings; blends
// of a quarter, three quarters, the lightest that survives (1/256) and a half, two of them at their own
// positions away from their targets; one texture coordinate more than vertices.
inline const char* kBlendedSkinText =
    "gen\nxskin-gen\n4\nL_ARM2\nL_ARM\nL_ARM1\nL_HAND\n"
    "6\n0 1 2\n1 3 2\n4 5 6\n5 7 6\n8 9 0\n2 4 8\n"
    "4\n1 0 4 -1 0\n2 4 4 0 3\n0 8 2 -1 0\n3 10 0 3 1\n"
    "11\n0.1 0.2\n0.3 0.2\n0.1 0.4\n0.3 0.4\n0.5 0.5\n0.6 0.5\n0.5 0.6\n0.6 0.6\n0.9 0.1\n0.95 0.15\n0.7 0.7\n"
    "4\n0 8192\n2 24576\n9 128\n8 16384\n"
    "14\n"
    "0.1 0.05 0.02 0 0 1\n0.3 0.05 0.02 0 0 1\n0.1 -0.05 0.02 0 0.6 0.8\n0.3 -0.05 0.02 0.6 0 0.8\n"
    "0.05 0.04 -0.03 0 0 -1\n0.25 0.04 -0.03 0 1 0\n0.05 -0.04 -0.03 1 0 0\n0.25 -0.04 -0.03 0 -1 0\n"
    "0.02 0.02 0.01 0 0 1\n0.12 -0.02 0.01 0 0 1\n"
    "-0.05 0.06 0.02 0 0 1\n0.3 -0.2 0.1 0 1 0\n0.2 0.01 0.01 0 0 1\n0.1 0.02 0.03 1 0 0\n";

inline std::unique_ptr<skin::SkinRecord> BlendedSkin() {
    skin::ParsedSkin parsed = skin::TryParseSkinText(kBlendedSkinText, "gen.skn");
    EXPECT_TRUE(parsed.record) << parsed.refusal;
    return std::move(parsed.record);
}

inline GltfFile Export(const skin::SkinRecord& record, GltfContainer container = GltfContainer::Binary,
                       QImage texture = {}) {
    const ExportSkin skins[] = {{&record, std::move(texture)}};
    GltfFile file = ExportGltf(skins, *record.skeleton, !record.isAdult, container);
    EXPECT_TRUE(file) << file.error;
    return file;
}

inline GltfImport Import(const std::string& bytes, const ImportOptions& options = {}) {
    return ImportGltf({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, "test.glb", options);
}

// The model of a file, to change as another program would.
inline tinygltf::Model Parse(const std::string& bytes) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                             void*) { return true; },
                          nullptr);
    std::string error, warning;
    EXPECT_TRUE(loader.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size())))
        << error;
    return model;
}

inline std::string Write(const tinygltf::Model& model) {
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    EXPECT_TRUE(writer.WriteGltfSceneToStream(&model, out, false, true));
    return out.str();
}

// Another program may list the triangles in another order and start each at another corner.
enum class FaceOrder { Same, Any };

// Empty when b holds every vertex, face, texture coordinate, binding and blend of a (reals within tolerance),
// else the first thing that differs.
inline std::string Difference(const skin::SkinRecord& a, const skin::SkinRecord& b, float tolerance,
                              FaceOrder order = FaceOrder::Same) {
    return skin::test::FirstDifference(a, b, {tolerance, order == FaceOrder::Any});
}

// The record with its warps baked into the source arrays, as a saved skin holds it.
inline std::unique_ptr<skin::SkinRecord> Baked(const skin::SkinRecord& r) {
    auto out = std::make_unique<skin::SkinRecord>(r);
    (void)skin::ForEachWarpedVertex(r, [&](std::uint32_t, bool blended, std::size_t i, const rm::Vector3& p,
                                           const rm::Vector3& n) {
        (blended ? out->blendPositions : out->positions)[i] = p;
        (blended ? out->blendNormals : out->normals)[i] = n;
        return true;
    });
    return out;
}

// The validator's verdict on files: its output, and whether none had an error.
struct Verdict {
    bool valid = false;
    std::string output;
};

inline Verdict Validate(const std::vector<std::string>& paths) {
    std::string command = std::string("NODE_PATH='") + PLINDRA_NODE_MODULES + "' node '" + PLINDRA_VALIDATE_SCRIPT + "'";
    for (const std::string& p : paths) command += " '" + p + "'";
    const std::string out = testing::TempDir() + "/validator-" + std::to_string(::getpid()) + ".txt";
    const int status = std::system((command + " >'" + out + "' 2>&1").c_str());
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    std::remove(out.c_str());
    return {status == 0, s.str()};
}

}  // namespace interop::test
