#pragma once
// Skin files built from bones given as lists of vertices, for tests that need a particular shape: the
// bindings follow one another (each bone's first vertex the sum of the counts before it) unless a test
// changes the text, and bone names may be listed in another order than the bindings.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "skin/SkinRecord.h"
#include "skin/SknReader.h"

namespace skin::test {

struct BuiltVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 1;
    float u = 0, v = 0;
};

struct BuiltBone {
    std::string name;
    std::vector<BuiltVertex> vertices;
};

struct BuiltBlend {
    std::uint32_t target;
    std::uint32_t weight;  // 32768 is full weight
};

struct SkinBuilder {
    std::vector<BuiltBone> bones;
    std::vector<Face> faces;
    std::vector<BuiltBlend> blends;  // all carried by the last bone
    // The names section in this order (each a bone's name); empty: the bones' own order.
    std::vector<std::string> names;

    std::string Text() const {
        std::vector<std::string> list = names;
        if (list.empty())
            for (const BuiltBone& b : bones) list.push_back(b.name);
        std::ostringstream s;
        s << "built\nxskin-built\n" << list.size() << "\n";
        for (const std::string& n : list) s << n << "\n";
        s << faces.size() << "\n";
        for (const Face& f : faces) s << f[0] << " " << f[1] << " " << f[2] << "\n";
        s << bones.size() << "\n";
        std::size_t first = 0, count = 0;
        for (std::size_t k = 0; k < bones.size(); ++k) {
            std::size_t nameIndex = 0;
            while (nameIndex < list.size() && list[nameIndex] != bones[k].name) ++nameIndex;
            const std::size_t blendCount = k + 1 == bones.size() ? blends.size() : 0;
            s << nameIndex << " " << first << " " << bones[k].vertices.size() << " " << (blendCount ? 0 : -1) << " "
              << blendCount << "\n";
            first += bones[k].vertices.size();
        }
        count = first;
        s << count << "\n";
        for (const BuiltBone& b : bones)
            for (const BuiltVertex& v : b.vertices) s << v.u << " " << v.v << "\n";
        s << blends.size() << "\n";
        for (const BuiltBlend& b : blends) s << b.target << " " << b.weight << "\n";
        s << count + blends.size() << "\n";
        for (const BuiltBone& b : bones)
            for (const BuiltVertex& v : b.vertices)
                s << v.x << " " << v.y << " " << v.z << " " << v.nx << " " << v.ny << " " << v.nz << "\n";
        for (std::size_t j = 0; j < blends.size(); ++j) s << "0.5 0.5 0.5 0 1 0\n";
        return s.str();
    }

    // The record the reader makes of Text(); null (and a test failure) when it refuses it.
    std::unique_ptr<SkinRecord> Record() const {
        ParsedSkin parsed = TryParseSkinText(Text(), "built.skn");
        EXPECT_TRUE(parsed.record) << parsed.refusal;
        return std::move(parsed.record);
    }
};

// A strip of n vertices along x, zig-zagging in y, with the faces (i, i+1, i+2) from vertex number base:
// n - 2 triangles, each with its own longest edge (i+2, i).
inline BuiltBone Strip(const std::string& name, std::size_t n, float z, std::uint32_t base, std::vector<Face>& faces) {
    BuiltBone b{name, {}};
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<float>(i);
        b.vertices.push_back({x, i % 2 ? 1.0f : 0.0f, z, 0, 0, 1, x / static_cast<float>(n), 0.5f});
    }
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const auto v = static_cast<std::int32_t>(base + i);
        faces.push_back({v, v + 1, v + 2});
    }
    return b;
}

}  // namespace skin::test
