#pragma once
// glTF files made as other programs make them: an exported file with its vertices split apart at every
// triangle and shuffled, and small meshes of chosen joints, weights and primitive modes.
#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "GltfTestSupport.h"
#include "interop/GltfAccessors.h"
#include "interop/GltfBuilder.h"

namespace interop::test {

// Every triangle of the first mesh gets three vertices of its own (as an exporter splits vertices where
// faces part) and the triangles come in a shuffled order; keepIndex false drops _PLINDRA_INDEX too.
inline std::string SplitAndShuffle(const std::string& bytes, bool keepIndex, unsigned seed = 7) {
    tinygltf::Model m = Parse(bytes);
    tinygltf::Primitive& p = m.meshes[0].primitives[0];
    const AccessorValues indices = ReadAccessor(m, p.indices, 1);
    std::vector<std::size_t> triangles(indices.count / 3);
    for (std::size_t t = 0; t < triangles.size(); ++t) triangles[t] = t;
    std::shuffle(triangles.begin(), triangles.end(), std::mt19937(seed));
    GltfBuilder builder(m);
    std::map<std::string, int> attributes;
    for (const auto& [name, accessor] : p.attributes) {
        if (name == kIndexAttribute && !keepIndex) continue;
        const std::size_t width = name == "POSITION" || name == "NORMAL" ? 3 : name == "TEXCOORD_0" ? 2
                                  : name == kIndexAttribute                ? 1
                                                                           : 4;
        const AccessorValues a = ReadAccessor(m, accessor, width);
        std::vector<float> values;
        for (std::size_t t : triangles)
            for (std::size_t c = 0; c < 3; ++c)
                for (std::size_t k = 0; k < width; ++k)
                    values.push_back(static_cast<float>(a.At(static_cast<std::size_t>(indices.At(t * 3 + c, 0)), k)));
        if (name == "JOINTS_0") {
            std::vector<std::uint16_t> joints(values.begin(), values.end());
            attributes[name] = builder.AddAccessor(builder.AddView(joints, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4,
                                                   joints.size() / 4);
        } else
            attributes[name] = builder.AddFloats(values, static_cast<int>(width), TINYGLTF_TARGET_ARRAY_BUFFER,
                                                 name == "POSITION");
    }
    p.attributes = attributes;
    p.indices = -1;
    return Write(m);
}

// A small skinned mesh: joints are nodes of these names (children of the first), each vertex's weights
// name joints by their place in that list.
struct FixtureMesh {
    std::vector<std::string> joints{"PELVIS", "SPINE"};
    std::vector<std::array<float, 3>> positions{{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}};
    std::vector<std::vector<std::pair<int, float>>> weights{{{0, 1.f}}, {{0, 1.f}}, {{1, 1.f}}};
    int mode = TINYGLTF_MODE_TRIANGLES;
    bool skinned = true;
};

inline std::string FixtureFile(const FixtureMesh& f) {
    tinygltf::Model m;
    GltfBuilder builder(m);
    tinygltf::Skin s;
    for (std::size_t j = 0; j < f.joints.size(); ++j) {
        tinygltf::Node n;
        n.name = f.joints[j];
        m.nodes.push_back(n);
        if (j > 0) m.nodes[0].children.push_back(static_cast<int>(j));
        s.joints.push_back(static_cast<int>(j));
    }
    m.skins.push_back(s);
    std::vector<float> positions, weights[2];
    std::vector<std::uint8_t> joints[2];
    for (std::size_t i = 0; i < f.positions.size(); ++i) {
        positions.insert(positions.end(), f.positions[i].begin(), f.positions[i].end());
        for (std::size_t k = 0; k < 8; ++k) {
            const bool used = k < f.weights[i].size();
            joints[k / 4].push_back(static_cast<std::uint8_t>(used ? f.weights[i][k].first : 0));
            weights[k / 4].push_back(used ? f.weights[i][k].second : 0.f);
        }
    }
    tinygltf::Primitive p;
    p.mode = f.mode;
    p.attributes["POSITION"] = builder.AddFloats(positions, 3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
    for (int set = 0; set < 2; ++set) {
        const std::string n = std::to_string(set);
        p.attributes["JOINTS_" + n] = builder.AddAccessor(builder.AddView(joints[set], TINYGLTF_TARGET_ARRAY_BUFFER),
                                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4,
                                                          f.positions.size());
        p.attributes["WEIGHTS_" + n] = builder.AddFloats(weights[set], 4, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    }
    tinygltf::Mesh mesh;
    mesh.name = "fixture";
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    tinygltf::Node node;
    node.name = "fixture";
    node.mesh = 0;
    node.skin = f.skinned ? 0 : -1;
    m.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0, static_cast<int>(m.nodes.size() - 1)};
    m.scenes.push_back(scene);
    m.asset.version = "2.0";
    return Write(m);
}

}  // namespace interop::test
