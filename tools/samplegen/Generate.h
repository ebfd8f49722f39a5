#pragma once
// Everything under samples/ and resources/ that the generator owns, as bytes, in a fixed order.
#include <cstdint>
#include <string>
#include <vector>

namespace samplegen {

struct GeneratedFile {
    std::string path;  // relative to the source tree, e.g. "samples/head.skn"
    std::vector<std::uint8_t> bytes;
};

std::vector<GeneratedFile> GenerateAll();

}  // namespace samplegen
