#pragma once
// A small valid skin as editable sections, so each test case changes one thing.
#include <string>

namespace skin::test {

struct SkinText {
    std::string header = "body\nxskin-body\n";
    std::string boneNames = "2\nPELVIS\nHEAD\n";
    std::string faces = "2\n0 1 2\n1 2 3\n";
    std::string bindings = "2\n0 0 3 -1 0\n1 3 1 0 1\n";
    std::string uvs = "4\n0 0\n1 0\n0.5 0.25\n0.25 1.0625\n";
    std::string blends = "1\n2 16384\n";
    std::string vertexCount = "5\n";
    std::string vertices =
        "0.1 0.2 0.3 0 0 1\n0.4 0.5 0.6 0 1 0\n-0.1 -0.2 -0.3 1 0 0\n"
        "1 0 0 0 1 0\n"
        "0.25 0.5 0.125 0 0 -1\n";

    std::string Str() const { return header + boneNames + faces + bindings + uvs + blends + vertexCount + vertices; }
};

}  // namespace skin::test
