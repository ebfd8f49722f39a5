/*
 * Turns a mesh description into the byte string of a binary mesh: two names, then bone names,
 * faces, bindings, texture coordinates, blends and vertices, each list behind its own count. A
 * test edits a field and calls Str(), which walks the fields in that fixed order and appends
 * through a few small lambdas. The lists agree with one another by default, so a test has to break
 * that agreement on purpose.
 */
#pragma once
// A small binary mesh built field by field, written out here byte by byte rather than by the writer under
// test, so each test case changes one field. Its content is that of SkinText.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace skin::test {

struct MeshBytes {
    std::string skinName = "body", textureName = "xskin-body";
    std::vector<std::string> boneNames = {"PELVIS", "HEAD"};
    std::vector<std::array<std::uint32_t, 3>> faces = {{0, 1, 2}, {1, 2, 3}};
    // Each row is name index, first vertex, vertex count, first blend, blend count. The second
    // bone starts at vertex 3 because the first holds 0 to 2; 0xFFFFFFFF stands where a bone has
    // no blends.
    std::vector<std::array<std::uint32_t, 5>> bindings = {{0, 0, 3, 0xFFFFFFFF, 0}, {1, 3, 1, 0, 1}};
    std::vector<std::array<float, 2>> uvs = {{0, 0}, {1, 0}, {0.5f, 0.25f}, {0.25f, 1.0625f}};
    std::vector<std::array<std::uint32_t, 2>> blends = {{16384, 2}};  // weight x 32768, then target
    std::vector<std::array<float, 6>> vertices = {{0.1f, 0.2f, 0.3f, 0, 0, 1},
                                                  {0.4f, 0.5f, 0.6f, 0, 1, 0},
                                                  {-0.1f, -0.2f, -0.3f, 1, 0, 0},
                                                  {1, 0, 0, 0, 1, 0},
                                                  {0.25f, 0.5f, 0.125f, 0, 0, -1}};
    // Counts written in place of the lists' sizes.
    std::optional<std::uint32_t> boneCount, faceCount, bindingCount, uvCount, blendCount, vertexCount;
    std::string trailing;

    std::string Str() const {
        std::string out;
        auto u32 = [&out](std::uint32_t v) {
            // Low byte first whatever the host's order: 16384, or 0x4000, goes out as 00 40 00 00.
            for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
        };
        auto f32 = [&u32](float f) {
            std::uint32_t v;
            std::memcpy(&v, &f, 4);
            u32(v);
        };
        auto name = [&out](const std::string& s) {
            // The length takes one byte, so a name past 255 characters would get a wrapped length
            // while its text is still written whole.
            out += static_cast<char>(s.size());
            out += s;
        };
        auto count = [&u32](const std::optional<std::uint32_t>& given, std::size_t size) {
            // A given count changes only this number; the list itself still follows in full.
            u32(given ? *given : static_cast<std::uint32_t>(size));
        };
        name(skinName);
        name(textureName);
        count(boneCount, boneNames.size());
        for (const auto& n : boneNames) name(n);
        count(faceCount, faces.size());
        for (const auto& f : faces)
            for (auto v : f) u32(v);
        count(bindingCount, bindings.size());
        for (const auto& b : bindings)
            for (auto v : b) u32(v);
        count(uvCount, uvs.size());
        for (const auto& uv : uvs) f32(uv[0]), f32(uv[1]);
        count(blendCount, blends.size());
        for (const auto& b : blends) u32(b[0]), u32(b[1]);
        count(vertexCount, vertices.size());
        for (const auto& v : vertices)
            for (float f : v) f32(f);
        out.append(trailing);
        return out;
    }
};

}  // namespace skin::test
